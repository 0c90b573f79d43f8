// The engine against the real GL device and real media: start-up from the profile, the channel
// build with its fallback, release and reset at the stored position and mute, and the playlist
// step of a looping channel.
#include "EngineFixtures.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/DeviceCallbacks.h"
#include "database/Playlist.h"

namespace {

using namespace enginetest;

// Each row is given values that differ from its neighbours, so a field read from the wrong row or
// column shows. The play state comes from two columns: the untouched channel 0 gives 0, play = 0
// gives 1 and stop = 1 gives 2.
TEST_F(EngineTest, StartUpReadsTheProfile) {
    g_Database.Execute("UPDATE tb_control SET loop = 0, volume = 70, mute = 1, play = 0 "
                       "WHERE channel = 2");
    g_Database.Execute("UPDATE tb_control SET stop = 1, device = 5 WHERE channel = 3");
    g_Database.Execute("UPDATE tb_others SET alpha = 2500");
    // A path that is not in the profile: if StartUp left the array alone, the check on channel 1
    // would fail.
    g_szChannelFile[1] = "elsewhere.png";
    ASSERT_TRUE(StartUp());
    const VideoEngine& engine = *g_pVideoEngine;
    EXPECT_EQ(g_szChannelFile[1], Media2().solid(1));
    EXPECT_EQ(engine.shaderIndex, kDefaultTechnique);
    EXPECT_EQ(static_cast<int>(g_TechniqueNames.size()), kTechniqueCount);
    EXPECT_EQ(g_TechniqueNames[kDefaultTechnique], "DuoChannel_PictureInPicture_3in1");
    EXPECT_EQ(FeedbackText(), "The selected shader is \"[Duo  Channel] Picture In Picture "
                              "3-in-1\"");
    EXPECT_EQ(engine.playState[0], 0);
    EXPECT_EQ(engine.playState[2], 1);
    EXPECT_EQ(engine.playState[3], 2);
    EXPECT_TRUE(engine.loop[0]);
    EXPECT_FALSE(engine.loop[2]);
    EXPECT_TRUE(engine.mute[2]);
    EXPECT_EQ(engine.volume[2], 70);
    EXPECT_EQ(engine.deviceIndex[3], 5);
    EXPECT_EQ(engine.alpha, 2500);
    EXPECT_FLOAT_EQ(engine.slant, 0.18f);
    EXPECT_DOUBLE_EQ(engine.duration[0], 100.0);
}

// With curfile cleared, no row of channel 1 is marked as current. The volume of 33 must still
// arrive, while the path is not taken over from that row.
TEST_F(EngineTest, ChannelStateFallsBackToTheFirstRow) {
    g_Database.Execute("UPDATE tb_control SET curfile = 0, volume = 33 WHERE channel = 1");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(g_pVideoEngine->volume[1], 33);
    EXPECT_EQ(g_szChannelFile[1], Media2().solid(1)); // no current row: the path it had
}

TEST_F(EngineTest, BuildsEveryChannelAndFeedsBack) {
    VideoEngine& engine = Start();
    EXPECT_EQ(FeedbackText(), "Building channels.");
    for (int c = 0; c < 4; ++c) {
        EXPECT_NE(engine.graph[c], nullptr) << c;
        EXPECT_NE(engine.videoTexture[c], nullptr) << c;
        EXPECT_NE(engine.channelSurface[c], nullptr) << c;
        EXPECT_EQ(engine.sourceWidth[c], 64) << c;
    }
    EXPECT_NE(engine.compositeSurface, nullptr);
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

// One row of the fallback table: whether channel 2's own file opens, whether the default file at
// index 3 opens, and the result BuildChannels must then give.
struct FallbackCase {
    const char* name;
    bool fileOpens;
    bool defaultOpens;
    HRESULT built;
};

void PrintTo(const FallbackCase& row, std::ostream* out) {
    *out << row.name;
}

class ChannelFallbackTest : public EngineTest,
                            public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ChannelFallbackTest, ThirdDefaultFileOrFailure) {
    const FallbackCase& row = GetParam();
    const std::string missing = dir_ / "missing.png";
    const std::string bad = dir_ / "broken.png";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine opens it. It exists but holds no picture, which is a different failure
    // from the missing path above.
    std::ofstream(bad) << "not an image";
    // The %s stands without quotes because SqlText supplies them. Its temporary string lives to
    // the end of the call, which keeps the c_str() pointer valid.
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 2",
                             SqlText(row.fileOpens ? Media2().solid(2) : bad).c_str());
    g_szDefaultFile[3] = row.defaultOpens ? Media2().solid(3) : missing;
    for (int c = 0; c < 3; ++c)
        g_szDefaultFile[c] = missing; // the graph's own fallbacks find nothing either
    ASSERT_TRUE(StartUp());
    VideoEngine& engine = *g_pVideoEngine;
    EXPECT_EQ(engine.BuildChannels(gl_.device()), row.built);
    // A successful fallback also writes the replacement into g_szChannelFile, so the array names
    // the file really in use. In the row "fallsBack" channel 2 ends with the path of solid(3).
    if (row.built == S_OK)
        EXPECT_EQ(g_szChannelFile[2], row.fileOpens ? Media2().solid(2) : Media2().solid(3));
    else
        EXPECT_EQ(engine.graph[3], nullptr); // the channels after it are not built
}

INSTANTIATE_TEST_SUITE_P(, ChannelFallbackTest,
                         ::testing::Values(FallbackCase{"opens", true, true, S_OK},
                                           FallbackCase{"fallsBack", false, true, S_OK},
                                           FallbackCase{"bothFail", false, false, E_FAIL}),
                         [](const auto& info) { return std::string(info.param.name); });

// What another process sees of the engine, through handles opened by name.
TEST_F(EngineTest, NamedEventsTellOtherProcessesWhetherTheChannelsAreBuilt) {
    ASSERT_TRUE(StartUp());
    VideoEngine& engine = *g_pVideoEngine;
    os::NamedEvent filterInit, readyToExit;
    std::string error;
    ASSERT_TRUE(os::NamedEvent::Open("VideoFilterInit", filterInit, error)) << error;
    ASSERT_TRUE(os::NamedEvent::Open("ReadyToExit", readyToExit, error)) << error;
    gfx::Device& device = gl_.device();
    // Kept because a later step points g_szEffectFile at a missing file, and the step after that
    // has to put the good path back.
    const std::string effectFile = g_szEffectFile;
    // The steps run in order on one engine, each starting from the state the one before left, so
    // they cannot be reordered or run alone. The last two flags are what the events must show once
    // the step has returned.
    struct Step {
        const char* what;
        std::function<HRESULT()> run;
        bool succeeds;
        bool filterInitSet, readyToExitSet;
    };
    // After construction neither event is set; from then on exactly one is. A complete build sets
    // VideoFilterInit and clears ReadyToExit. Releasing just channel 1 already swaps them, and a
    // build or rebuild that fails leaves them as a release does.
    const Step steps[] = {
        {"constructed", [] { return S_OK; }, true, false, false},
        {"built", [&] { return engine.BuildChannels(device); }, true, true, false},
        {"channel released", [&] { return engine.ReleaseChannel(device, 1); }, true, false, true},
        {"channel rebuilt", [&] { return engine.RebuildChannel(device, 1); }, true, true, false},
        {"lost", [&] { return engine.SaveAndRelease(device); }, true, false, true},
        {"a reset that fails",
         [&] {
             g_szEffectFile = dir_ / "none.fxo";
             return engine.BuildChannels(device);
         },
         false, false, true},
        {"reset",
         [&] {
             g_szEffectFile = effectFile;
             return engine.BuildChannels(device);
         },
         true, true, false},
        {"a rebuild that fails",
         [&] {
             engine.ReleaseChannel(device, 2);
             // Both paths have to be missing: with a default file that opens, the rebuild would
             // fall back to it and succeed.
             g_szChannelFile[2] = g_szDefaultFile[3] = dir_ / "none.png";
             return engine.RebuildChannel(device, 2);
         },
         false, false, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SUCCEEDED(step.run()), step.succeeds) << step.what;
        EXPECT_EQ(filterInit.IsSet(), step.filterInitSet) << step.what;
        EXPECT_EQ(readyToExit.IsSet(), step.readyToExitSet) << step.what;
    }
}

TEST_F(EngineTest, MissingEffectFailsTheBuild) {
    // StartUp is still expected to succeed with this path. The failure appears in BuildChannels,
    // which stops before the first channel's graph is made.
    g_szEffectFile = dir_ / "none.fxo";
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(FAILED(g_pVideoEngine->BuildChannels(gl_.device())));
    ASSERT_FALSE(os::RecordedBoxes().empty());
    EXPECT_EQ(os::RecordedBoxes().back().text, "Could not load shader file!");
    EXPECT_EQ(g_pVideoEngine->graph[0], nullptr);
}

// A playlist step reloads the effect only when its file changed. A file that cannot be loaded at
// that moment (being replaced) leaves the effect in use, said once however many steps find it so;
// the good file is taken up at the next step after its return.
TEST_F(EngineTest, PlaylistStepKeepsTheEffectWhenItsFileCannotBeReloaded) {
    // The test overwrites this file with broken text later, so it works on a copy and leaves the
    // effect file shared with the other tests intact.
    const std::string effectFile = dir_ / "VideoMixerV4.fxo";
    std::filesystem::copy_file(LUMIVEX_EFFECT_FILE, effectFile);
    g_szEffectFile = effectFile;
    SetPlaylist(0, {Media2().solid(0), Media2().solid(1)});
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    EXPECT_TRUE(Near(Frame(engine), kRed));
    // Used for comparing addresses and not dereferenced, since the effect it points to may be gone
    // after a reload.
    const gfx::Effect* loaded = engine.effect.get();
    // The playlist step happens inside EndStills, so the effect and the feedback text can be
    // checked right after it, before another frame is drawn.
    EndStills(engine);
    EXPECT_EQ(engine.effect.get(), loaded) << "an unchanged file is not loaded again";
    EXPECT_TRUE(Near(Frame(engine), kGreen)) << Hex(Frame(engine));

    // The technique's brace is never closed, so the text cannot be loaded. The temporary stream
    // closes the file here, ahead of the next step.
    std::ofstream(effectFile, std::ios::trunc) << "technique Simple {\n";
    ::testing::internal::CaptureStderr();
    // Green is on screen at this point, so three steps through the two entries show red, green and
    // red. The playlist must keep moving although the reload fails.
    const std::uint32_t expected[] = {kRed, kGreen, kRed};
    for (int step = 0; step < 3; ++step) {
        EndStills(engine);
        EXPECT_EQ(engine.effect.get(), loaded) << step;
        EXPECT_TRUE(Near(Frame(engine), expected[step])) << step << " " << Hex(Frame(engine));
        EXPECT_EQ(FeedbackText(),
                  step == 0 ? "The effect file could not be reloaded; the effect loaded before "
                              "stays in use."
                            : "Building channels.")
            << step;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string report =
        "lumivex: the effect file \"" + effectFile + "\" could not be reloaded";
    EXPECT_NE(said.find(report), std::string::npos) << said;
    // The first and the last match at the same offset mean one report over all three steps. The
    // line above is needed too: without any match both searches return npos and this check would
    // pass.
    EXPECT_EQ(said.find(report), said.rfind(report)) << said;
    EXPECT_TRUE(os::RecordedBoxes().empty()) << os::RecordedBoxes()[0].text;

    // Without overwrite_existing, copy_file would throw because the broken file is still there.
    std::filesystem::copy_file(LUMIVEX_EFFECT_FILE, effectFile,
                               std::filesystem::copy_options::overwrite_existing);
    EndStills(engine);
    EXPECT_NE(engine.effect.get(), loaded) << "the good file is loaded again";
    EXPECT_TRUE(Near(Frame(engine), kGreen)) << Hex(Frame(engine));
}

// An unknown or zero duration gives -1, which avoids the division and lies far outside the range a
// caller checks for.
double PercentOf(media::GraphBuilder& graph) {
    const double duration = graph.GetDuration();
    return duration > 0 ? graph.GetPosition() * 100.0 / duration : -1.0;
}

TEST_F(EngineTest, LostAndResetResumesAtPositionSilent) {
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s, volume = 70 WHERE channel = 0",
                             SqlText(Media2().longClip()).c_str());
    g_Database.Execute("UPDATE tb_control SET volume = 60 WHERE channel = 1");
    VideoEngine& engine = Start();
    // Paused before the seek, so playback does not carry the position away from 40 percent before
    // SaveAndRelease stores it.
    engine.graph[0]->Pause();
    engine.graph[0]->SetPositionPercent(40.0);
    engine.mute[0] = true;
    engine.SaveAndRelease(gl_.device());
    EXPECT_EQ(engine.graph[0], nullptr);
    EXPECT_EQ(engine.effect, nullptr);
    Table rows;
    g_Database.GetTable("SELECT curpos, mute FROM tb_control WHERE channel = 0 AND curfile = 1",
                        rows);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_NEAR(std::strtod(rows.Value(0, 0), nullptr), 40.0, 2.0);
    EXPECT_EQ(rows.Number(0, 1), 1);

    ASSERT_EQ(engine.BuildChannels(gl_.device()), S_OK);
    // 1 is the state StartUp derives from play = 0. It must be set before ResumeChannels, or the
    // clip would run on from the restored position while it is measured.
    engine.playState[0] = 1; // keep it where it was put for the check
    engine.ResumeChannels();
    EXPECT_NEAR(PercentOf(*engine.graph[0]), 40.0, 3.0);
    // Mute wins over the stored volume of 70. Unmuted channels follow (volume - 100) * 100, so
    // channel 1 with 60 gives -4000.
    EXPECT_EQ(engine.graph[0]->GetVolume(), -10000);
    EXPECT_EQ(engine.graph[1]->GetVolume(), -4000); // the stored volume, not full volume
}

TEST_F(EngineTest, LoopingChannelAdvancesThroughItsPlaylist) {
    EngineMedia& m = Media2();
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 0",
                             SqlText(m.clip(0)).c_str());
    for (int i = 1; i < 3; ++i)
        g_Database.ExecuteFormat(
            "INSERT INTO tb_control VALUES (NULL, 0, 1, 0, 1, 50, 0, 0, 0, 0.0, 'c', %s, 0)",
            SqlText(m.clip(i)).c_str());
    SelectTechnique("SoloChannel_1");
    VideoEngine& engine = Start();
    engine.volume[0] = 50;
    // The channel starts on clip 0, so three steps reach clips 1 and 2 and wrap round to clip 0.
    const std::string expected[4] = {m.clip(1), m.clip(2), m.clip(0), m.clip(1)};
    for (int step = 0; step < 3; ++step) {
        // Position and mute change at every step, so values left from an earlier step are noticed.
        // The step must store them in the row that becomes current: 10, 11 and 12 for curpos, and
        // 1, 0 and 1 for mute.
        engine.position[0] = 10.0 + step;
        engine.mute[0] = step % 2 == 0;
        const std::string before = g_szChannelFile[0];
        bool black = false;
        // Ends as soon as the step changes the path. The sleeps give playback time to go on, and
        // the limit makes a step that never comes fail after at least four seconds instead of
        // hanging.
        for (int frame = 0; frame < 2000 && g_szChannelFile[0] == before; ++frame) {
            const std::uint32_t pixel = Frame(engine);
            black = black || Near(pixel, 0xFF000000u, 24);
            g_usleep(2000);
        }
        ASSERT_EQ(g_szChannelFile[0], expected[step]) << step;
        EXPECT_FALSE(black) << "a black frame before step " << step;
        EXPECT_FALSE(Near(Frame(engine), 0xFF000000u, 24)) << "black after step " << step;
        Table rows;
        g_Database.GetTable("SELECT path, curpos, mute FROM tb_control WHERE channel = 0 AND "
                            "curfile = 1",
                            rows);
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(std::string(rows.Value(0, 0)), expected[step]);
        EXPECT_DOUBLE_EQ(std::strtod(rows.Value(0, 1), nullptr), 10.0 + step);
        EXPECT_EQ(rows.Number(0, 2), step % 2 == 0 ? 1 : 0);
        ASSERT_NE(engine.graph[0], nullptr);
        EXPECT_EQ(engine.graph[0]->GetVolume(), step % 2 == 0 ? -10000 : -5000);
    }
    EXPECT_GT(engine.FramesShown(0), 3);
}

TEST_F(EngineTest, SingleFileRestartsWithoutRebuild) {
    g_Database.ExecuteFormat("UPDATE tb_control SET path = %s WHERE channel = 0",
                             SqlText(Media2().clip(0)).c_str());
    VideoEngine& engine = Start();
    // The same address after the end of the clip shows that it was restarted within its graph and
    // not opened again.
    const media::GraphBuilder* built = engine.graph[0].get();
    // A count of 15 more than this exceeds the clip's 10 frames, so the end is passed wherever
    // playback stands now.
    const long before = engine.graph[0]->renderer->FramesWritten();
    // Past its end at least once: 10 frames at 25 fps.
    for (int frame = 0; frame < 400 && engine.graph[0]->renderer->FramesWritten() < before + 15;
         ++frame) {
        Frame(engine);
        g_usleep(2000);
    }
    EXPECT_GE(engine.graph[0]->renderer->FramesWritten(), before + 15);
    EXPECT_EQ(engine.graph[0].get(), built);
    EXPECT_EQ(g_szChannelFile[0], Media2().clip(0));
}

} // namespace

namespace {

using namespace enginetest;

// The default show of a fresh profile: the device folder's four files, technique 41.
TEST_F(EngineTest, DefaultShowComesUpFromAFreshProfile) {
    g_Database.Close();
    // The first parent_path drops the file name and the second drops the folder holding it, which
    // leaves the device folder.
    const std::string device =
        std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    const std::string files[4] = {device + "/video/Default.mpg", device + "/image/Default1.jpg",
                                  device + "/image/Default2.jpg", device + "/video/Default.mpg"};
    // The paths are in place while CreateSchema runs and are cleared afterwards, so those found
    // after StartUp must come from the new database and not from the array.
    for (int c = 0; c < 4; ++c)
        g_szChannelFile[c] = files[c];
    ASSERT_EQ(g_Database.Open(":memory:"), 0);
    CreateSchema();
    for (int c = 0; c < 4; ++c)
        g_szChannelFile[c] = "";
    ASSERT_TRUE(StartUp());
    VideoEngine& engine = *g_pVideoEngine;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g_szChannelFile[c], files[c]) << c;
    EXPECT_EQ(engine.shaderIndex, 41);
    EXPECT_EQ(FeedbackText(),
              "The selected shader is \"[Duo  Channel] Picture In Picture 3-in-1\"");
    ASSERT_EQ(engine.BuildChannels(gl_.device()), S_OK);
    engine.ResumeChannels();
    EXPECT_EQ(FeedbackText(), "Building channels.");
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g_szChannelFile[c], files[c]) << c; // no fallback was needed
        EXPECT_TRUE(engine.loop[c]);
    }
    EXPECT_FALSE(Near(Frame(engine, 0.3f, 0.5f), 0xFF000000u, 24));
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

} // namespace

namespace {

using namespace enginetest;

// The device callbacks: a loss stores and releases, a reset rebuilds at the stored volume.
TEST_F(EngineTest, DeviceCallbacksResetAtTheStoredVolume) {
    g_Database.Execute("UPDATE tb_control SET volume = 80 WHERE channel = 1");
    g_Database.Execute("UPDATE tb_control SET mute = 1 WHERE channel = 2");
    ASSERT_TRUE(StartUp());
    VideoEngine& engine = *g_pVideoEngine;
    const framework::BackBufferDesc backBuffer{};
    ASSERT_EQ(OnCreateDevice(gl_.device(), backBuffer), S_OK);
    ASSERT_EQ(OnResetDevice(gl_.device(), backBuffer), S_OK);
    OnLostDevice();
    EXPECT_EQ(engine.graph[1], nullptr);
    ASSERT_EQ(OnResetDevice(gl_.device(), backBuffer), S_OK);
    ASSERT_NE(engine.graph[1], nullptr);
    // Volume 80 gives -2000 by the same scale, and the muted channel 2 gives -10000. Both must
    // survive the loss, since the graphs are new after the second reset.
    EXPECT_EQ(engine.graph[1]->GetVolume(), -2000);
    EXPECT_EQ(engine.graph[2]->GetVolume(), -10000);
    // The fonts are globals and would outlive this test, so they are dropped here while the
    // fixture's device still exists.
    OnLostDevice();
    g_pFont.reset();
    g_pFont2.reset();
}

} // namespace

// Shared setup of the engine and mixer tests: a real GL device, a fresh profile in memory, solid
// colour images and short clips made once per run, the mixer effect of the device folder, and one
// frame rendered and probed as the frame callback does it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Paths.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "engine/Feedback.h"
#include "engine/ShaderSelection.h"
#include "engine/VideoEngine.h"
#include "media/MediaFixtures.h"
#include "media/MediaSettings.h"
#include "catalogue/TechniqueCatalogue.h"
#include "panel/Panel.h"
#include "platform/os/MessageBox.h"
#include "platform/os/NamedEvent.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

namespace enginetest {

// Solid colours as 0xAARRGGBB.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kChannelColours[4] = {kRed, kGreen, kBlue, kWhite};

inline void MakeOrAbort(const std::string& description) {
    if (!RunToEnd(description)) {
        std::fprintf(stderr, "cannot make test media: %s\n", description.c_str());
        std::abort();
    }
}

inline std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", colour);
    return text;
}

// A still of videotestsrc's pattern ("pattern=checkers-8").
inline std::string PatternPng(const std::string& path, const std::string& pattern, int w, int h) {
    MakeOrAbort("videotestsrc num-buffers=1 " + pattern +
                " ! video/x-raw,width=" + std::to_string(w) + ",height=" + std::to_string(h) +
                " ! videoconvert ! pngenc ! filesink location=" + path);
    return path;
}

inline std::string Png(const std::string& path, std::uint32_t colour, int w, int h) {
    return PatternPng(path, "pattern=solid-color foreground-color=" + Hex(colour), w, h);
}

inline std::string Mp4(const std::string& path, const std::string& pattern, int frames, int w,
                       int h) {
    MakeOrAbort("videotestsrc num-buffers=" + std::to_string(frames) + " " + pattern +
                " ! video/x-raw,width=" + std::to_string(w) + ",height=" + std::to_string(h) +
                ",framerate=25/1 ! videoconvert ! x264enc speed-preset=ultrafast key-int-max=5 ! "
                "mp4mux ! filesink "
                "location=" +
                path);
    return path;
}

// Test media, each made on first use in one scratch folder for the whole program (each test
// makes only what it uses: encoding is slow under the sanitizers).
class EngineMedia {
public:
    const std::string& solid(int c) { // 64x48 PNG of kChannelColours[c]
        return Made("solid" + std::to_string(c) + ".png",
                    [c](const std::string& path) { Png(path, kChannelColours[c], 64, 48); });
    }
    const std::string& clip(int i) { // 0.4 s H.264 of kChannelColours[i], 160x120
        return Made("clip" + std::to_string(i) + ".mp4", [i](const std::string& path) {
            Mp4(path, "pattern=solid-color foreground-color=" + Hex(kChannelColours[i]), 10, 160,
                120);
        });
    }
    const std::string& rgb640() {
        return Made("rgb640.png", [](const std::string& path) { Png(path, kRed, 640, 480); });
    }
    const std::string& rgb1280() {
        return Made("rgb1280.png", [](const std::string& path) { Png(path, kGreen, 1280, 720); });
    }
    const std::string& small160() {
        return Made("small160.png", [](const std::string& path) { Png(path, kWhite, 160, 90); });
    }
    const std::string& checkers640() { // red and green squares of 8 pixels
        return Made("checkers640.png", [](const std::string& path) {
            PatternPng(path, "pattern=checkers-8", 640, 480);
        });
    }
    const std::string& yuv720() {
        return Made("yuv720.mp4",
                    [](const std::string& path) { Mp4(path, "pattern=ball", 3, 720, 576); });
    }
    const std::string& yuv352() {
        return Made("yuv352.mp4",
                    [](const std::string& path) { Mp4(path, "pattern=ball", 3, 352, 288); });
    }
    const std::string& longClip() { // 2 s H.264, 160x120
        return Made("long.mp4",
                    [](const std::string& path) { Mp4(path, "pattern=ball", 50, 160, 120); });
    }

private:
    template <typename Make> const std::string& Made(const std::string& name, Make make) {
        auto found = files_.find(name);
        if (found == files_.end()) {
            const std::string path = dir_ / name;
            make(path);
            found = files_.emplace(name, path).first;
        }
        return found->second;
    }
    TempDir dir_;
    std::map<std::string, std::string> files_;
};

inline EngineMedia& Media2() {
    static EngineMedia media;
    return media;
}

inline int TechniqueIndex(const char* name) {
    for (int i = 0; i < kTechniqueCount; ++i)
        if (std::string(kTechniqueCatalogue[static_cast<std::size_t>(i)].techniqueName) == name)
            return i;
    return -1;
}

// The start-up's engine and panel steps: the engine from the profile, then the panel, which
// gives it the channels' stored states and the technique list.
inline bool StartUp() {
    if (!CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        // The engine's shared events in a scope of this test's own, away from any player.
        os::SetNamedEventScope("test" + std::to_string(getpid()));
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
        os::ClearRecordedNotices();
        media::SetAudioSinkElement("");
        media::SetPrerollTimeoutMs(10000);
        for (int c = 0; c < 4; ++c) {
            g_szChannelFile[c] = Media2().solid(c);
            g_szDefaultFile[c] = Media2().solid(c);
        }
        g_szEffectFile = LUMIVEX_EFFECT_FILE;
        media::SetStillClock([this] { return stillSeconds_; });
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        CreateSchema();
        g_TechniqueNames.clear();
    }
    void TearDown() override {
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
        g_TechniqueNames.clear();
        g_Database.Close();
        media::SetStillClock(nullptr);
        os::ClearRecordedBoxes();
        os::NamedEvent::Remove("VideoFilterInit");
        os::NamedEvent::Remove("ReadyToExit");
        os::SetNamedEventScope("");
    }

    // The start-up and the first reset: the engine from the profile, then its channels.
    VideoEngine& Start() {
        EXPECT_TRUE(StartUp());
        VideoEngine& engine = *g_pVideoEngine;
        EXPECT_EQ(engine.BuildChannels(gl_.device()), S_OK);
        engine.ResumeChannels();
        return engine;
    }

    // One frame as the frame callback draws it; the back buffer's pixel at (x, y) in 0..1.
    std::uint32_t Frame(VideoEngine& engine, float x = 0.5f, float y = 0.5f) {
        gfx::Device& device = gl_.device();
        device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
        EXPECT_EQ(device.BeginScene(), S_OK);
        engine.Render(device);
        device.EndScene();
        gfx::Surface* back = nullptr;
        device.GetBackBuffer(&back);
        const auto pixels = gl_.Read(back);
        if (pixels.empty())
            return 0;
        const int px = static_cast<int>(x * (back->Width() - 1));
        const int py = static_cast<int>(y * (back->Height() - 1));
        return pixels[static_cast<std::size_t>(py * back->Width() + px)];
    }

    static void SelectTechnique(const char* name) {
        g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", TechniqueIndex(name));
    }

    // The channel's playlist: these files in order, looping, the first one current.
    static void SetPlaylist(int channel, const std::vector<std::string>& files) {
        g_Database.ExecuteFormat("UPDATE tb_control SET path = %s, loop = 1 WHERE channel = %d",
                                 SqlText(files[0]).c_str(), channel);
        for (std::size_t i = 1; i < files.size(); ++i)
            g_Database.ExecuteFormat("INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 50, 0, 0, "
                                     "0, 0.0, 'entry', %s, 0)",
                                     channel, SqlText(files[i]).c_str());
    }

    // Still images reach their end: the frame after it steps their looping playlists.
    void EndStills(VideoEngine& engine) {
        stillSeconds_ += media::StillDisplaySeconds();
        Frame(engine);
    }

    GlTestContext gl_{64, 48};
    TempDir dir_;
    double stillSeconds_ = 0.0; // the still images' clock
};

// Largest difference of the colour components.
inline int Distance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                         static_cast<int>((b >> shift) & 0xFFu)));
    return worst;
}

// Colours equal within `tolerance` per component.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 8) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int da = static_cast<int>((a >> shift) & 0xFFu);
        const int db = static_cast<int>((b >> shift) & 0xFFu);
        if (da - db > tolerance || db - da > tolerance)
            return false;
    }
    return true;
}

} // namespace enginetest

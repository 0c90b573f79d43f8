// Transitions between a channel's playlist entries on the real GL device, in both frame paths:
// the fade goes from the outgoing to the incoming colour frame by frame and lands on it after its
// duration; each wipe's and curtain's boundary crosses the channel's picture; inside a quadrant of
// the quad screen the other three stay as they are; a profile without a transition still cuts.
#include "EngineFixtures.h"

#include "database/ChannelTransitions.h"

namespace {

using namespace enginetest;

constexpr std::uint32_t kYellow = 0xFFFFFF00u;
constexpr double kStep = 0.1; // seconds of the transition clock a frame

class TransitionTest : public EngineTest {
protected:
    // Channel 0 plays red then yellow through the technique (none: a cut) under `composition`.
    VideoEngine& StartTwoEntries(const char* technique, const char* composition) {
        SetPlaylist(0, {Media2().solid(0), Png(dir_ / "yellow.png", kYellow, 64, 48)});
        SelectTechnique(composition);
        EnsureTransitionTable();
        if (technique != nullptr)
            g_Database.ExecuteFormat("INSERT INTO tb_transition VALUES (0, '%s', 1.0)", technique);
        VideoEngine& engine = Start();
        engine.referenceMixer = reference_;
        engine.clock = [this] { return now_; };
        return engine;
    }

    // The back buffer after one frame, its rows top first.
    std::vector<std::uint32_t> Screen(VideoEngine& engine) {
        Frame(engine);
        gfx::Surface* back = nullptr;
        gl_.device().GetBackBuffer(&back);
        return gl_.Read(back);
    }

    // Ends the red still and draws frames at a standing clock until the yellow one's first frame
    // is shown: the transition starts at now_.
    void StepToTheSecondEntry(VideoEngine& engine) {
        const long shown = engine.FramesShown(0);
        EndStills(engine);
        for (int frame = 0; frame < 2000 && engine.FramesShown(0) == shown; ++frame)
            Frame(engine);
        ASSERT_GT(engine.FramesShown(0), shown);
    }

    double now_ = 100.0;
    bool reference_ = true;
};

// The parameter: the three stages (true) or the one pass.
class EntryTransition : public TransitionTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        reference_ = GetParam();
    }
};

int Red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFFu);
}
int Green(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFFu);
}

TEST_P(EntryTransition, FadeGoesFromTheOutgoingToTheIncomingColourAndLandsOnIt) {
    VideoEngine& engine = StartTwoEntries("DuoChannel_Fade", "SoloChannel_1");
    EXPECT_TRUE(Near(Frame(engine), kRed));
    StepToTheSecondEntry(engine);
    // Red stays full and green rises from none to full.
    std::vector<int> greens;
    for (double t = 0.0; t <= 1.0 + kStep; t += kStep) {
        const std::uint32_t pixel = Frame(engine);
        EXPECT_NEAR(Red(pixel), 255, 8) << t << " " << Hex(pixel);
        greens.push_back(Green(pixel));
        now_ += kStep;
    }
    EXPECT_LE(greens.front(), 30);
    for (std::size_t i = 1; i < greens.size(); ++i)
        EXPECT_GE(greens[i], greens[i - 1]) << i;
    int between = 0;
    for (int g : greens)
        between += g > 40 && g < 215 ? 1 : 0;
    EXPECT_GE(between, 5);
    EXPECT_TRUE(Near(Frame(engine), kYellow)) << Hex(Frame(engine));
    now_ += 10.0;
    EXPECT_TRUE(Near(Frame(engine), kYellow)) << Hex(Frame(engine));
}

TEST_P(EntryTransition, WithoutATransitionTheEntriesCut) {
    VideoEngine& engine = StartTwoEntries(nullptr, "SoloChannel_1");
    EXPECT_TRUE(Near(Frame(engine), kRed));
    StepToTheSecondEntry(engine);
    EXPECT_TRUE(Near(Frame(engine), kYellow)) << Hex(Frame(engine));
}

// A technique that is no transition between two pictures: a cut, and the operator is told which.
TEST_P(EntryTransition, ATechniqueThatIsNoTransitionCutsAndIsNamed) {
    VideoEngine& engine = StartTwoEntries("QuadChannel_QuadScreen_1", "SoloChannel_1");
    StepToTheSecondEntry(engine);
    EXPECT_TRUE(Near(Frame(engine), kYellow)) << Hex(Frame(engine));
    bool named = false;
    for (const std::string& notice : os::RecordedNotices())
        named = named || notice.find("\"QuadChannel_QuadScreen_1\"") != std::string::npos;
    EXPECT_TRUE(named);
}

struct Sweep {
    const char* technique;
    bool acrossX; // the boundary crosses the middle row, else the middle column
};

// Shares of the incoming colour along the middle row (or column) of the region, in 0..1.
double IncomingShare(const std::vector<std::uint32_t>& screen, int width, int x0, int y0, int w,
                     int h, bool acrossX) {
    int incoming = 0;
    const int n = acrossX ? w : h;
    for (int i = 0; i < n; ++i) {
        const int x = acrossX ? x0 + i : x0 + w / 2;
        const int y = acrossX ? y0 + h / 2 : y0 + i;
        incoming += Green(screen[static_cast<std::size_t>(y * width + x)]) > 128 ? 1 : 0;
    }
    return static_cast<double>(incoming) / n;
}

constexpr Sweep kSweeps[] = {
    {"DuoChannel_WipeDefault", true},          {"DuoChannel_WipeFunctions", true},
    {"DuoChannel_WipeCircle", true},           {"DuoChannel_WipeXAxis", true},
    {"DuoChannel_WipeYAxis", false},           {"DuoChannel_CurtainXMotion", true},
    {"DuoChannel_CurtainYMotion", false},      {"DuoChannel_CurtainXCenterMotion", true},
    {"DuoChannel_CurtainYCenterMotion", false}};

struct SweepCase {
    Sweep sweep;
    bool quad; // inside the quad screen's first quadrant, else alone on the screen
    bool reference;
};

void PrintTo(const SweepCase& row, std::ostream* out) {
    *out << row.sweep.technique << (row.quad ? " quad" : " solo")
         << (row.reference ? " reference" : " fused");
}

class SweepTransition : public TransitionTest, public ::testing::WithParamInterface<SweepCase> {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        reference_ = GetParam().reference;
    }
};

// The boundary moves across the channel's zone from all outgoing to all incoming, and inside the
// quad screen the other quadrants stay as they are.
TEST_P(SweepTransition, BoundaryCrossesTheChannelsZoneAndNoOther) {
    const SweepCase& row = GetParam();
    const int width = 64, height = 48;
    VideoEngine& engine = StartTwoEntries(row.sweep.technique,
                                          row.quad ? "QuadChannel_QuadScreen_1" : "SoloChannel_1");
    StepToTheSecondEntry(engine);
    const int w = row.quad ? width / 2 : width, h = row.quad ? height / 2 : height;
    std::vector<double> shares;
    for (double t = 0.0; t <= 1.0 + kStep; t += kStep) {
        const auto screen = Screen(engine);
        shares.push_back(IncomingShare(screen, width, 0, 0, w, h, row.sweep.acrossX));
        if (row.quad) {
            const int others[3][2] = {{48, 12}, {16, 36}, {48, 36}};
            for (int q = 0; q < 3; ++q) {
                const std::uint32_t pixel =
                    screen[static_cast<std::size_t>(others[q][1] * width + others[q][0])];
                EXPECT_TRUE(Near(pixel, kChannelColours[q + 1])) << q << " " << Hex(pixel);
            }
        }
        now_ += kStep;
    }
    EXPECT_LE(shares.front(), 0.1);
    EXPECT_GE(shares.back(), 0.99);
    int between = 0;
    for (std::size_t i = 1; i < shares.size(); ++i) {
        EXPECT_GE(shares[i] + 1e-9, shares[i - 1]) << i;
        between += shares[i] > 0.15 && shares[i] < 0.85 ? 1 : 0;
    }
    EXPECT_GE(between, 3);
}

std::vector<SweepCase> SweepCases() {
    std::vector<SweepCase> cases;
    for (const bool reference : {true, false})
        for (const bool quad : {false, true})
            for (const Sweep& sweep : kSweeps)
                cases.push_back({sweep, quad, reference});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, SweepTransition, ::testing::ValuesIn(SweepCases()),
                         [](const auto& info) {
                             return std::string(info.param.sweep.technique + 11) +
                                    (info.param.quad ? "Quad" : "Solo") +
                                    (info.param.reference ? "Reference" : "Fused");
                         });

INSTANTIATE_TEST_SUITE_P(, EntryTransition, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "reference" : "fused"; });

} // namespace

// The DVD core on discs the tests make, with the framework's main loop as its window thread: a
// disc played through the core, broken discs, one core a user, no navigator, the display kept
// awake, and the end of a core whose news is still on its way.
#include "dvd/CApp.h"
#include "dvd/CDvdCore.h"
#include "dvd/DvdEvents.h"
#include "dvd/DvdOutputs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "DvdFixtures.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/MessageBox.h"
#include "support/PlayerProcess.h"

namespace {

constexpr const char* kLockName = "dvd-player";

int Seconds(int timeCode) {
    return timeCode >> 16 & 0xFF;
}

// What the core tells its application, and the core's time code each time.
class Recorder : public dvd::IDvdCallback {
public:
    void NotifyStatus() override { timeCodes.push_back(core->TimeCode()); }
    void NotifySpare() override {}
    void RequestExit() override {}
    dvd::DvdRect& QueryAppWindowRect(dvd::DvdRect& rect) override { return rect; }

    dvd::CDvdCore* core = nullptr;
    std::vector<int> timeCodes;
};

// Every test has a runtime folder of its own, so the lock is nobody else's.
class DvdCore : public testing::Test {
protected:
    void SetUp() override {
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
    }
    void TearDown() override {
        os::ClearRecordedBoxes();
        os::SetUnattendedBoxes(false);
    }

    static bool LockIsFree() {
        os::InstanceLock lock;
        std::string error;
        return os::InstanceLock::Acquire(kLockName, lock, error) == os::InstanceLock::Result::Held;
    }

    TempDir runtime_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path().c_str()};
};

TEST_F(DvdCore, PlaysTheDiscsTitleWithItsTimeAdvancing) {
    for (const std::string& disc : {Discs().image, Discs().folder}) {
        Recorder recorder;
        dvd::CDvdCore core(&recorder);
        recorder.core = &core;
        core.SetVolumePath(disc);
        ASSERT_TRUE(core.InitDvdCore()) << disc;
        EXPECT_EQ(core.State(), dvd::CDvdCore::kStateReady);
        EXPECT_EQ(core.GraphState(), GST_STATE_READY) << "idle until asked";
        bool started = false;
        EXPECT_TRUE(RunWindowThreadUntil([&] {
            if (!started)
                started = core.Run();
            return recorder.timeCodes.size() >= 2 && core.Title() == 1;
        })) << disc;
        EXPECT_TRUE(started) << disc;
        EXPECT_EQ(core.Title(), 1) << disc;
        EXPECT_EQ(core.Chapter(), 1) << disc;
        EXPECT_FALSE(core.InMenu()) << disc;
        EXPECT_FALSE(core.StillWithButtons()) << disc;
        ASSERT_GE(recorder.timeCodes.size(), 2u) << disc;
        EXPECT_EQ(recorder.timeCodes[0], 0) << "the title's start: 0:00:00, frame 0";
        EXPECT_EQ(Seconds(recorder.timeCodes[1]), 1) << recorder.timeCodes[1];
        EXPECT_TRUE(os::RecordedBoxes().empty());
        core.Stop();
        EXPECT_EQ(core.GraphState(), GST_STATE_READY) << disc;
    }
}

// The navigator reports both failures twice (the source's error, then the stream's that stopped
// with it): one box, and the graph is idle again.
TEST_F(DvdCore, ABrokenDiscGivesOneErrorBoxThenReady) {
    for (const std::string& disc : {Discs().truncated, Discs().empty}) {
        os::ClearRecordedBoxes();
        dvd::CDvdCore core(nullptr);
        core.SetVolumePath(disc);
        ASSERT_TRUE(core.InitDvdCore()) << "READY reads no disc: " << disc;
        bool started = false;
        EXPECT_TRUE(RunWindowThreadUntil([&] {
            if (!started) {
                started = true;
                core.Run();
            }
            return !os::RecordedBoxes().empty() && !core.EventsPending();
        })) << disc;
        const auto& boxes = os::RecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u) << disc;
        EXPECT_EQ(boxes[0].kind, os::BoxKind::Information);
        EXPECT_EQ(boxes[0].caption, "Error");
        const std::string& text = boxes[0].text;
        EXPECT_GT(text.find('\n'), 0u) << "the navigator's own text first: " << text;
        EXPECT_NE(text.find("DVD: " + disc), std::string::npos) << text;
        EXPECT_EQ(core.GraphState(), GST_STATE_READY) << disc;
        EXPECT_EQ(core.State(), dvd::CDvdCore::kStateReady) << disc;
    }
}

TEST_F(DvdCore, OneCoreAUserTheNextOnceItIsReleased) {
    auto first = std::make_unique<dvd::CApp>();
    EXPECT_EQ(first->ClassName(), "DVD Player");
    EXPECT_EQ(first->WindowTitle(), "DVD Player");
    ASSERT_TRUE(first->StartDvdCore());
    ASSERT_NE(first->Core(), nullptr);
    EXPECT_EQ(first->Core()->GraphState(), GST_STATE_READY);
    const std::string lockFile = os::InstanceLock::PathFor(kLockName);
    EXPECT_EQ(ReadWholeFile(lockFile), std::to_string(::getpid()) + "\n") << "names its holder";

    dvd::CApp second;
    EXPECT_TRUE(second.StartDvdCore()) << "another copy has the core: not a failure";
    EXPECT_EQ(second.Core(), nullptr);

    first.reset();
    EXPECT_EQ(ReadWholeFile(lockFile), "");
    dvd::CApp third;
    ASSERT_TRUE(third.StartDvdCore());
    EXPECT_NE(third.Core(), nullptr);
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

TEST_F(DvdCore, ALockThatCannotBeMadeStillBuildsTheCore) {
    ScopedEnv nowhere("XDG_RUNTIME_DIR", (runtime_ / "no/such/folder").c_str());
    dvd::CApp first, second;
    ASSERT_TRUE(first.StartDvdCore());
    ASSERT_TRUE(second.StartDvdCore());
    EXPECT_NE(first.Core(), nullptr);
    EXPECT_NE(second.Core(), nullptr);
}

TEST_F(DvdCore, WithoutANavigatorThereIsNoCoreAndNoBox) {
    dvd::SetNavigatorFactory("lumivex-no-such-navigator");
    {
        dvd::CApp app;
        EXPECT_FALSE(app.StartDvdCore());
        EXPECT_EQ(app.Core(), nullptr);
        EXPECT_TRUE(LockIsFree()) << "no core, so the lock is left to others";
    }
    dvd::SetNavigatorFactory("rsndvdbin");
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

// SDL's video stays up once started, so its start can be seen once a process; ctest runs each
// test in a process of its own.
constexpr const char* kVideoStarted = "needs a process whose video has not started yet";

bool ScreenSaverEnabledDuringARun() {
    bool enabled = false;
    EXPECT_TRUE(RunWindowThreadUntil([&] {
        enabled = SDL_IsScreenSaverEnabled() == SDL_TRUE;
        return true;
    }));
    return enabled;
}

// As in the player: the application object is made before the framework starts video.
TEST_F(DvdCore, TheScreenSaverIsOffFromBeforeVideoStartsToTheEnd) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << kVideoStarted;
    auto app = std::make_unique<dvd::CApp>();
    EXPECT_FALSE(ScreenSaverEnabledDuringARun());
    app.reset();
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video stays up after the loop";
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE) << "enabled after";
}

// A host's second start: video runs already when the next application object is made.
TEST_F(DvdCore, TheScreenSaverIsOffWhileTheApplicationObjectLivesWithVideoUp) {
    ScreenSaverEnabledDuringARun();
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    auto app = std::make_unique<dvd::CApp>();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE) << "at once";
    EXPECT_FALSE(ScreenSaverEnabledDuringARun());
    app.reset();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE) << "enabled after";
}

// SDL's own default would turn the screen saver off for every window: the request decides.
TEST_F(DvdCore, WithoutARequestTheScreenSaverStaysOn) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << kVideoStarted;
    EXPECT_TRUE(ScreenSaverEnabledDuringARun());
}

// The core ends while a task for its news is queued and its graph streams: the task finds no
// core (the sanitizer build sees any touch of the freed one), and the lock is free again.
TEST_F(DvdCore, EndedWithNewsOnItsWayRunsNoTaskAndFreesTheLock) {
    auto app = std::make_unique<dvd::CApp>();
    ASSERT_TRUE(app->StartDvdCore());
    dvd::CDvdCore* core = app->Core();
    ASSERT_NE(core, nullptr);
    core->SetVolumePath(Discs().image);
    ASSERT_TRUE(core->InitDvdCore());
    bool started = false, pendingAtTheEnd = false;
    int framesAfter = 0;
    EXPECT_TRUE(RunWindowThreadUntil([&] {
        if (app == nullptr)
            return ++framesAfter == 3; // the queued task has had its turn
        if (!started)
            started = core->Run();
        if (core->Title() == 1 && core->EventsPending()) {
            pendingAtTheEnd = true;
            app.reset();
        }
        return false;
    }));
    EXPECT_TRUE(pendingAtTheEnd);
    EXPECT_TRUE(os::RecordedBoxes().empty());
    EXPECT_TRUE(LockIsFree());
}

TEST_F(DvdCore, TheApplicationHasNoWindowAndItsExitEndsTheMainLoop) {
    dvd::CApp app;
    dvd::CDvdCore ownCallback(nullptr);
    for (dvd::IDvdCallback* callback :
         {static_cast<dvd::IDvdCallback*>(&app), static_cast<dvd::IDvdCallback*>(&ownCallback)}) {
        dvd::DvdRect rect{1, 2, 3, 4};
        const dvd::DvdRect& answer = callback->QueryAppWindowRect(rect);
        EXPECT_EQ(&answer, &rect);
        EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
    }
    int frames = 0;
    RunWindowThreadUntil([&] {
        if (++frames == 1)
            app.RequestExit();
        return false;
    });
    EXPECT_EQ(frames, 1) << "the loop ended after the frame that asked";
}

TEST(DvdTimeCode, PacksHoursMinutesSecondsAndFrames) {
    struct Case {
        GstClockTime elapsed;
        int fpsNumerator, fpsDenominator;
        int expected;
    };
    const Case cases[] = {
        {0, 25, 1, 0},
        {GST_SECOND * 3723 + GST_MSECOND * 480, 25, 1, 1 | 2 << 8 | 3 << 16 | 12 << 24},
        {GST_SECOND * 59 + GST_MSECOND * 999, 30000, 1001, 59 << 16 | 29 << 24},
        {GST_SECOND * 3600 * 300, 25, 1, 255 | 0 << 8}, // hours saturate at one byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(dvd::PackTimeCode(c.elapsed, c.fpsNumerator, c.fpsDenominator), c.expected)
            << c.elapsed;
}

TEST(DvdWarnings, OnlyAFileThatCannotBeOpenedSoughtOrReadIsTold) {
    struct Case {
        GQuark domain;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ,
         "A file on the DVD disc could not be opened. Playback may not continue."},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SEEK,
         "Could not move to a different part of a file on the DVD disc. Playback may not "
         "continue."},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ,
         "Could not read part of a file on the DVD disc. Playback may not continue."},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, nullptr},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, nullptr}, // "No audio decoder found"
    };
    for (const Case& c : cases) {
        GError warning{c.domain, c.code, const_cast<gchar*>("x")};
        const char* text = dvd::DvdWarningText(&warning);
        EXPECT_STREQ(text, c.expected) << g_quark_to_string(c.domain) << " " << c.code;
    }
}

} // namespace

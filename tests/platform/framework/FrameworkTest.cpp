// The framework on the real GL path (SDL's offscreen driver): the device callbacks in their order
// for start, resize, full-screen toggle and close; default keys; messages; posted tasks; the
// --frames summary and the screenshot.
#include "platform/framework/Framework.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/os/MessageBox.h"
#include "support/PngFile.h"
#include "support/TempDir.h"

namespace fw = framework;

namespace {

// Records every callback as a line; the fake clock advances a sixtieth of a second a frame.
class FrameworkRun : public testing::Test {
protected:
    // Hooks the framework's callbacks up to this fixture. The device and frame callbacks write to
    // one log, whose order is what most tests compare, and the optional hooks let a test act
    // inside a frame, a render or a message. It all has to be in place before Run, which does not
    // return until the loop has ended.
    void SetUp() override {
        options.headless = true;
        options.frames = 3;
        // Time comes from a member that only the frame-move callback advances, so timing in the
        // loop does not depend on the speed of the machine.
        fw::SetClock([this] { return now; });
        fw::SetCallbackDeviceCreated([this](gfx::Device&, const fw::BackBufferDesc& bb) {
            Log("created " + Size(bb));
            return createdResult;
        });
        fw::SetCallbackDeviceReset([this](gfx::Device&, const fw::BackBufferDesc& bb) {
            // The suffix lets a test tell a full-screen reset from a windowed one without knowing
            // the display's size.
            Log("reset " + Size(bb) + (fw::IsWindowed() ? "" : " full"));
            return resetResult;
        });
        fw::SetCallbackDeviceLost([this] { Log("lost"); });
        fw::SetCallbackDeviceDestroyed([this] { Log("destroyed"); });
        fw::SetCallbackFrameMove([this](gfx::Device&, double, float) {
            // Frames count from 1, and the hook runs after "move" is logged but before the same
            // frame renders. An event pushed there is handled only after that render.
            ++frame;
            now += 1.0 / 60;
            Log("move");
            // The hook is empty in many tests, and calling an empty std::function throws.
            if (onFrame)
                onFrame(frame);
        });
        fw::SetCallbackFrameRender([this](gfx::Device&, double, float) {
            Log("render");
            if (onRender)
                onRender();
        });
        fw::SetCallbackMsgProc([this](const fw::Message& m, bool& noFurther) {
            if (onMessage)
                onMessage(m, noFurther);
        });
        fw::SetCallbackKeyboard([this](std::uint32_t key, bool down, bool alt) {
            keys.push_back({key, down, alt});
        });
        os::ClearRecordedBoxes();
    }
    void TearDown() override {
        // The clock and the callbacks cleared here use members of this fixture, which gtest
        // destroys after each test.
        fw::SetClock(nullptr);
        fw::SetCallbackMsgProc(nullptr);
        fw::SetCallbackKeyboard(nullptr);
        fw::SetCallbackFrameMove(nullptr);
        fw::SetCallbackFrameRender(nullptr);
        // A run may leave the switch changed, so later tests start with interactive boxes allowed.
        os::SetUnattendedBoxes(false);
    }

    static std::string Size(const fw::BackBufferDesc& bb) {
        return std::to_string(bb.width) + "x" + std::to_string(bb.height);
    }
    void Log(const std::string& line) { log.push_back(line); }

    // Init, window, device (640x480 windowed), main loop; returns the exit code.
    int Run(fw::IsDeviceAcceptableCallback acceptable = nullptr) {
        if (FAILED(fw::Init(options)))
            return fw::GetExitCode();
        // The main loop is entered even without a window; it then returns the exit code of the
        // failure, which is how a missing display is reported.
        if (FAILED(fw::CreateWindow("test", 0, 0)))
            return fw::MainLoop();
        // Only this default writes "acceptable" to the log. A test that passes its own check
        // leaves no such line.
        if (!acceptable)
            acceptable = [this](const fw::DeviceCaps&, bool) {
                Log("acceptable");
                return true;
            };
        // The result is not looked at, because a failure here comes back as the return value of
        // the main loop.
        fw::CreateDevice(0, true, 640, 480, acceptable,
                         [this](fw::DeviceSettings&, const fw::DeviceCaps&) {
                             Log("modify");
                             return true;
                         });
        return fw::MainLoop();
    }

    // The log with runs of frames folded: "move", "render" pairs become "frame".
    std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < log.size(); ++i) {
            // Only a move directly followed by its render counts as a frame, and the bound keeps
            // the look-ahead inside the log. For example move, render, move, render, lost becomes
            // frames, lost, while a move without a render stays visible as "move".
            if (log[i] == "move" && i + 1 < log.size() && log[i + 1] == "render") {
                ++i;
                // Neighbouring frames share one entry, so a comparison does not depend on how many
                // frames passed between two events.
                if (out.empty() || out.back() != "frames")
                    out.push_back("frames");
                continue;
            }
            out.push_back(log[i]);
        }
        return out;
    }

    // Queues a key press without a scancode or a matching release. SDL copies the event into its
    // queue, so the local one may go out of scope.
    static void PushKey(SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    struct Key {
        std::uint32_t key;
        bool down, alt;
    };
    fw::Options options;
    double now = 100.0;
    int frame = 0;
    HRESULT createdResult = S_OK;
    HRESULT resetResult = S_OK;
    std::vector<std::string> log;
    std::vector<Key> keys;
    std::function<void(int)> onFrame;
    std::function<void()> onRender;
    std::function<void(const fw::Message&, bool&)> onMessage;
};

using Lines = std::vector<std::string>;

TEST_F(FrameworkRun, StartAndEndRunTheCallbacksInOrder) {
    EXPECT_EQ(Run(), 0);
    // The first reset comes right after creation, without a lost before it, and the end of the run
    // gives both back in reverse: lost, then destroyed.
    EXPECT_EQ(log, (Lines{"acceptable", "modify", "created 640x480", "reset 640x480", "move",
                          "render", "move", "render", "move", "render", "lost", "destroyed"}));
    EXPECT_EQ(fw::GetFrameCount(), 3);
}

TEST_F(FrameworkRun, ADragResizeIsOneLostAndResetOnceItSettled) {
    // The size stops changing at frame 3, which leaves 37 frames, about 0.6 seconds on the test's
    // clock, for the size to count as settled.
    options.frames = 40;
    std::vector<std::string> sizes;
    onMessage = [&](const fw::Message& m, bool&) {
        if (m.type == fw::MessageType::Size)
            sizes.push_back(std::to_string(m.x) + "x" + std::to_string(m.y));
    };
    // The frame number sets the size: 700x500, then 800x600, then 900x700.
    onFrame = [](int frame) {
        // Three sizes on consecutive frames, as a drag sends them.
        if (frame >= 1 && frame <= 3)
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600 + 100 * frame, 400 + 100 * frame);
    };
    int renderedWidth = 0, renderedHeight = 0;
    // Overwritten on every render, so the values left after the run are those of the last frame.
    onRender = [&] {
        renderedWidth = fw::GetBackBufferDesc().width;
        renderedHeight = fw::GetBackBufferDesc().height;
    };
    EXPECT_EQ(Run(), 0);
    // One lost and one reset stand for three changes of size, and the reset already has the final
    // one. Frames before the lost show that drawing goes on while the drag is under way.
    EXPECT_EQ(Folded(), (Lines{"acceptable", "modify", "created 640x480", "reset 640x480", "frames",
                               "lost", "reset 900x700", "frames", "lost", "destroyed"}));
    EXPECT_EQ(renderedWidth, 900);
    EXPECT_EQ(renderedHeight, 700);
    // The message callback still hears of every step, even though the device is reset only once.
    EXPECT_EQ(sizes, (Lines{"700x500", "800x600", "900x700"}));
}

TEST_F(FrameworkRun, AltEnterTogglesFullScreenThroughLostAndReset) {
    options.frames = 40;
    // The second press comes 19 frames later, so the two toggles stay apart with frames between
    // them.
    onFrame = [](int frame) {
        if (frame == 1 || frame == 20)
            PushKey(SDLK_RETURN, KMOD_LALT);
    };
    EXPECT_EQ(Run(), 0);
    const auto folded = Folded();
    // Four entries for the start, one for frames, then lost, reset and frames for each toggle, and
    // lost and destroyed at the end: 4 + 1 + 3 + 3 + 2 = 13.
    ASSERT_EQ(folded.size(), 13u) << testing::PrintToString(folded);
    EXPECT_EQ(folded[5], "lost");
    // The full-screen size depends on the display, so only the suffix is compared.
    EXPECT_TRUE(folded[6].ends_with(" full")) << folded[6];
    EXPECT_EQ(folded[7], "frames");
    EXPECT_EQ(folded[8], "lost");
    // Leaving full screen must restore the windowed size from before the toggle.
    EXPECT_EQ(folded[9], "reset 640x480");
    EXPECT_EQ(folded[12], "destroyed");
}

TEST_F(FrameworkRun, EscapeAndWindowCloseEndTheLoopWithTheDestroyCallbacks) {
    struct Case {
        const char* name;
        std::function<void()> push;
    };
    const Case cases[] = {{"escape", [] { PushKey(SDLK_ESCAPE, KMOD_NONE); }},
                          {"close box",
                           [] {
                               SDL_Event e{};
                               e.type = SDL_WINDOWEVENT;
                               e.window.event = SDL_WINDOWEVENT_CLOSE;
                               // The close event names the window it is meant for; the GL
                               // context's window is available because this runs inside a frame.
                               e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
                               SDL_PushEvent(&e);
                           }},
                          {"quit", [] {
                               SDL_Event e{};
                               e.type = SDL_QUIT;
                               SDL_PushEvent(&e);
                           }}};
    // Each case starts and ends the framework anew in the same process. The fixture is shared by
    // all three, so the log and the frame count must be cleared by hand.
    for (const auto& c : cases) {
        log.clear();
        frame = 0;
        // High enough that the frame limit cannot be what ends the run.
        options.frames = 100;
        int closeMessages = 0;
        onMessage = [&](const fw::Message& m, bool&) {
            closeMessages += m.type == fw::MessageType::Close;
        };
        // The event is queued during frame 2, which still renders in full, and ends the loop
        // before frame 3. That is why the frame count stays at 2.
        onFrame = [&](int n) {
            if (n == 2)
                c.push();
        };
        EXPECT_EQ(Run(), 0) << c.name;
        EXPECT_EQ(Folded(), (Lines{"acceptable", "modify", "created 640x480", "reset 640x480",
                                   "frames", "lost", "destroyed"}))
            << c.name;
        EXPECT_EQ(frame, 2) << c.name;
        // Whichever way the run ends, the message callback is told once: Escape and quit produce a
        // Close message too.
        EXPECT_EQ(closeMessages, 1) << c.name;
    }
}

TEST_F(FrameworkRun, AMessageCallbackThatTakesTheKeyKeepsTheDefaultKeysAway) {
    onMessage = [](const fw::Message& m, bool& noFurther) {
        // Assigned for every message, so only the press of Escape is held back and the other keys
        // pass through.
        noFurther = m.type == fw::MessageType::KeyDown && m.key == fw::vk::Escape;
    };
    onFrame = [](int n) {
        // All three are pushed in frame 1 and so are handled in that order before frame 2. Escape
        // would end the run there if it were not taken.
        if (n == 1) {
            PushKey(SDLK_ESCAPE, KMOD_NONE);
            PushKey(SDLK_F1, KMOD_NONE);
            PushKey(SDLK_i, KMOD_LALT);
        }
    };
    EXPECT_EQ(Run(), 0);
    // All the frames were run, so the default action of Escape did not happen.
    EXPECT_EQ(frame, 3) << "Esc was taken by the message callback";
    ASSERT_EQ(keys.size(), 2u) << "the taken key reaches no keyboard callback either";
    EXPECT_EQ(keys[0].key, 112u);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].key, 73u);
    EXPECT_TRUE(keys[1].alt);
}

TEST_F(FrameworkRun, ATaskPostedFromAnotherThreadRunsOnTheWindowThreadBeforeTheNextFrame) {
    // Run is called on this thread, which makes it the window thread.
    const auto windowThread = std::this_thread::get_id();
    std::thread::id ranOn;
    onFrame = [&](int n) {
        if (n != 1)
            return;
        // The thread is started and joined within frame 1, so both posts are queued before the
        // frame ends and the order of the log is fixed.
        std::thread poster([&] {
            EXPECT_TRUE(fw::PostTask([&] {
                ranOn = std::this_thread::get_id();
                Log("task");
            }));
            EXPECT_TRUE(fw::PostCopyData("UPDATE tb_ticker SET script = 'x'"));
        });
        poster.join();
    };
    std::string copied;
    onMessage = [&](const fw::Message& m, bool&) {
        if (m.type == fw::MessageType::CopyData) {
            copied = m.text;
            Log("copydata");
        }
    };
    EXPECT_EQ(Run(), 0);
    // Posted work runs after the current frame's render and before the next move, in the order in
    // which it was posted.
    EXPECT_EQ(log,
              (Lines{"acceptable", "modify", "created 640x480", "reset 640x480", "move", "render",
                     "task", "copydata", "move", "render", "move", "render", "lost", "destroyed"}));
    EXPECT_EQ(ranOn, windowThread);
    EXPECT_EQ(copied, "UPDATE tb_ticker SET script = 'x'");
    // Once the loop has ended a post is refused, so the caller learns that the task will not run
    // instead of losing it silently.
    EXPECT_FALSE(fw::PostTask([] {})) << "no loop will run it any more";
}

TEST_F(FrameworkRun, ATitleCommandReachesTheMessageCallback) {
    std::vector<std::string> titles;
    onMessage = [&](const fw::Message& m, bool&) {
        // A title arrives as a Command message with key 0 and the new title as its text. The
        // callback puts it on the window itself.
        if (m.type == fw::MessageType::Command && m.key == 0) {
            titles.emplace_back(m.text);
            fw::SetWindowTitle(std::string(m.text));
        }
    };
    std::string shown;
    // The title is posted in frame 1 and handled before frame 2, so by frame 3 the window must
    // show it. It has to be read during the run, while the window exists.
    onFrame = [&](int n) {
        if (n == 1)
            std::thread([] { fw::PostSetTitle("Lobby \xe5\xa4\xa7\xe5\xa0\x82"); }).join();
        if (n == 3)
            shown = SDL_GetWindowTitle(SDL_GL_GetCurrentWindow());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(titles, (Lines{"Lobby \xe5\xa4\xa7\xe5\xa0\x82"}));
    EXPECT_EQ(shown, "Lobby \xe5\xa4\xa7\xe5\xa0\x82");
}

TEST_F(FrameworkRun, TheCursorHidesInFullScreenOnlyWhenAskedTo) {
    struct Case {
        bool fullscreen, showWhenFullScreen;
        int shown;
    };
    // The cursor hides only in the case that is full screen and does not ask to show it. The
    // windowed case has the same setting but keeps its cursor.
    for (const Case c : {Case{true, false, SDL_DISABLE}, Case{true, true, SDL_ENABLE},
                         Case{false, false, SDL_ENABLE}}) {
        options.fullscreen = c.fullscreen;
        fw::SetCursorSettings(c.showWhenFullScreen, false);
        // Neither of SDL's two answers, so a run without a frame would fail the comparison.
        int shown = -1;
        // SDL_QUERY only reports the state and does not change it.
        onFrame = [&](int) { shown = SDL_ShowCursor(SDL_QUERY); };
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(shown, c.shown) << c.fullscreen << c.showWhenFullScreen;
    }
    // The setting belongs to the framework and not to the fixture, so the test leaves the cursor
    // visible for those after it.
    fw::SetCursorSettings(true, true);
}

TEST_F(FrameworkRun, FramesEndWithOneSummaryLineAndAnUprightScreenshot) {
    TempDir dir;
    options.frames = 5;
    options.screenshot = dir / "shot.png";
    onRender = [] {
        // Top half green, bottom half red, in GL's bottom-up coordinates.
        const auto bb = fw::GetBackBufferDesc();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, bb.width, bb.height);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The scissor limits the second clear to the upper half: for a height of 480 that is rows
        // 240 to 479, counted from the bottom.
        glScissor(0, bb.height / 2, bb.width, bb.height / 2);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor would also restrict later clears, including the red one of the next frame.
        glDisable(GL_SCISSOR_TEST);
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // regex_match has to cover the whole output, so a second line or any other text on standard
    // output fails the test.
    EXPECT_TRUE(std::regex_match(out, std::regex("frames=5 seconds=[0-9.]+ fps=[0-9.]+\n"))) << out;
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "shot.png", image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // Image rows count from the top. Row 10 is GL row 469, in the green half, and row 470 is GL
    // row 9, in the red half; without the vertical flip the two would be swapped.
    EXPECT_EQ(image.At(10, 10)[1], 255);
    EXPECT_EQ(image.At(10, 10)[0], 0);
    EXPECT_EQ(image.At(10, 470)[0], 255);
    EXPECT_EQ(image.At(10, 470)[1], 0);
}

TEST_F(FrameworkRun, ARunEndedByEscapeKeepsItsLastFrameAsTheScreenshot) {
    TempDir dir;
    options.frames = 100;
    options.screenshot = dir / "last.png";
    // Escape is pushed before the frame renders, so frame 2 is still drawn and becomes the last.
    onFrame = [](int n) {
        if (n == 2)
            PushKey(SDLK_ESCAPE, KMOD_NONE);
    };
    onRender = [this] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Frame 1 is red and frame 2 green, so the colour of the saved pixel tells which frame was
        // kept.
        glClearColor(frame == 2 ? 0.0f : 1.0f, frame == 2 ? 1.0f : 0.0f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frame, 2);
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "last.png", image));
    EXPECT_EQ(image.At(320, 240)[0], 0);
    EXPECT_EQ(image.At(320, 240)[1], 255) << "the second, last frame";
}

// Counts back-buffer reads. epoxy calls GL through one pointer a function; once the real
// function is resolved, the test puts a counter in front of it.
decltype(epoxy_glReadPixels) g_realReadPixels = nullptr;
int g_reads = 0;

// Has the signature and calling convention of the function it stands in for, and passes each call
// on, so the screenshot still gets its pixels.
void EPOXY_CALLSPEC CountingReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                       GLenum format, GLenum type, void* pixels) {
    ++g_reads;
    g_realReadPixels(x, y, width, height, format, type, pixels);
}

TEST_F(FrameworkRun, OnlyTheLastFrameIsReadForTheScreenshot) {
    struct Case {
        const char* what;
        int lastFrame;
        std::function<void(int)> onFrame; // ends the run at lastFrame, unless --frames does
    };
    // The end is known in advance only in the first case. With Escape or a posted close, the loop
    // learns only after drawing the frame that it was the last.
    const Case cases[] = {
        {"--frames", 5, nullptr},
        {"Escape", 2,
         [](int n) {
             if (n == 2)
                 PushKey(SDLK_ESCAPE, KMOD_NONE);
         }},
        {"a task", 3,
         [](int n) {
             if (n == 3)
                 fw::PostTask([] { fw::CloseWindow(); });
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        frame = 0;
        g_reads = 0;
        // A case with its own way to end gets a limit it will not reach; the other ends at the
        // limit itself.
        options.frames = c.onFrame ? 100 : c.lastFrame;
        options.screenshot = dir / "shot.png";
        onFrame = c.onFrame;
        onRender = [this] {
            // Done in the first render because looking up a GL function needs a current context.
            if (g_realReadPixels == nullptr) {
                std::uint8_t pixel[4];
                // This call makes epoxy replace its resolver with the real function, so the real
                // one is saved below. Saving the resolver would let it overwrite the counter on
                // first use. The counter is not installed yet, so this read does not count.
                glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                g_realReadPixels = epoxy_glReadPixels;
                epoxy_glReadPixels = CountingReadPixels;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Encodes the frame number in the red channel: frame 5 clears to 50 / 255 and is read
            // back as 50.
            glClearColor(static_cast<float>(frame) * 10 / 255, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        EXPECT_EQ(Run(), 0) << c.what;
        // The pointer and the saved function go back together. With only the saved one cleared,
        // the counter would call through null in the next case; clearing both makes the next run
        // resolve the function again.
        epoxy_glReadPixels = g_realReadPixels;
        g_realReadPixels = nullptr;
        EXPECT_EQ(frame, c.lastFrame) << c.what;
        // A single read shows that earlier frames were not copied in case one of them turned out
        // to be the last.
        EXPECT_EQ(g_reads, 1) << c.what;
        RgbImage image;
        ASSERT_TRUE(ReadPng(dir / "shot.png", image)) << c.what;
        EXPECT_EQ(image.At(320, 240)[0], c.lastFrame * 10) << c.what << ": the last frame";
    }
}

TEST_F(FrameworkRun, AnUnwritableScreenshotIsAFailingExitCode) {
    options.screenshot = "/no/such/folder/shot.png";
    testing::internal::CaptureStderr();
    // The run itself succeeds; the failed write alone decides the exit code, and the message must
    // name the path.
    EXPECT_EQ(Run(), fw::kExitScreenshot);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/no/such/folder/shot.png"),
              std::string::npos);
}

TEST_F(FrameworkRun, ARefusedDeviceIsReportedAndNothingIsCreated) {
    // Replaces the default check and so logs nothing itself. It also verifies the capabilities
    // that a program gets to judge.
    EXPECT_EQ(Run([](const fw::DeviceCaps& caps, bool) {
                  EXPECT_GE(caps.MaxSimultaneousTextures, 4);
                  EXPECT_EQ(caps.PixelShaderVersion, fw::ShaderVersion(2, 0));
                  EXPECT_TRUE(caps.postPixelShaderBlending);
                  return false;
              }),
              fw::kExitNoAcceptableDevice);
    // Neither the settings callback nor creation ran, so there was nothing to lose or destroy
    // either.
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
    ASSERT_EQ(os::RecordedBoxes().size(), 1u);
    EXPECT_EQ(os::RecordedBoxes()[0].kind, os::BoxKind::Error);
}

TEST_F(FrameworkRun, AMissingDisplayIsReported) {
    options.adapter = 7;
    EXPECT_EQ(Run(), fw::kExitNoWindow);
    // The failure comes before any device is considered, so not even the acceptance check is
    // called.
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(os::RecordedBoxes().size(), 1u);
    EXPECT_EQ(os::RecordedBoxes()[0].text, "There is no display 7.");
}

TEST_F(FrameworkRun, AFailedResetGivesBackWhatWasMadeAndEnds) {
    // Creation succeeds and only the reset that follows it fails. The lost and destroyed callbacks
    // must still run, so that a program can release what it made, and no frame is drawn.
    resetResult = E_FAIL;
    EXPECT_EQ(Run(), fw::kExitResettingDevice);
    EXPECT_EQ(log, (Lines{"acceptable", "modify", "created 640x480", "reset 640x480", "lost",
                          "destroyed"}));
}

TEST_F(FrameworkRun, ABoxWithoutADisplayFallsBackToTheLine) {
    options.headless = false; // the offscreen driver still comes from the environment
    // With headless off, any other driver could open a real window and a box that waits for a
    // person, so the test stops here unless the offscreen one is in use.
    ASSERT_STREQ(SDL_getenv("SDL_VIDEODRIVER"), "offscreen");
    onFrame = [](int n) {
        if (n == 1)
            os::AlertBox("Graphics card does not support 4 simultaneous textures!");
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), 0);
    // Searches instead of comparing the whole text, because other lines may share standard error.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ERROR: Graphics card does not support 4 simultaneous textures!\n"),
              std::string::npos);
}

TEST_F(FrameworkRun, SwitchesWinOverTheProgramsChoice) {
    // Every value differs from what Run asks for, which is 640x480, so a match can only come from
    // the options.
    options.width = 320;
    options.height = 200;
    options.vsync = false;
    options.startX = 30;
    options.startY = 40;
    int left = -1, top = -1, width = 0, height = 0;
    std::string title;
    onFrame = [&](int) {
        // The position and title are read inside a frame because the window exists only during the
        // run.
        fw::GetWindowRect(left, top, width, height);
        title = SDL_GetWindowTitle(SDL_GL_GetCurrentWindow());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(title, "test");
    EXPECT_EQ(left, 30);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The third entry, after "acceptable" and "modify": the back buffer follows the switches as
    // well as the window.
    EXPECT_EQ(log[2], "created 320x200");
    EXPECT_FALSE(fw::GetDeviceSettings().vsync);
    EXPECT_NE(std::string(fw::GetFrameStats()).find("(320x200), vsync off"), std::string::npos)
        << fw::GetFrameStats();
    // The same statistics without the frame rate. The full text must end with exactly this, so the
    // rate may only be added in front.
    const std::string withoutRate = fw::GetFrameStats(false);
    EXPECT_EQ(withoutRate.find("fps"), std::string::npos) << withoutRate;
    EXPECT_TRUE(std::string(fw::GetFrameStats()).ends_with(withoutRate)) << withoutRate;
    EXPECT_NE(withoutRate.find(" ms a frame (320x200), vsync off"), std::string::npos)
        << withoutRate;
    EXPECT_NE(std::string(fw::GetDeviceStats()).find("software renderer"), std::string::npos)
        << fw::GetDeviceStats();
}

} // namespace

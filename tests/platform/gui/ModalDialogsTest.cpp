// The modal loop and the toolkit's modal dialogs on the real framework (SDL's offscreen driver):
// while a dialog runs, events go to it alone, the last frame stays under it, no frame and no
// posted task runs, and closing the window cancels it and ends the main loop. The in-panel
// chooser and the text dialog driven by synthesized input, with screenshots to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <SDL2/SDL.h>

#include "platform/framework/Framework.h"
#include "platform/framework/ModalLoop.h"
#include "platform/framework/Screenshot.h"
#include "platform/gfx/Device.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/ResourceManager.h"
#include "platform/gui/TextEntryDialog.h"
#include "support/TempDir.h"

namespace fw = framework;

namespace {

using fw::Message;
using fw::MessageType;

// Both colours are opaque, since Pixel sets the alpha to FF and the tests compare whole values.
constexpr gfx::Color kBackdrop = 0xFF2040A0u; // what the frames draw
constexpr gfx::Color kMark = 0xFFFF0000u;     // what the probe dialog draws

// BGRA of the back buffer at (x, y), as 0xAARRGGBB.
std::uint32_t Pixel(gfx::Device& device, int x, int y) {
    gfx::Surface* back = nullptr;
    device.GetBackBuffer(&back);
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(back->Width()) * back->Height() * 4);
    device.ReadSurface(back, bgra.data(), back->Width() * 4);
    // The rows were read packed at width * 4 bytes, so the pixel starts at (y * width + x) * 4: on
    // a width of 800, (10, 10) is at byte 32040.
    const std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * back->Width() + x) * 4];
    return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
}

// The picture is for looking at and is compared with nothing; a failed write fails the test
// without stopping it. Call it from a round, when the dialog has been drawn.
void Shoot(const std::string& name) {
    fw::Screenshot shot;
    const fw::BackBufferDesc back = fw::GetBackBufferDesc();
    shot.Capture(back.width, back.height);
    std::string error;
    EXPECT_TRUE(shot.WritePng(std::string(LUMIVEX_MODAL_SHOTS) + "/" + name, error)) << error;
}

// Made for handing straight to a dialog's MsgProc, past SDL's queue, so the effect can be checked
// on the next line.
Message Mouse(MessageType type, int x, int y, bool ctrl = false, bool shift = false) {
    Message m;
    m.type = type;
    m.x = x;
    m.y = y;
    m.ctrlDown = ctrl;
    m.shiftDown = shift;
    return m;
}

Message KeyDown(std::uint32_t key) {
    Message m;
    m.type = MessageType::KeyDown;
    m.key = key;
    return m;
}

// text must outlive the message (a literal, or a string the test keeps).
Message Chars(std::string_view text) {
    Message m;
    m.type = MessageType::Char;
    m.text = text;
    return m;
}

// Records what reaches it and what it is told; draws a red square at the top left.
class ProbeDialog final : public fw::ModalDialog {
public:
    bool Done() const override { return done; }
    // Sets cancelled as well, so a test can tell a closed window from a normal end.
    void Cancel() override {
        cancelled = true;
        done = true;
    }
    void MsgProc(const Message& m) override { messages.push_back(m.type); }
    void Render(gfx::Device& device) override {
        // With nullptr the drawing goes to the back buffer, where Pixel looks for it.
        device.SetRenderTarget(0, nullptr);
        gfx::TextSprite* sprite = manager->GetSprite();
        sprite->Begin(gfx::SPRITE_ALPHABLEND);
        sprite->AddRect({0, 0, 40, 40}, kMark);
        sprite->End();
    }
    // Must be set before RunModal, as Render takes its sprite from it.
    gui::ResourceManager* manager = nullptr;
    bool done = false;
    bool cancelled = false;
    std::vector<MessageType> messages;
};

class ModalDialogsTest : public testing::Test {
protected:
    // The device callbacks are set before CreateDevice so the manager is told of the device when
    // it is made. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        fw::Options options;
        options.headless = true;
        fw::SetCallbackDeviceCreated([this](gfx::Device& device, const fw::BackBufferDesc&) {
            return manager.OnCreateDevice(device);
        });
        fw::SetCallbackDeviceReset(
            [this](gfx::Device&, const fw::BackBufferDesc&) { return manager.OnResetDevice(); });
        fw::SetCallbackDeviceLost([this] { manager.OnLostDevice(); });
        fw::SetCallbackDeviceDestroyed([this] { manager.OnDestroyDevice(); });
        fw::SetCallbackFrameMove([this](gfx::Device&, double, float) { ++frames; });
        fw::SetCallbackFrameRender([](gfx::Device& device, double, float) {
            device.Clear(gfx::CLEAR_TARGET, kBackdrop, 1.0f, 0);
        });
        // Counts key presses that reach the program itself; while a dialog runs there must be
        // none.
        fw::SetCallbackMsgProc([this](const Message& m, bool&) {
            if (m.type == MessageType::KeyDown)
                ++appKeys;
        });
        ASSERT_EQ(fw::Init(options), S_OK);
        ASSERT_EQ(fw::CreateWindow("modal", 0, 0), S_OK);
        ASSERT_EQ(fw::CreateDevice(0, true, 800, 600, nullptr, nullptr), S_OK);
    }
    // The callbacks set by the fixture hold this, and the fixture ends with the test while the
    // framework would keep them, so each one is cleared.
    void TearDown() override {
        fw::SetModalFrameObserver(nullptr);
        fw::SetCallbackFrameMove(nullptr);
        fw::SetCallbackFrameRender(nullptr);
        fw::SetCallbackMsgProc(nullptr);
        fw::SetCallbackDeviceCreated(nullptr);
        fw::SetCallbackDeviceReset(nullptr);
        fw::SetCallbackDeviceLost(nullptr);
        fw::SetCallbackDeviceDestroyed(nullptr);
    }
    // Runs the main loop; after its second frame, run() happens as a GUI event's handler would;
    // the window closes at the second frame after it.
    void RunAfterTwoFrames(std::function<void()> run) {
        // Replaces the counting callback from SetUp and counts itself. As frames stand still
        // during a dialog, run() falls between frames 2 and 3, and the close at 4 comes after it.
        fw::SetCallbackFrameMove([this, run](gfx::Device&, double, float) {
            if (++frames == 2)
                fw::PostTask(run);
            if (frames == 4)
                fw::CloseWindow();
        });
        fw::MainLoop();
    }
    // The observer's rounds: the function for round n runs after that round was drawn.
    void OnRounds(std::vector<std::function<void(gfx::Device&)>> rounds) {
        // The lambda owns the rounds and its own counter, so each call of OnRounds starts again at
        // round 0. Rounds past the end do nothing: one of the functions has to end the dialog, or
        // the loop goes on.
        fw::SetModalFrameObserver(
            [rounds = std::move(rounds), n = std::size_t{0}](gfx::Device& device) mutable {
                if (n < rounds.size())
                    rounds[n++](device);
            });
    }

    gui::ResourceManager manager;
    int frames = 0;
    int appKeys = 0;
};

TEST_F(ModalDialogsTest, OnlyTheDialogRunsAndTheLastFrameStaysUnderIt) {
    ProbeDialog probe;
    probe.manager = &manager;
    int framesAtStart = -1, framesAtEnd = -1;
    bool taskRan = false, taskRanInside = false;
    OnRounds({
        [&](gfx::Device& device) {
            framesAtStart = frames;
            EXPECT_EQ(Pixel(device, 10, 10), kMark);
            EXPECT_EQ(Pixel(device, 400, 300), kBackdrop) << "the last frame under the dialog";
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_a;
            SDL_PushEvent(&key);
            fw::PostTask([&] { taskRan = true; });
            Shoot("modal-probe.png");
        },
        [&](gfx::Device& device) {
            EXPECT_EQ(Pixel(device, 400, 300), kBackdrop) << "still there a round later";
            // Copied now, because taskRan itself turns true once the dialog has ended.
            taskRanInside = taskRan;
            framesAtEnd = frames;
            probe.done = true;
        },
    });
    RunAfterTwoFrames([&] {
        EXPECT_TRUE(fw::RunModal(probe));
        EXPECT_FALSE(fw::RunModal(probe) && probe.messages.empty());
    });
    EXPECT_EQ(framesAtStart, 2);
    EXPECT_EQ(framesAtEnd, 2) << "no frame ran while the dialog was open";
    EXPECT_FALSE(taskRanInside);
    EXPECT_TRUE(taskRan) << "the task waited for the dialog to end";
    EXPECT_EQ(probe.messages, std::vector<MessageType>{MessageType::KeyDown});
    EXPECT_EQ(appKeys, 0) << "the key went to the dialog alone";
    EXPECT_FALSE(probe.cancelled);
}

TEST_F(ModalDialogsTest, ClosingTheWindowCancelsTheDialogAndEndsTheLoop) {
    ProbeDialog probe;
    probe.manager = &manager;
    // Starts as true so that the false expected below must come from RunModal.
    bool returned = true;
    OnRounds({[](gfx::Device&) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }});
    // Used in place of RunAfterTwoFrames, which would close the window itself; here the quit
    // pushed inside the dialog has to end the loop.
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        if (++frames == 1)
            fw::PostTask([&] { returned = fw::RunModal(probe); });
        EXPECT_LE(frames, 1) << "no frame after the close";
    });
    fw::MainLoop();
    EXPECT_FALSE(returned);
    EXPECT_TRUE(probe.cancelled);
    EXPECT_EQ(frames, 1);
}

// The list's rows: where row i of a list box of the dialog is on the window.
struct Rows {
    // References into the chooser's dialog, so a Rows must not outlive the chooser.
    const gui::Dialog& dialog;
    const gui::ListBox& list;
    int X() const { return dialog.GetX() + list.GetX() + 30; }
    // Two pixels of border, rows 16 high, and 8 to reach a row's middle: row 1 is 2 + 16 + 8 = 26
    // below the list's top. This holds for a list that is not scrolled.
    int Y(int row) const { return dialog.GetY() + list.GetY() + 2 + row * 16 + 8; }
};

Message Click(const gui::Dialog& dialog, const gui::Control& control, MessageType type) {
    return Mouse(type, dialog.GetX() + control.GetX() + control.GetWidth() / 2,
                 dialog.GetY() + control.GetY() + control.GetHeight() / 2);
}

void Press(gui::FileChooser& chooser, const gui::Control& control) {
    chooser.MsgProc(Click(chooser.GetDialog(), control, MessageType::LButtonDown));
    chooser.MsgProc(Click(chooser.GetDialog(), control, MessageType::LButtonUp));
}

TEST_F(ModalDialogsTest, TheInPanelChooserPicksSeveralFilesWithCtrlAndShift) {
    TempDir dir;
    const std::string folder = dir.path().string();
    for (const char* name : {"B.MPG", "a.mpg", "c.jpg", "notes.txt", "sub/d.mpg"}) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
    os::FileDialogRequest request;
    request.multiple = true;
    request.folder = folder;
    // The first filter is in force at the start and ignores case: B.MPG matches mpg, while
    // notes.txt is left out.
    request.filters = {{"Media (.mpg;.jpg)", {"mpg", "jpg"}}, {"All Files (*.*)", {}}};
    os::FileDialogAnswer answer;
    // Empty until the posted task builds it with the back buffer's size. The lambdas below refer
    // to it, which works because the rounds take place inside Run, when it is set.
    std::optional<gui::FileChooser> chooser;
    auto files = [&] {
        return Rows{chooser->GetDialog(),
                    *chooser->GetDialog().GetListBox(gui::FileChooser::kFiles)};
    };
    auto folders = [&] {
        return Rows{chooser->GetDialog(),
                    *chooser->GetDialog().GetListBox(gui::FileChooser::kFolders)};
    };
    OnRounds({
        [&](gfx::Device&) {
            Shoot("chooser-open.png");
            const gui::ListBox& list = *chooser->GetDialog().GetListBox(gui::FileChooser::kFiles);
            ASSERT_EQ(list.GetSize(), 3) << "notes.txt is not a media file";
            // The order is by byte value: capital B, 66, comes before small a, 97, so the rows are
            // B.MPG, a.mpg, c.jpg.
            EXPECT_EQ(list.GetItem(0)->text, "B.MPG");
            // Into sub and back: a double click enters a folder.
            const Rows f = folders();
            // A double click reaches a window after a full single one, so the same sequence is
            // sent here. Row 1 is sub; row 0, used below to go back, leads up.
            chooser->MsgProc(Mouse(MessageType::LButtonDown, f.X(), f.Y(1)));
            chooser->MsgProc(Mouse(MessageType::LButtonUp, f.X(), f.Y(1)));
            chooser->MsgProc(Mouse(MessageType::LButtonDblClk, f.X(), f.Y(1)));
            EXPECT_EQ(chooser->Folder(), folder + "/sub");
            EXPECT_EQ(chooser->GetDialog().GetListBox(gui::FileChooser::kFiles)->GetSize(), 1);
            chooser->MsgProc(Mouse(MessageType::LButtonDown, f.X(), f.Y(0)));
            chooser->MsgProc(Mouse(MessageType::LButtonUp, f.X(), f.Y(0)));
            chooser->MsgProc(Mouse(MessageType::LButtonDblClk, f.X(), f.Y(0)));
            EXPECT_EQ(chooser->Folder(), folder);
        },
        [&](gfx::Device&) {
            const Rows r = files();
            // The plain click selects row 0 and sets the start of the run that Shift then extends
            // to row 2.
            chooser->MsgProc(Mouse(MessageType::LButtonDown, r.X(), r.Y(0)));
            chooser->MsgProc(Mouse(MessageType::LButtonUp, r.X(), r.Y(0)));
            chooser->MsgProc(Mouse(MessageType::LButtonDown, r.X(), r.Y(2), false, true));
            chooser->MsgProc(Mouse(MessageType::LButtonUp, r.X(), r.Y(2), false, true));
            const gui::ListBox& list = r.list;
            // Passing the last index found gives the next one, and -1 starts the search: 0, 1, 2.
            EXPECT_EQ(list.GetSelectedIndex(-1), 0);
            EXPECT_EQ(list.GetSelectedIndex(0), 1) << "Shift selects the run";
            EXPECT_EQ(list.GetSelectedIndex(1), 2);
            // Ctrl toggles a single row: a.mpg at row 1 goes out, and rows 0 and 2 stay for the
            // answer.
            chooser->MsgProc(Mouse(MessageType::LButtonDown, r.X(), r.Y(1), true));
            chooser->MsgProc(Mouse(MessageType::LButtonUp, r.X(), r.Y(1), true));
        },
        [&](gfx::Device&) {
            Shoot("chooser-selected.png");
            Press(*chooser, *chooser->GetDialog().GetButton(gui::FileChooser::kOk));
        },
    });
    RunAfterTwoFrames([&] {
        const fw::BackBufferDesc back = fw::GetBackBufferDesc();
        chooser.emplace(manager, request, back.width, back.height);
        answer = chooser->Run();
    });
    ASSERT_TRUE(answer.chosen);
    EXPECT_EQ(answer.paths, (std::vector<std::string>{folder + "/B.MPG", folder + "/c.jpg"}))
        << "Ctrl took a.mpg out again";
}

TEST_F(ModalDialogsTest, TheInPanelSaveAsksBeforeReplacingAFile) {
    TempDir dir;
    std::ofstream(dir / "lobby.qpf") << "x";
    os::FileDialogRequest request;
    request.save = true;
    request.folder = dir.path().string();
    request.filters = {{"Profiles (.qpf)", {"qpf"}}};
    os::FileDialogAnswer answer;
    std::optional<gui::FileChooser> chooser;
    OnRounds({
        [&](gfx::Device&) {
            gui::Dialog& d = chooser->GetDialog();
            // Gives the name box the focus, without which the typed text would go nowhere.
            Press(*chooser, *d.GetEditBox(gui::FileChooser::kName));
            chooser->MsgProc(Chars("lobby.qpf"));
            // The first OK shows the question and keeps the dialog open; the second, a round
            // later, is the answer.
            Press(*chooser, *d.GetButton(gui::FileChooser::kOk));
            EXPECT_EQ(d.GetStatic(gui::FileChooser::kMessage)->GetText(),
                      "lobby.qpf exists. OK replaces it.");
            EXPECT_FALSE(chooser->Done());
        },
        [&](gfx::Device&) {
            Shoot("chooser-save.png");
            Press(*chooser, *chooser->GetDialog().GetButton(gui::FileChooser::kOk));
        },
    });
    RunAfterTwoFrames([&] {
        const fw::BackBufferDesc back = fw::GetBackBufferDesc();
        chooser.emplace(manager, request, back.width, back.height);
        answer = chooser->Run();
    });
    EXPECT_TRUE(answer.chosen);
    EXPECT_EQ(answer.paths, std::vector<std::string>{dir / "lobby.qpf"});
}

TEST_F(ModalDialogsTest, TheAddressDialogAnswersTheTrimmedTextOrNothing) {
    // 5020 characters, beyond the 4095 at which the edit box in the GUI event tests is full, so
    // this dialog must take more.
    const std::string longAddress = "https://example.org/" + std::string(5000, 'a');
    struct Case {
        std::vector<Message> input;
        // No value means cancelled; an empty string means confirmed with nothing but blanks.
        std::optional<std::string> answer;
    };
    // A named string, because the messages keep a view of it. The outer blanks are to be trimmed,
    // the one inside to stay.
    const std::string typed = "  https://example.org/it's on?a=1  ";
    const Case cases[] = {
        {{Chars(typed), KeyDown(fw::vk::Return)}, "https://example.org/it's on?a=1"},
        {{Chars(typed), KeyDown(fw::vk::Escape)}, std::nullopt},
        {{Chars("   "), KeyDown(fw::vk::Return)}, ""},
        {{Chars(longAddress), KeyDown(fw::vk::Return)}, longAddress},
    };
    std::vector<std::optional<std::string>> answers;
    bool shot = false;
    RunAfterTwoFrames([&] {
        for (const Case& c : cases) {
            const fw::BackBufferDesc back = fw::GetBackBufferDesc();
            // A new dialog for each case, so no text is left from the one before. Run returns when
            // the key ends it, and the loop goes on within the same posted task.
            gui::TextEntryDialog dialog(manager, "Open URL", back.width, back.height);
            // The text in one round, the key in the next: the picture shows what was typed.
            auto send = [&](bool keys) {
                for (const Message& m : c.input)
                    if ((m.type == MessageType::KeyDown) == keys)
                        dialog.MsgProc(m);
            };
            // Set again for each dialog: the rounds start from 0 and refer to this turn's send.
            OnRounds({[&](gfx::Device&) { send(false); },
                      [&](gfx::Device&) {
                          if (!shot)
                              Shoot("url-dialog.png");
                          shot = true;
                          send(true);
                      }});
            answers.push_back(dialog.Run());
        }
    });
    // Stops if a dialog gave no answer, before the answers are matched with cases by index.
    ASSERT_EQ(answers.size(), 4u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], cases[i].answer) << i;
}

} // namespace

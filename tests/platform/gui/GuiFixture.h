// A corner dialog and a panel-like dialog of every kind of control, run on the real framework
// through SDL's offscreen driver: synthesized SDL events are pushed one step a frame, and the
// events that reach the GUI callback are recorded as (event, id) pairs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/framework/Framework.h"
#include "platform/gfx/Device.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ResourceManager.h"

namespace guitest {

using Event = std::pair<unsigned, int>; // (event, control id)
using Events = std::vector<Event>;

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// Control IDs and places of the test dialogs (panel coordinates are window coordinates).
enum Id {
    // The callback records the id without its dialog, so an id must be unique across both dialogs.
    kCornerButton = 10,
    kShaderList = 110,
    kEmptyList = 111,
    kLanguage = 230,
    kChannel = 280,
    kPlayPause = 300,
    kLoop = 320,
    kVolume = 330,
    kSource = 350,
    kFeedback = 1110,
    kTicker = 1000,
};

// Must stay at one address while in use: the dialogs are given a pointer to it as callback context
// and one to its manager. The manager is declared first, so it is built before the dialogs and
// destroyed after them.
struct Dialogs {
    gui::ResourceManager manager;
    gui::Dialog corner;
    gui::Dialog panel;
    Events events;
    int rightButtonConsumed = 0;

    // Init comes before the Add calls, since a dialog without a manager adds no control. The order
    // of adding matters too: of two controls with one hotkey, the first added gets it, here
    // kLanguage over kSource and kChannel over kPlayPause.
    Dialogs() {
        corner.Init(&manager);
        panel.Init(&manager);
        corner.SetCallback(&Record, this);
        panel.SetCallback(&Record, this);
        // The corner dialog covers x 470 to 640 and y 0 to 170, over part of the panel, kLanguage
        // included. Its one button is at x 505 to 630 and y 10 to 32.
        corner.SetLocation(kWindowWidth - 170, 0);
        corner.SetSize(170, 170);
        panel.SetSize(kWindowWidth, kWindowHeight);
        corner.AddButton(kCornerButton, "Toggle Fullscreen", 35, 10, 125, 22, 'F');
        // Covers x 20 to 640 and y 50 to 350, so both lists and kLanguage share its area; clicks
        // there show that a static does not take them.
        panel.AddStatic(kFeedback, "Feedback of action.", 20, 50, 620, 300);
        gui::ListBox* list = panel.AddListBox(kShaderList, 20, 110, 300, 136);
        for (const char* name : {"Simple", "Cross fade", "Wipe", "Curtain", "Quad"}) {
            list->AddItem(name, list->GetSize());
        }
        panel.AddListBox(kEmptyList, 400, 200, 100, 50);
        gui::ComboBox* language = panel.AddComboBox(kLanguage, 480, 120, 128, 22, 'O');
        for (const char* name : {"Chinese", "Japanese", "English", "German", "French"}) {
            language->AddItem(name, language->GetNumItems());
        }
        language->SetDropHeight(100);
        // Comes after the items, as the index must exist. Several cases count their steps from
        // this entry.
        language->SetSelectedByIndex(2);
        gui::ComboBox* source = panel.AddComboBox(kSource, 434, 350, 180, 24, 'O');
        source->AddItem("Open File", 0);
        source->AddItem("Open URL", 1);
        panel.AddButton(kChannel, "ch 1", 20, 400, 40, 24, 'I');
        panel.AddButton(kPlayPause, "pause", 62, 400, 42, 24, 'I');
        panel.AddCheckBox(kLoop, "loop", 204, 400, 54, 20);
        // At 50 of 0 to 100 the thumb is in the middle, x 266 + 32 = 298.
        panel.AddSlider(kVolume, 266, 400, 64, 16, 0, 100, 50);
        panel.AddIMEEditBox(kTicker, "", 86, 440, 500, 38);
    }

    // Both dialogs call this with the same context, so their events end up in one list in the
    // order raised.
    static void Record(unsigned event, int id, gui::Control*, void* context) {
        static_cast<Dialogs*>(context)->events.emplace_back(event, id);
    }
};

// SDL events as the offscreen driver would deliver them.
inline void PushButton(Uint32 type, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    // SDL copies the event into its queue, so the local may go; nothing is handled until the
    // framework next reads the queue.
    SDL_PushEvent(&e);
}
inline void Press(int x, int y) {
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
}
inline void Release(int x, int y) {
    PushButton(SDL_MOUSEBUTTONUP, x, y);
}
inline void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
}
inline void RightClick(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_RIGHT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}
inline void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}
// Positive notches turn the wheel away from the user, which steps a combo box back; negative ones
// scroll a list down.
inline void Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    SDL_PushEvent(&e);
}
// sym is what the layout gives and place the physical key, so the two can disagree, as on a
// Cyrillic layout. One call sends both the press and the release.
inline void Key(SDL_Keycode sym, SDL_Scancode place, Uint16 mod = KMOD_NONE, bool repeat = false) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = place;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
}
inline void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Cuts text longer than 31 bytes, the event's buffer being 32 with the terminator.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}
inline void Compose(const char* utf8, int cursor) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    e.edit.start = cursor;
    SDL_PushEvent(&e);
}

// A composition too long for the event's own buffer: SDL hands it over in text of its own, which
// the framework frees.
inline void ComposeLong(const char* utf8, int cursor) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    // A heap copy from SDL's allocator, as the receiver frees it; a caller's literal must not be
    // freed.
    e.editExt.text = SDL_strdup(utf8);
    e.editExt.start = cursor;
    SDL_PushEvent(&e);
}

using Step = std::function<void(Dialogs&)>;

// Runs the framework headless: one step a frame (its events are handled before the next frame),
// every frame drawing both dialogs over a grey picture. Returns false when the framework failed.
inline bool RunSteps(Dialogs& d, const std::vector<Step>& steps) {
    namespace fw = framework;
    fw::Options options;
    options.headless = true;
    options.windowed = true;
    // Two frames beyond the steps, so that events pushed by the last step are handled and drawn
    // before the loop stops. Three steps make five frames.
    options.frames = static_cast<long>(steps.size()) + 2;
    std::size_t next = 0;
    fw::SetCallbackDeviceCreated([&](gfx::Device& device, const fw::BackBufferDesc&) {
        return d.manager.OnCreateDevice(device);
    });
    fw::SetCallbackDeviceReset(
        [&](gfx::Device&, const fw::BackBufferDesc&) { return d.manager.OnResetDevice(); });
    fw::SetCallbackDeviceLost([&] { d.manager.OnLostDevice(); });
    fw::SetCallbackDeviceDestroyed([&] { d.manager.OnDestroyDevice(); });
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        if (next < steps.size()) {
            steps[next++](d);
        }
    });
    fw::SetCallbackFrameRender([&](gfx::Device& device, double, float elapsed) {
        device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF808080u, 1.0f, 0);
        device.BeginScene();
        EXPECT_EQ(d.corner.OnRender(elapsed), S_OK);
        EXPECT_EQ(d.panel.OnRender(elapsed), S_OK);
        device.EndScene();
    });
    fw::SetCallbackMsgProc([&](const fw::Message& m, bool& noFurtherProcessing) {
        // The order decides who gets a message: || stops at the first that consumes it, so the
        // corner dialog goes before the panel.
        noFurtherProcessing = d.manager.MsgProc(m) || d.corner.MsgProc(m) || d.panel.MsgProc(m);
        if (noFurtherProcessing &&
            (m.type == fw::MessageType::RButtonDown || m.type == fw::MessageType::RButtonUp)) {
            ++d.rightButtonConsumed;
        }
    });
    bool ok = SUCCEEDED(fw::Init(options)) && SUCCEEDED(fw::CreateWindow("gui test", 0, 0)) &&
              SUCCEEDED(fw::CreateDevice(0, true, kWindowWidth, kWindowHeight, nullptr, nullptr));
    const int exitCode = fw::MainLoop();
    // The frame callback refers to next, which ends with this call, so it is taken off before
    // returning.
    fw::SetCallbackFrameMove(nullptr);
    fw::SetCallbackFrameRender(nullptr);
    fw::SetCallbackMsgProc(nullptr);
    // Also false when the loop ended before the last step ran.
    return ok && exitCode == 0 && next == steps.size();
}

} // namespace guitest

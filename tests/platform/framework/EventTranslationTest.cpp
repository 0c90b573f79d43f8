// SDL events become the window messages the callbacks were written against.
#include "platform/framework/EventTranslation.h"

#include <gtest/gtest.h>

using namespace framework;

// Checks the two steps between SDL input and the framework's messages: VirtualKeyFromSdl maps a
// key code to a virtual key, with 0 for none, and TranslateEvent fills a Message and returns true,
// or returns false when the event makes no message. Events are built by hand from zeroed
// structures, so no window or event queue is needed and a field that a test does not set is zero.
TEST(EventTranslation, VirtualKeyCodes) {
    struct Row {
        SDL_Keycode sdl;
        std::uint32_t vk;
    };
    // SDL names letters by their lower-case character while virtual keys use the upper-case one,
    // so SDLK_i (105) must become 73. Function keys count up from 112, which puts F11 at 112 + 10
    // = 122. Both Enter keys share 13, but the keypad digits have codes of their own, 0x60 to
    // 0x69.
    const Row rows[] = {
        {SDLK_F1, 112},
        {SDLK_F2, 113},
        {SDLK_F3, 114},
        {SDLK_F4, 115},
        {SDLK_F11, 122},
        {SDLK_i, 73},
        {SDLK_n, 78},
        {SDLK_o, 79},
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_ESCAPE, 27},
        {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13},
        {SDLK_SPACE, 32},
        {SDLK_LEFT, 37},
        {SDLK_DOWN, 40},
        {SDLK_KP_0, 0x60},
        {SDLK_KP_9, 0x69},
        {SDLK_DELETE, 0x2E},
        {SDLK_LALT, 0x12},
        // keys without a code
        {SDLK_F13, 0},
        {SDLK_MUTE, 0},
        {SDLK_UNKNOWN, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VirtualKeyFromSdl(r.sdl), r.vk) << SDL_GetKeyName(r.sdl);
}

TEST(EventTranslation, KeysCarryModifiersAndRepeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    // Only the left Alt bit is set, so altDown must come from that side alone and ctrlDown must
    // stay false.
    e.key.keysym.mod = KMOD_LALT;
    e.key.repeat = 1;
    Message m;
    ASSERT_TRUE(TranslateEvent(e, m));
    EXPECT_EQ(m.type, MessageType::KeyDown);
    EXPECT_EQ(m.key, vk::Return);
    EXPECT_TRUE(m.altDown);
    EXPECT_FALSE(m.ctrlDown);
    EXPECT_TRUE(m.repeat);

    e.type = SDL_KEYUP;
    // The scancode is still zero, so neither the key nor its place yields a code. A key without a
    // code of its own is still a message if its place has one, as the Cyrillic row further down
    // shows.
    e.key.keysym.sym = SDLK_MUTE;
    EXPECT_FALSE(TranslateEvent(e, m)) << "a key without a code is no message";
}

TEST(EventTranslation, WindowAndMouseEvents) {
    struct Row {
        SDL_Event event;
        bool isMessage;
        MessageType type;
        int x, y;
    };
    // SDL uses the same two data fields for a position or a size, depending on the window event;
    // both end up in x and y.
    auto window = [](Uint8 what, int a, int b) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    };
    // The click count is what separates a double click from a plain press: the same left button
    // gives LButtonDown for 1 and LButtonDblClk for 2.
    auto button = [](Uint32 type, Uint8 which, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Translation makes no message of a quit event, although the main loop is expected to send one
    // Close message for it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // In rows marked false the type and position are only fillers, since the loop skips them.
    const Row rows[] = {
        {window(SDL_WINDOWEVENT_MOVED, 10, 20), true, MessageType::Move, 10, 20},
        {window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), true, MessageType::Size, 800, 600},
        {window(SDL_WINDOWEVENT_CLOSE, 0, 0), true, MessageType::Close, 0, 0},
        {window(SDL_WINDOWEVENT_EXPOSED, 0, 0), false, MessageType::Close, 0, 0},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 5, 6), true, MessageType::RButtonUp, 5, 6},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 7, 8), true, MessageType::LButtonDown, 7,
         8},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 7, 8), true, MessageType::LButtonDblClk, 7,
         8},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 1, 7, 8), false, MessageType::Close, 0, 0},
        {quit, false, MessageType::Close, 0, 0},
    };
    for (const auto& r : rows) {
        Message m;
        ASSERT_EQ(TranslateEvent(r.event, m), r.isMessage) << r.event.type;
        if (!r.isMessage)
            continue;
        EXPECT_EQ(m.type, r.type);
        EXPECT_EQ(m.x, r.x);
        EXPECT_EQ(m.y, r.y);
    }
}

TEST(EventTranslation, TextInputIsACharMessageWithItsBytes) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // One character of three UTF-8 bytes, which must arrive as the same three bytes and not be
    // split or converted.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xe4\xb8\xad");
    Message m;
    ASSERT_TRUE(TranslateEvent(e, m));
    EXPECT_EQ(m.type, MessageType::Char);
    EXPECT_EQ(m.text, "\xe4\xb8\xad");
}

TEST(EventTranslation, CompositionIsAMessageWithItsTextCursorAndSelection) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "zhong");
    // The cursor position travels in x and the length of the selection in y.
    e.edit.start = 3;
    e.edit.length = 2;
    Message m;
    ASSERT_TRUE(TranslateEvent(e, m));
    EXPECT_EQ(m.type, MessageType::ImeComposition);
    EXPECT_EQ(m.text, "zhong");
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 2);

    // A composition longer than the event's buffer comes in text of its own.
    char longText[] = "\xe4\xb8\xad\xe5\x8d\x8e\xe4\xba\xba\xe6\xb0\x91\xe5\x85\xb1\xe5\x92\x8c"
                      "\xe5\x9b\xbd\xe4\xb8\xad\xe5\xa4\xae\xe4\xba\xba\xe6\xb0\x91";
    // The text is 11 characters of 3 bytes, so 33 bytes without its terminator, more than the 32
    // that SDL's ordinary editing event holds.
    SDL_Event ext{};
    ext.type = SDL_TEXTEDITING_EXT;
    // The event only points at this local array, so translation must read the text without freeing
    // it.
    ext.editExt.text = longText;
    ext.editExt.start = 12;
    ASSERT_TRUE(TranslateEvent(ext, m));
    EXPECT_EQ(m.type, MessageType::ImeComposition);
    EXPECT_EQ(m.text, longText);
    EXPECT_EQ(m.x, 12);
}

TEST(EventTranslation, LetterKeysCarryTheirPlaceOnTheKeyboard) {
    struct Row {
        SDL_Keycode sym;
        SDL_Scancode place;
        std::uint32_t key, scanKey;
    };
    // The key follows the active layout and scanKey the physical place, named as on a US keyboard.
    // That lets a shortcut work by place when the layout types no Latin letter: the Cyrillic row
    // has key 0 but scanKey 'I'. The function key expects no scanKey.
    const Row rows[] = {
        {SDLK_i, SDL_SCANCODE_I, 'I', 'I'},
        {SDLK_a, SDL_SCANCODE_Q, 'A', 'Q'}, // French layout: A where US has Q
        {0x0448, SDL_SCANCODE_I, 0, 'I'},   // Russian layout: a Cyrillic letter
        {SDLK_7, SDL_SCANCODE_7, '7', '7'},
        {SDLK_F1, SDL_SCANCODE_F1, vk::F1, 0},
    };
    for (const Row& r : rows) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = r.sym;
        e.key.keysym.scancode = r.place;
        Message m;
        // This must hold for the row whose key is 0 as well, because its place still identifies
        // it.
        ASSERT_TRUE(TranslateEvent(e, m)) << r.sym;
        EXPECT_EQ(m.key, r.key) << r.sym;
        EXPECT_EQ(m.scanKey, r.scanKey) << r.sym;
    }
}

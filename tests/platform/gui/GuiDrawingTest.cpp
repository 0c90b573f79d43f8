// What the controls look like: a sheet of every kind of control in every state over a picture
// that is light on the left and dark on the right (written as a PNG to look at), pixel probes for
// the focus and pressed states against the elements' own colours, and a Chinese and a Latin
// label drawn inside their rectangles.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/DefaultElements.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ResourceManager.h"
#include "support/GlTestContext.h"

namespace {

using namespace gui;
using framework::Message;
using framework::MessageType;

constexpr int kTileWidth = 230;
constexpr int kTileHeight = 160;
constexpr int kCaptionHeight = 24; // the sheet's tiles: a caption above the control
constexpr Color kLight = 0xFFE8E4D8u;
constexpr Color kDark = 0xFF1C2430u;

// Both enums index the name tables below, so a new enumerator needs a name at the same position
// there.
enum class Kind { Static, Button, CheckBox, Slider, ListBox, ComboBox, OpenComboBox, EditBox, Ime };
enum class Look { Normal, MouseOver, Focus, Pressed, Disabled };

const char* KindName(Kind k) {
    static const char* names[] = {"static",    "button",     "check box", "slider",      "list box",
                                  "combo box", "combo open", "edit box",  "IME edit box"};
    return names[static_cast<int>(k)];
}
const char* LookName(Look l) {
    static const char* names[] = {"normal", "mouse over", "focus", "pressed", "disabled"};
    return names[static_cast<int>(l)];
}

// The position is in window pixels, not relative to the dialog, so callers add the dialog's own
// offset.
Message Mouse(MessageType type, int x, int y) {
    Message m;
    m.type = type;
    m.x = x;
    m.y = y;
    return m;
}

// One control of the kind on its dialog; returns the point to hover and press.
Control* AddSample(Dialog& d, Kind kind, int& px, int& py) {
    // The point is relative to the dialog and lies inside the controls placed at (10, 10). Kinds
    // that need another spot change it below.
    px = 60;
    py = 22;
    switch (kind) {
    case Kind::Static:
        return d.AddStatic(1, "Label \xe4\xb8\xad\xe6\x96\x87 text", 10, 10, 210, 24);
    case Kind::Button:
        return d.AddButton(1, "Button", 10, 10, 120, 26);
    case Kind::CheckBox:
        return d.AddCheckBox(1, "Check box", 10, 10, 140, 22, true);
    case Kind::Slider: {
        // The value 60 of 0 to 100 puts the thumb at 16 + 190 * 6 / 10 = 130, so a press there
        // lands on the thumb and not on the bare track.
        px = 16 + 190 * 6 / 10;
        return d.AddSlider(1, 16, 14, 190, 18, 0, 100, 60);
    }
    case Kind::ListBox: {
        ListBox* list = d.AddListBox(1, 10, 6, 210, 100);
        for (const char* item : {"Simple", "Cross fade", "Wipe left", "Curtain", "Quad screen",
                                 "Picture in picture", "Green key", "Blue key"}) {
            // The size before the call is the new item's index, so each item carries its own
            // position as its data.
            list->AddItem(item, list->GetSize());
        }
        list->SelectItem(2);
        py = 30;
        return list;
    }
    case Kind::ComboBox:
    case Kind::OpenComboBox: {
        ComboBox* combo = d.AddComboBox(1, 10, 6, 180, 24);
        for (const char* item : {"Chinese", "\xe4\xb8\xad\xe6\x96\x87", "English", "Deutsch",
                                 "Fran\xc3\xa7"
                                 "ais",
                                 "Espa\xc3\xb1ol", "Italiano"}) {
            combo->AddItem(item, combo->GetNumItems());
        }
        combo->SetSelectedByIndex(2);
        // The combo box ends at y 30, so a list 100 high below it ends at 130, or 154 with the
        // caption above it, which still fits a tile of 160.
        combo->SetDropHeight(100);
        py = 18;
        return combo;
    }
    case Kind::EditBox:
    case Kind::Ime: {
        EditBox* edit = kind == Kind::Ime
                            ? d.AddIMEEditBox(1, "Ticker \xe4\xb8\xad", 10, 10, 210, 40)
                            : d.AddEditBox(1, "Welcome to the shop", 10, 10, 210, 40);
        py = 30;
        return edit;
    }
    }
    return nullptr;
}

// Brings a control into a look mostly by sending the messages a user would cause. The point is in
// window pixels. The control must already be on the dialog, as the messages go through it.
void SetLook(Dialog& d, Control* c, Kind kind, Look look, int px, int py) {
    // A full click opens the list, then the pointer moves 24 + 48 = 72 pixels down from the
    // pressed point, over the open rows. The requested look is applied after that.
    if (kind == Kind::OpenComboBox) {
        d.MsgProc(Mouse(MessageType::LButtonDown, px, py));
        d.MsgProc(Mouse(MessageType::LButtonUp, px, py));
        d.MsgProc(Mouse(MessageType::MouseMove, px, py + 24 + 16 * 3));
    }
    switch (look) {
    case Look::Normal:
        break;
    case Look::MouseOver:
        d.MsgProc(Mouse(MessageType::MouseMove, px, py));
        break;
    case Look::Focus:
        // Focus is requested directly, since a click would bring the pressed or hovered look along
        // with it.
        d.RequestFocus(c);
        break;
    case Look::Pressed:
        d.MsgProc(Mouse(MessageType::MouseMove, px, py));
        // No button-up follows, so the control is still held down when it is drawn.
        d.MsgProc(Mouse(MessageType::LButtonDown, px, py));
        break;
    case Look::Disabled:
        c->SetEnabled(false);
        break;
    }
    // A focused edit box shows more than its border, so these keys add a selection or a
    // composition to the picture. They come after the focus request because the dialog has to know
    // which control they are for.
    if (look == Look::Focus && (kind == Kind::EditBox || kind == Kind::Ime)) {
        Message home;
        home.type = MessageType::KeyDown;
        home.key = framework::vk::Home;
        home.shiftDown = true;
        d.MsgProc(home); // the whole text selected, caret at the start
        if (kind == Kind::Ime) {
            Message end;
            end.type = MessageType::KeyDown;
            // End without Shift drops the selection and moves the caret behind the text, so the
            // composition appears after it and not in place of it.
            end.key = framework::vk::End;
            d.MsgProc(end);
            Message compose;
            compose.type = MessageType::ImeComposition;
            compose.text = "zh\xc5\x8dng";
            compose.x = 2;
            d.MsgProc(compose);
        }
    }
}

// The dialogs of a test share one manager, which has its device before they are made. The context
// is declared before the manager and so outlives it, and TearDown takes the manager's device away
// in the order lost, then destroyed.
class GuiDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        ASSERT_EQ(manager.OnCreateDevice(gl.device()), S_OK);
        ASSERT_EQ(manager.OnResetDevice(), S_OK);
    }
    void TearDown() override {
        manager.OnLostDevice();
        manager.OnDestroyDevice();
    }

    // The dialog over a background of the given colours (left, right), read back.
    std::vector<std::uint32_t> Draw(Dialog& dialog, Color left, Color right,
                                    Dialog* caption = nullptr) {
        gfx::Device& device = gl.device();
        EXPECT_EQ(device.BeginScene(), S_OK);
        // The whole target takes the left colour, then a rectangle from x 115 covers the right
        // half. That batch must be ended before a dialog draws, since a sprite refuses a second
        // Begin while one is open.
        device.Clear(gfx::CLEAR_TARGET, left, 1.0f, 0);
        gfx::TextSprite* sprite = manager.GetSprite();
        sprite->Begin(gfx::SPRITE_ALPHABLEND);
        sprite->AddRect({kTileWidth / 2, 0, kTileWidth, kTileHeight}, right);
        sprite->End();
        // The caption is drawn before the dialog, so the control under test ends up on top
        // wherever the two meet.
        if (caption != nullptr) {
            EXPECT_EQ(caption->OnRender(0.1f), S_OK);
        }
        EXPECT_EQ(dialog.OnRender(0.1f), S_OK);
        EXPECT_EQ(device.EndScene(), S_OK);
        gfx::Surface* backBuffer = nullptr;
        device.GetBackBuffer(&backBuffer);
        return gl.Read(backBuffer);
    }

    GlTestContext gl{kTileWidth, kTileHeight};
    ResourceManager manager;
};

// Source over destination, as the sprite blends.
std::uint32_t Blend(Color src, Color dst) {
    // Each channel is source * a + destination * (1 - a). White with alpha 0x80 over 0x60 gives
    // 255 * 0.502 + 96 * 0.498, about 176 (0xB0). The result holds no alpha.
    const double a = (src >> 24) / 255.0;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double s = (src >> shift & 0xFFu), t = (dst >> shift & 0xFFu);
        out |= static_cast<std::uint32_t>(std::lround(s * a + t * (1 - a))) << shift;
    }
    return out;
}

// Allows a difference of 2 in each colour channel, because the drawn blend may round differently
// from the one computed here. Alpha is ignored. The channels are made signed before subtracting,
// as an unsigned difference below zero would wrap to a huge number.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)) >
            2) {
            return false;
        }
    }
    return true;
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFFu);
    return text;
}

TEST_F(GuiDrawing, EveryControlInEveryStateMakesASheet) {
    const Kind kinds[] = {Kind::Static,       Kind::Button,  Kind::CheckBox,
                          Kind::Slider,       Kind::ListBox, Kind::ComboBox,
                          Kind::OpenComboBox, Kind::EditBox, Kind::Ime};
    const Look looks[] = {Look::Normal, Look::MouseOver, Look::Focus, Look::Pressed,
                          Look::Disabled};
    const int columns = static_cast<int>(std::size(looks));
    const int rows = static_cast<int>(std::size(kinds));
    // Five looks by nine kinds make a sheet of 1150 by 1440 pixels, one kind to a row and one look
    // to a column.
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(columns * kTileWidth) * rows *
                                     kTileHeight);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each tile gets new dialogs, so focus, a held button or an open list cannot carry
            // over from the tile before.
            Dialog caption;
            caption.Init(&manager);
            const std::string text = std::string(KindName(kinds[r])) + ": " + LookName(looks[c]);
            caption.AddStatic(2, text, 4, 2, kTileWidth - 8, kCaptionHeight - 4);
            Dialog dialog;
            dialog.Init(&manager);
            dialog.SetLocation(0, kCaptionHeight);
            int px = 0, py = 0;
            Control* control = AddSample(dialog, kinds[r], px, py);
            ASSERT_NE(control, nullptr);
            // The dialog was moved down by the caption's height, so the point returned by
            // AddSample has to move by the same amount to hit the control.
            SetLook(dialog, control, kinds[r], looks[c], px, py + kCaptionHeight);
            const auto tile = Draw(dialog, kLight, kDark, &caption);
            ASSERT_EQ(tile.size(), static_cast<std::size_t>(kTileWidth * kTileHeight));
            for (int y = 0; y < kTileHeight; ++y) {
                // Copies one tile row to its place in the sheet. For r 1, c 2 and y 0 the copy
                // starts at 160 * 1150 + 2 * 230 = 184460.
                std::copy_n(tile.begin() + y * kTileWidth, kTileWidth,
                            sheet.begin() + (static_cast<std::size_t>(r * kTileHeight + y) *
                                                 columns * kTileWidth +
                                             c * kTileWidth));
            }
            // Something of the control is drawn in every state (the caption aside).
            int differing = 0;
            for (int y = kCaptionHeight; y < kTileHeight; ++y) {
                for (int x = 0; x < kTileWidth; ++x) {
                    const std::uint32_t p = tile[static_cast<std::size_t>(y * kTileWidth + x)];
                    // Each pixel is compared with the background colour of its own half, which
                    // changes at x 115 as in Draw. The result of the comparison adds 0 or 1.
                    differing +=
                        (p & 0xFFFFFFu) != ((x < kTileWidth / 2 ? kLight : kDark) & 0xFFFFFFu);
                }
            }
            EXPECT_GT(differing, 100) << text;
        }
    }
    // libpng's simplified writer needs the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(columns * kTileWidth);
    image.height = static_cast<png_uint_32>(rows * kTileHeight);
    // A pixel is the number 0xAARRGGBB, which a little-endian machine stores as the bytes blue,
    // green, red, alpha. The zero stride in the call below means rows follow each other without
    // padding.
    image.format = PNG_FORMAT_BGRA;
    ASSERT_TRUE(png_image_write_to_file(&image, LUMIVEX_GUI_SHEET, 0, sheet.data(), 0, nullptr))
        << LUMIVEX_GUI_SHEET;
}

TEST_F(GuiDrawing, FocusAndPressedStatesShowInTheirElementsColours) {
    constexpr Color kGrey = 0xFF606060u;
    struct Probe {
        Kind kind;
        Look look;
        int x, y;    // a pixel of the control
        int element; // whose colour it shows
        ControlState state;
    };
    // Button (10,10,120,26): its ring is 2 pixels wide when focused or pressed, its face inside.
    // Check box (10,10,140,22): the box from (13,13) to (29,29), its mark inside. Slider (16,14,
    // 190,18): the thumb at x 130, its focus frame 2..4 pixels outside. List (10,6,210,100).
    const Probe probes[] = {
        {Kind::Button, Look::Focus, 11, 20, 1, STATE_FOCUS},
        {Kind::Button, Look::Focus, 14, 14, 0, STATE_FOCUS},
        {Kind::Button, Look::Pressed, 11, 20, 1, STATE_PRESSED},
        {Kind::Button, Look::Pressed, 14, 14, 0, STATE_PRESSED},
        {Kind::Button, Look::Disabled, 14, 14, 0, STATE_DISABLED},
        {Kind::CheckBox, Look::Pressed, 15, 15, 0, STATE_PRESSED},
        {Kind::CheckBox, Look::Focus, 13, 20, 2, STATE_FOCUS},
        {Kind::Slider, Look::Focus, 125, 13, 3, STATE_FOCUS},
        {Kind::Slider, Look::Pressed, 130, 16, 1, STATE_PRESSED},
        {Kind::ListBox, Look::Focus, 11, 50, 2, STATE_FOCUS},
        {Kind::EditBox, Look::Focus, 11, 30, 4, STATE_FOCUS},
    };
    for (const Probe& p : probes) {
        Dialog dialog;
        dialog.Init(&manager);
        int px = 0, py = 0;
        Control* control = AddSample(dialog, p.kind, px, py);
        // This dialog stays at the origin with no caption, so the point is passed on without an
        // offset.
        SetLook(dialog, control, p.kind, p.look, px, py);
        // Both halves get the same grey, so the expected blend does not depend on where a point
        // lies. One frame of 0.1 seconds is drawn, so the state's colour has to show at once and
        // not fade in slowly.
        const auto pixels = Draw(dialog, kGrey, kGrey);
        const Element* element = control->GetElement(p.element);
        ASSERT_NE(element, nullptr);
        // The colour is read from the control's own element, so restyling a control does not break
        // this test as long as its shape stays the same.
        const std::uint32_t expected = Blend(element->textureColor[p.state], kGrey);
        const std::uint32_t seen = pixels[static_cast<std::size_t>(p.y * kTileWidth + p.x)];
        EXPECT_TRUE(Near(seen, expected))
            << KindName(p.kind) << " " << LookName(p.look) << " at " << p.x << "," << p.y << ": "
            << Hex(seen) << " instead of " << Hex(expected);
    }
    // Focus and press are told apart from the normal look by the accent.
    EXPECT_NE(Blend(look::kAccent, kGrey), Blend(look::kFrame, kGrey));
    // Compared after blending, because two colours that differ in alpha could still look the same
    // over the background.
    EXPECT_NE(Blend(look::kFacePressed, kGrey), Blend(look::kFace, kGrey));
}

TEST_F(GuiDrawing, ChineseAndLatinLabelsAreDrawnInsideTheirRectangles) {
    struct Label {
        const char* text;
        Rect rect;
    };
    const Label labels[] = {{"\xe4\xb8\xad\xe6\x96\x87\xe6\xa0\x87\xe7\xad\xbe", {30, 20, 200, 50}},
                            {"Latin label", {30, 70, 200, 100}}};
    // On black, any lit pixel belongs to the label, so one outside the rectangle is a clear
    // failure.
    constexpr Color kBlack = 0xFF000000u;
    for (const Label& label : labels) {
        Dialog dialog;
        dialog.Init(&manager);
        const Rect& r = label.rect;
        // The rectangle holds edges while AddStatic takes a size: {30, 20, 200, 50} becomes 170 by
        // 30 at (30, 20).
        Static* text = dialog.AddStatic(1, label.text, r.left, r.top, r.Width(), r.Height());
        text->SetTextColor(0xFFFFFF00u);
        const auto pixels = Draw(dialog, kBlack, kBlack);
        // Starts inside out, so the first lit pixel sets all four edges.
        Rect lit{kTileWidth, kTileHeight, 0, 0};
        int yellow = 0;
        for (int y = 0; y < kTileHeight; ++y) {
            for (int x = 0; x < kTileWidth; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y * kTileWidth + x)];
                if ((p & 0xFFFFFFu) == 0) {
                    continue;
                }
                EXPECT_TRUE(r.Contains(x, y)) << label.text << " lit at " << x << "," << y;
                lit = {std::min(lit.left, x), std::min(lit.top, y), std::max(lit.right, x + 1),
                       std::max(lit.bottom, y + 1)};
                // Counts pixels with little blue and strong red, which dim glyph edges do not
                // reach, so enough of the text must show in nearly its full colour.
                yellow += (p & 0xFFu) < 0x40u && (p >> 16 & 0xFFu) > 0xC0u;
            }
        }
        EXPECT_GT(yellow, 20) << label.text;
        // More than 40 pixels across means that several characters were drawn, not just one.
        EXPECT_GT(lit.Width(), 40) << label.text;
        // Centred, as a static's text is by default.
        EXPECT_NEAR(lit.left - r.left, r.right - lit.right, 3) << label.text;
        // The vertical margins may differ by one pixel more than the horizontal ones, since the
        // ink does not fill the line's height evenly.
        EXPECT_NEAR(lit.top - r.top, r.bottom - lit.bottom, 4) << label.text;
    }
}

TEST_F(GuiDrawing, ALostAndResetDeviceDrawsTheSamePicture) {
    Dialog dialog;
    dialog.Init(&manager);
    dialog.AddButton(1, "Button \xe4\xb8\xad", 10, 10, 120, 26);
    dialog.AddCheckBox(2, "Check box", 10, 50, 140, 22, true);
    const auto before = Draw(dialog, kLight, kDark);
    manager.OnLostDevice();
    // A second loss before a reset has to be accepted without harm.
    manager.OnLostDevice();
    // Called outside a scene, since the render has to be refused before it draws anything.
    EXPECT_EQ(dialog.OnRender(0), E_UNEXPECTED) << "lost: nothing to draw with";
    ASSERT_EQ(manager.OnResetDevice(), S_OK);
    // The comparison is exact over all 230 * 160 pixels, so glyphs and textures rebuilt after the
    // reset must come out identical. The dialog itself is kept, which shows that its controls
    // survive a lost device.
    EXPECT_EQ(Draw(dialog, kLight, kDark), before);
}

} // namespace

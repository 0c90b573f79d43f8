// The interface languages: the text table, the buttons relabelled for a language, every label of
// every language drawn with a real glyph by the panel's font (never the missing-glyph box), and a
// label wider than its button kept inside it, centred.
#include "PanelFixture.h"

#include <algorithm>
#include <set>

#include "panel/Texts.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"
#include "platform/gfx/Utf8.h"
#include "support/GlTestContext.h"

namespace {

using namespace paneltest;

// Counts code points, not bytes: an accented letter of two bytes counts once. The loop header
// advances only the count, since NextCodePoint itself moves the position on.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        gfx::NextCodePoint(text, &at);
    return count;
}

TEST(LocalText, TableHoldsTheTextsOfEveryLanguage) {
    // The entries stand in the order of the term numbers, from 0 to kTermMute inclusive. A term
    // added in that range needs its text here too, or the loop below reads the wrong entry.
    const char* same[] = {"play",      "pause",    "stop", "next", "play all",
                          "pause all", "stop all", "loop", "mute"};
    for (int term = 0; term <= kTermMute; ++term)
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_STREQ(g_LocalText[term][language], same[term]) << term << " " << language;
    EXPECT_STREQ(LocalText(kTermToggleFullScreen, 4), "Voller Schirm");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "e" of "er" would become part of \x9f.
    EXPECT_STREQ(LocalText(kTermSaveProfile, 4), "Au\xc3\x9f"
                                                 "er QPF (F11)");
    EXPECT_STREQ(LocalText(kTermHelp, 4), "Hilfe (F1)");
    EXPECT_STREQ(LocalText(kTermFile, 2), "File");
    EXPECT_STREQ(LocalText(kTermToggleFullScreen, 7), "\xec\xa0\x84\xed\x99\x94\xeb\xa9\xb4");
    EXPECT_STREQ(LocalText(kTermHelp, 6), "\xe3\x80\x8c\xe5\x8a\xa9\xe3\x81\x91\xe3\x80\x8d(F1)");
    for (int language = 0; language < kLanguageCount; ++language) {
        // Language 6 is the exception because its text closes with a bracket character directly
        // before "(F1)", without a space.
        const std::string help = LocalText(kTermHelp, language);
        EXPECT_EQ(help.ends_with(" (F1)"), language != 6) << help;
    }
    // The length is taken in characters, as accented letters would make the byte count larger than
    // what is shown.
    EXPECT_EQ(Characters(LocalText(kTermSaveProfile, 8)), 22u);
    // The longest entry: Portuguese term 11.
    for (int term = 0; term < kTermCount; ++term)
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_LE(Characters(g_LocalText[term][language]), 22u);
    // Outside the table: English, and nothing for an unknown term.
    EXPECT_STREQ(LocalText(kTermSaveProfile, 10), "Save QPF (F11)");
    EXPECT_STREQ(LocalText(kTermSaveProfile, -1), "Save QPF (F11)");
    EXPECT_STREQ(LocalText(13, 2), "");
}

TEST_F(PanelTest, ALanguageRelabelsTheLocalizedButtonsOnly) {
    // The row has to change before Build, which takes the language from the profile. That is why
    // this test uses the plain fixture and builds for itself.
    g_Database.Execute("UPDATE tb_language SET selection = 3");
    Build();
    EXPECT_EQ(TextOf(IDC_TOGGLEFULLSCREEN), "Plein \xc3\xa9"
                                            "cran");
    EXPECT_EQ(TextOf(IDC_HELP), "Aide (F1)");
    // Assigning the global changes no label; the refresh call does that.
    g_nLanguage = 4;
    RefreshLocalizedButtons();
    EXPECT_EQ(TextOf(IDC_TOGGLEFULLSCREEN), "Voller Schirm");
    EXPECT_EQ(TextOf(IDC_SAVEPROFILE), "Au\xc3\x9f"
                                       "er QPF (F11)");
    EXPECT_EQ(TextOf(IDC_HELP), "Hilfe (F1)");
    EXPECT_EQ(TextOf(IDC_PLAYPAUSE), "pause");
    // The button names what a press would do next, so state 2 gives "play". Entry 0 counts here
    // because channel 0 is the current one after the start.
    g_pVideoEngine->playState[0] = 2;
    RefreshPlayPauseButton();
    EXPECT_EQ(TextOf(IDC_PLAYPAUSE), "play");
    g_pVideoEngine->playState[0] = 7;
    RefreshPlayPauseButton();
    EXPECT_EQ(TextOf(IDC_PLAYPAUSE), "play") << "an unknown state leaves the text";
}

constexpr int kWidth = 800;
constexpr int kHeight = 480;

// The panel's dialogs on a real device, as the device callbacks give it to them.
class PanelDrawingTest : public PanelTest {
protected:
    // The context was already constructed with the fixture, so only its result is checked here. A
    // fatal failure in SetUp keeps the test's body from running, while TearDown still follows.
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << gl_.error();
    }
    // The resources go first, lost before destroyed, while the context is still alive. The manager
    // is global, so its language is reset too, or the next test would begin with this one's font
    // choice.
    void TearDown() override {
        g_DialogResourceManager.OnLostDevice();
        g_DialogResourceManager.OnDestroyDevice();
        g_DialogResourceManager.SetLanguage("");
        PanelTest::TearDown();
    }
    // Creation comes before the reset, mirrored by lost and destroyed at the end. A failure here
    // ends this function only, not the calling test.
    void StartDevice() {
        ASSERT_EQ(g_DialogResourceManager.OnCreateDevice(gl_.device()), S_OK);
        ASSERT_EQ(g_DialogResourceManager.OnResetDevice(), S_OK);
    }
    // The pixels come row by row from the top, so the one at x, y is found at y * kWidth + x.
    std::vector<std::uint32_t> ReadBack() {
        gfx::Surface* back = nullptr;
        gl_.device().GetBackBuffer(&back);
        return gl_.Read(back);
    }
    // The background's colour bits are all zero, so after masking off the alpha any pixel that is
    // not zero was drawn.
    void Clear() {
        gl_.device().Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }

    // As a member it outlives TearDown, which still needs the device to release what was made on
    // it.
    GlTestContext gl_{kWidth, kHeight};
};

// 800 / 24 gives 33 whole columns and 480 / 24 gives 20 rows, so one picture has room for 660
// glyphs.
constexpr int kCell = 24;
constexpr int kColumns = kWidth / kCell;

// One cell's pixels, 0xRRGGBB each.
std::vector<std::uint32_t> CellPixels(const std::vector<std::uint32_t>& pixels, int cell) {
    std::vector<std::uint32_t> out;
    // Cells are numbered along the rows: cell 34 is column 1 of row 1, so its corner is at 24, 24.
    const int left = cell % kColumns * kCell, top = cell / kColumns * kCell;
    for (int y = top; y < top + kCell; ++y)
        for (int x = left; x < left + kCell; ++x)
            out.push_back(pixels[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFFu);
    return out;
}

TEST_F(PanelDrawingTest, EveryLabelOfEveryLanguageHasRealGlyphs) {
    Build();
    StartDevice();
    for (int language = 0; language < kLanguageCount; ++language) {
        // The language is set before the font is fetched, so that each pass tests the font meant
        // for its own labels.
        g_DialogResourceManager.SetLanguage(FontLanguage(language));
        gfx::Font* font = g_PanelDialog.GetFont(0);
        ASSERT_NE(font, nullptr);
        // The labels this language shows, and the ones every language shows in English.
        std::set<char32_t> codePoints;
        std::vector<std::string> labels = {
            "Feedback of action.", "shader list", "swap", "alpha", "time", "ticker", "ch 4"};
        for (int term = 0; term < kTermCount; ++term)
            labels.emplace_back(LocalText(term, language));
        // The set keeps each character once, however many labels share it. Spaces are left out
        // because they draw nothing and would fail the last check below.
        for (const std::string& label : labels)
            for (std::size_t at = 0; at < label.size();)
                if (const char32_t c = gfx::NextCodePoint(label, &at); c != U' ')
                    codePoints.insert(c);
        // Strictly less, because cell 0 belongs to the missing-glyph box: at most 659 characters
        // fit beside it.
        ASSERT_LT(codePoints.size(), static_cast<std::size_t>(kColumns * (kHeight / kCell)));

        // Cell 0: a code point no font has, so the missing-glyph box; then one a cell.
        Clear();
        ASSERT_EQ(gl_.device().BeginScene(), S_OK);
        gfx::TextSprite* sprite = g_DialogResourceManager.GetSprite();
        ASSERT_EQ(sprite->Begin(gfx::SPRITE_ALPHABLEND), S_OK);
        std::vector<char32_t> drawn = {U'\u0378'};
        drawn.insert(drawn.end(), codePoints.begin(), codePoints.end());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            std::string utf8;
            const char32_t c = drawn[i];
            // Turns the code point back into UTF-8 for DrawText. U+00E9 takes the middle branch
            // and gives C3 A9; U+C804 takes the last and gives EC A0 84. Three bytes reach up to
            // U+FFFF, which sets the range of characters the labels may use here.
            if (c < 0x80) {
                utf8 = static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
            } else {
                utf8 = {static_cast<char>(0xE0 | c >> 12),
                        static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
            }
            const int cell = static_cast<int>(i);
            // Each glyph gets the same offset within its cell, so two drawings of the same box
            // come out pixel for pixel equal. The offset also keeps the glyph off the cell's left
            // and top edges.
            font->DrawText(sprite, utf8, cell % kColumns * kCell + 4, cell / kColumns * kCell + 2,
                           0xFFFFFFFFu);
        }
        ASSERT_EQ(sprite->End(), S_OK);
        gl_.device().EndScene();
        const auto pixels = ReadBack();
        // CellPixels indexes without a check of its own, so the size is settled first.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
        const auto notdef = CellPixels(pixels, 0);
        // If the box were blank, the comparison below would prove nothing about missing glyphs.
        ASSERT_TRUE(std::any_of(notdef.begin(), notdef.end(), [](auto p) { return p != 0; }))
            << "the missing-glyph box is drawn";
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            const auto glyph = CellPixels(pixels, static_cast<int>(i));
            EXPECT_NE(glyph, notdef) << "language " << language << ": U+" << std::hex
                                     << static_cast<unsigned>(drawn[i]) << " has no glyph";
            // A blank cell also differs from the box and would pass the check above, so it needs
            // this one of its own.
            EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](auto p) { return p != 0; }))
                << "language " << language << ": U+" << std::hex << static_cast<unsigned>(drawn[i])
                << " draws nothing";
        }
    }
}

// All three colour channels must exceed 180, which picks out near-white text. A strong colour such
// as 0xFFFF00 does not count, since its lowest channel is 0.
bool Bright(std::uint32_t pixel) {
    return (pixel & 0xFFu) > 180 && (pixel >> 8 & 0xFFu) > 180 && (pixel >> 16 & 0xFFu) > 180;
}

TEST_F(PanelDrawingTest, LabelWiderThanItsButtonIsClippedAndCentred) {
    struct Row {
        int language;
        bool wider;
    };
    // Language 2 is the label that fits, so centring is tested without clipping as well. The other
    // four are wider than the button.
    for (const Row& row : {Row{2, false}, Row{3, true}, Row{8, true}, Row{6, true}, Row{7, true}}) {
        // Each pass starts from the profile again, so the row must be written before Build reads
        // it.
        g_Database.ExecuteFormat("UPDATE tb_language SET selection = %d", row.language);
        Build();
        StartDevice();
        LayoutPanel(kWidth, kHeight);
        const gui::Button* save = g_PanelDialog.GetButton(IDC_SAVEPROFILE);
        ASSERT_NE(save, nullptr);
        const int left = save->GetX(), right = left + save->GetWidth();
        const int top = save->GetY(), bottom = top + save->GetHeight();
        // Checks the row's own premise: if a font or button size changed, a label might no longer
        // be the wide or narrow case it stands for.
        EXPECT_EQ(g_PanelDialog.GetFont(0)->MeasureWidth(save->GetText()) > save->GetWidth(),
                  row.wider)
            << save->GetText();

        Clear();
        ASSERT_EQ(gl_.device().BeginScene(), S_OK);
        ASSERT_EQ(g_PanelDialog.OnRender(0.0f), S_OK);
        gl_.device().EndScene();
        const auto pixels = ReadBack();
        // These start values survive only if no bright pixel is found; then last is below first
        // and the assertion after the loop stops the test.
        int first = kWidth, last = -1, outside = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left - 12; x < std::min(kWidth, right + 12); ++x) {
                if (!Bright(pixels[static_cast<std::size_t>(y * kWidth + x)]))
                    continue;
                // The right edge is exclusive: a button at 100 with width 50 owns columns 100 to
                // 149. The scan reaches 12 pixels past both sides to catch text that spills over.
                if (x < left || x >= right)
                    ++outside;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        EXPECT_EQ(outside, 0) << save->GetText() << ": the label leaves its button";
        ASSERT_GE(last, first) << save->GetText() << ": no label drawn";
        // Centred: as much room (or cut) on either side, within a glyph's rounding.
        EXPECT_NEAR(first - left, right - 1 - last, 4)
            << save->GetText() << ": lit from " << first << " to " << last << " in " << left << ".."
            << right;
        if (row.wider) {
            // Only the left gap is tested; the right one follows from the centring check just
            // made.
            EXPECT_LE(first - left, 4) << save->GetText() << ": cut at both edges";
        }
        // The next pass builds everything anew, so this one is taken down first, device resources
        // before the panel and the engine. The null pointer makes the delete in TearDown harmless
        // after the last pass.
        g_DialogResourceManager.OnLostDevice();
        g_DialogResourceManager.OnDestroyDevice();
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
    }
}

} // namespace

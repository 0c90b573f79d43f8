// Tiles are composed one at a time into one composite target, read back and halved on the CPU
// into the sheet; the finished sheet is copied into a render target by the channel pass so the
// labels can be drawn over it with the player's text sprite, then read back once.
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "TestChannels.h"
#include "mixer/CompositionPass.h"
#include "mixer/MixerParameters.h"
#include "mixer/MixerPasses.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace {

constexpr gfx::Color kBackground = 0xFF1C1C1Cu;
// The contact sheet test compares this colour and the next one exactly, so a change here needs the
// same change there.
constexpr gfx::Color kMissingTile = 0xFF5A5A5Au;
constexpr gfx::Color kBrokenTile = 0xFF6A3030u;
// These three sizes set the grid. The test computes its probe points from the same numbers: with
// 320 x 180 tiles, 332 pixels across and 218 down from one tile to the next.
constexpr int kMargin = 12;
constexpr int kLabelHeight = 26;
constexpr int kTitleHeight = 48;

// Missing means the effect has no technique of that name; NotCompiled means it has one that could
// not be set. They get different fills and different texts on the sheet.
enum class TileState { Drawn, Missing, NotCompiled };

struct Layout {
    int tileWidth, tileHeight, columns, width, height;
    // Tiles run left to right, then down. With 8 columns of 320 x 180 tiles, tile 9 is in column 1
    // of row 1, at x = 12 + 332 = 344 and y = 48 + 218 = 266.
    int Left(int i) const { return kMargin + (i % columns) * (tileWidth + kMargin); }
    int Top(int i) const {
        return kTitleHeight + (i / columns) * (tileHeight + kLabelHeight + kMargin);
    }
};

Layout MakeLayout(const SheetOptions& options) {
    // A tile is half the channel size each way. PutHalved takes a composite row to be twice the
    // tile width, so the channel width must be even for its rows to line up.
    Layout l{options.channelWidth / 2, options.channelHeight / 2, options.columns, 0, 0};
    // Rounds up, so a part-filled last row gets its full height: 49 techniques in 8 columns would
    // need 56 / 8 = 7 rows. The column count must be above zero.
    const int rows = (kTechniqueCount + l.columns - 1) / l.columns;
    l.width = kMargin + l.columns * (l.tileWidth + kMargin);
    l.height = kTitleHeight + rows * (l.tileHeight + kLabelHeight + kMargin);
    return l;
}

using Pixels = std::vector<gfx::Color>; // 0xAARRGGBB, top row first

// Nothing is clipped, here or in PutHalved: the index must be one that MakeLayout made room for.
void FillTile(Pixels& sheet, const Layout& l, int i, gfx::Color colour) {
    for (int y = 0; y < l.tileHeight; ++y) {
        auto row = sheet.begin() + static_cast<std::ptrdiff_t>(l.Top(i) + y) * l.width + l.Left(i);
        std::fill(row, row + l.tileWidth, colour);
    }
}

// Each tile pixel is the mean of a 2 x 2 block of the composite.
void PutHalved(Pixels& sheet, const Layout& l, int i, const Pixels& composite) {
    const int w = l.tileWidth * 2;
    for (int y = 0; y < l.tileHeight; ++y) {
        for (int x = 0; x < l.tileWidth; ++x) {
            const gfx::Color* p = &composite[static_cast<std::size_t>(2 * y * w + 2 * x)];
            // Two neighbours from one composite row and the two directly below them, w entries
            // further on.
            const gfx::Color quad[4] = {p[0], p[1], p[w], p[w + 1]};
            gfx::Color mean = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                // Starting at 2 rounds the division by 4 to nearest: 10, 10, 11, 11 add up to 44
                // and give 11. Four times 255 gives 1022 / 4 = 255, so a channel cannot spill into
                // the next.
                unsigned sum = 2;
                for (gfx::Color c : quad)
                    sum += (c >> shift) & 0xFFu;
                mean |= (sum / 4) << shift;
            }
            sheet[static_cast<std::size_t>(l.Top(i) + y) * l.width + l.Left(i) + x] = mean;
        }
    }
}

// What stays the same from tile to tile, plus one pixel buffer that is reused: its content belongs
// to the last tile drawn and must be copied out before the next Draw.
struct Composer {
    gfx::Device& device;
    gfx::Effect& effect;
    const TestChannels& channels;
    const SheetOptions& options;
    gfx::Surface* target;
    Pixels composite;

    TileState Draw(const TechniqueEntry& entry, SheetPicture* out) {
        // Asked first, so that an absent technique is told apart from a broken one. Its name goes
        // to the caller's list and the sheet carries on.
        if (!effect.HasTechnique(entry.techniqueName)) {
            out->missing.push_back(entry.techniqueName);
            return TileState::Missing;
        }
        // No message is kept here; CompileEveryTechnique is what gathers the error texts.
        if (FAILED(effect.SetTechnique(entry.techniqueName)))
            return TileState::NotCompiled;
        CompositionValues values;
        values.alpha = options.alpha;
        values.timer = options.timer;
        device.BeginScene();
        DrawComposition(device, effect, target, channels.Pictures(), values);
        device.EndScene();
        // Read back once the scene has ended, into packed rows of four bytes a pixel, the layout
        // PutHalved walks.
        device.ReadSurface(target, composite.data(), options.channelWidth * 4);
        return TileState::Drawn;
    }
};

// Draws the catalogue in order and adds one state per entry, so states[i] belongs to tile i;
// DrawSheetText indexes it that way. Missing or broken techniques still end in S_OK; a failure
// means the target or the quad could not be made.
HRESULT ComposeTiles(gfx::Device& device, gfx::Effect& effect, const TestChannels& channels,
                     const SheetOptions& options, const Layout& l, Pixels& sheet,
                     std::vector<TileState>& states, SheetPicture* out) {
    std::unique_ptr<gfx::Texture> composite;
    std::unique_ptr<gfx::VertexBuffer> quad;
    gfx::Surface* target = nullptr;
    const auto w = static_cast<unsigned>(options.channelWidth);
    const auto h = static_cast<unsigned>(options.channelHeight);
    HRESULT hr = gfx::Texture::Create(device, options.channelWidth, options.channelHeight, 1,
                                      gfx::Usage::RenderTarget, gfx::Format::X8R8G8B8, &composite);
    if (SUCCEEDED(hr))
        hr = composite->GetSurfaceLevel(0, &target);
    if (SUCCEEDED(hr))
        hr = CreateQuadVertices(device, w, h, &quad);
    if (FAILED(hr))
        return hr;
    // The quad, its vertex format and the UV base are set once, since the tiles share one
    // composite size.
    device.SetStreamSource(0, quad.get(), 0, kQuadStride);
    device.SetFVF(gfx::FVF_XYZ | gfx::FVF_TEX1);
    SetUvBase(effect, w, h);
    Composer composer{device, effect, channels, options, target, Pixels(std::size_t{w} * h)};
    for (int i = 0; i < kTechniqueCount; ++i) {
        const TileState state =
            composer.Draw(kTechniqueCatalogue[static_cast<std::size_t>(i)], out);
        states.push_back(state);
        // A tile that was not drawn must not use the composite, which still holds an earlier
        // tile's picture or nothing yet.
        if (state == TileState::Drawn)
            PutHalved(sheet, l, i, composer.composite);
        else
            FillTile(sheet, l, i, state == TileState::Missing ? kMissingTile : kBrokenTile);
    }
    return S_OK;
}

struct Fonts {
    std::unique_ptr<gfx::Font> title, label, small;
};

// Stops at the first font that cannot be made, with that call's result and whatever it put in
// error.
HRESULT MakeFonts(gfx::Device& device, Fonts* fonts, std::string* error) {
    HRESULT hr = gfx::Font::Create(device, "Arial", 26, gfx::FW_BOLD, false, &fonts->title, error);
    if (SUCCEEDED(hr))
        hr = gfx::Font::Create(device, "Arial", 16, gfx::FW_NORMAL, false, &fonts->label, error);
    if (SUCCEEDED(hr))
        hr = gfx::Font::Create(device, "Arial", 13, gfx::FW_NORMAL, false, &fonts->small, error);
    return hr;
}

// A line centred in the span [left, left + width), in the smaller font when it does not fit.
void DrawCentred(const Fonts& fonts, gfx::TextSprite& sprite, const std::string& text, int left,
                 int width, int top, gfx::Color colour) {
    gfx::Font* font = fonts.label.get();
    if (font->MeasureWidth(text) > width)
        font = fonts.small.get();
    // Half the spare width goes on the left: 300 pixels of text in a 320 span start 10 in. Text
    // too wide even for the small font starts at the left edge and runs over the right one.
    const int x = left + std::max(0, (width - font->MeasureWidth(text)) / 2);
    font->DrawText(&sprite, text, x, top, colour);
}

// Draws into the render target that is bound, so it has to run inside Finish's scene, after the
// sheet picture has been drawn; otherwise that picture would cover the text.
HRESULT DrawSheetText(gfx::Device& device, const SheetOptions& options, const Layout& l,
                      const std::vector<TileState>& states, std::string* error) {
    Fonts fonts;
    std::unique_ptr<gfx::TextSprite> sprite;
    HRESULT hr = MakeFonts(device, &fonts, error);
    if (SUCCEEDED(hr))
        hr = gfx::TextSprite::Create(device, &sprite);
    if (FAILED(hr))
        return hr;
    sprite->Begin(gfx::SPRITE_ALPHABLEND | gfx::SPRITE_SORT_TEXTURE);
    char title[160];
    // Bounded by the buffer: a longer title would be cut, not overrun it.
    std::snprintf(title, sizeof title,
                  "Lumivex Player techniques: four test channels, Timer %.1f s, alpha %.2f",
                  options.timer, options.alpha);
    fonts.title->DrawText(sprite.get(), title, kMargin, (kTitleHeight - 26) / 2, 0xFFFFFFFFu);
    for (int i = 0; i < kTechniqueCount; ++i) {
        const TechniqueEntry& entry = kTechniqueCatalogue[static_cast<std::size_t>(i)];
        // The name goes 4 pixels below the tile, in the label band that Layout::Top leaves between
        // rows.
        DrawCentred(fonts, *sprite, entry.displayName, l.Left(i), l.tileWidth,
                    l.Top(i) + l.tileHeight + 4, 0xFFE8E8E8u);
        const TileState state = states[static_cast<std::size_t>(i)];
        if (state == TileState::Drawn)
            continue;
        // An undrawn tile gets two lines about its middle, its technique name and the reason. In a
        // 180-pixel tile they start at rows 70 and 92.
        const int middle = l.Top(i) + l.tileHeight / 2;
        DrawCentred(fonts, *sprite, entry.techniqueName, l.Left(i), l.tileWidth, middle - 20,
                    0xFFFFFFFFu);
        DrawCentred(fonts, *sprite,
                    state == TileState::Missing ? "not in the effect file" : "does not compile",
                    l.Left(i), l.tileWidth, middle + 2, 0xFFFFFFFFu);
    }
    return sprite->End();
}

// The sheet into a render target of its size (a one-to-one copy), its text over it, read back.
HRESULT Finish(gfx::Device& device, gfx::Effect& effect, const SheetOptions& options,
               const Layout& l, const std::vector<TileState>& states, Pixels& sheet,
               std::string* error) {
    // Two textures are needed: staged is filled by the CPU and sampled, target is drawn into and
    // read back.
    std::unique_ptr<gfx::Texture> staged, target;
    std::unique_ptr<gfx::VertexBuffer> quad;
    gfx::Surface* surface = nullptr;
    gfx::LockedRect rect{};
    HRESULT hr = gfx::Texture::Create(device, l.width, l.height, 1, gfx::Usage::Dynamic,
                                      gfx::Format::X8R8G8B8, &staged);
    if (SUCCEEDED(hr))
        hr = staged->LockRect(0, &rect, gfx::LOCK_DISCARD);
    if (FAILED(hr))
        return hr;
    // Copied row by row because the texture's pitch is in bytes and may be larger than the row of
    // pixels.
    for (int y = 0; y < l.height; ++y)
        std::copy_n(sheet.begin() + static_cast<std::ptrdiff_t>(y) * l.width, l.width,
                    reinterpret_cast<gfx::Color*>(static_cast<unsigned char*>(rect.bits) +
                                                  static_cast<std::ptrdiff_t>(y) * rect.pitch));
    staged->UnlockRect(0);
    hr = gfx::Texture::Create(device, l.width, l.height, 1, gfx::Usage::RenderTarget,
                              gfx::Format::X8R8G8B8, &target);
    if (SUCCEEDED(hr))
        hr = target->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr))
        hr = CreateQuadVertices(device, static_cast<unsigned>(l.width),
                                static_cast<unsigned>(l.height), &quad);
    // The copy depends on this technique of the effect under test. If it cannot be set the whole
    // sheet fails, unlike a catalogue technique, which costs its own tile.
    if (SUCCEEDED(hr))
        hr = effect.SetTechnique("Simple");
    if (FAILED(hr))
        return hr;
    // Replaces the tile-sized quad of ComposeTiles with one the size of the sheet; the vertex
    // format set there still applies.
    device.SetStreamSource(0, quad.get(), 0, kQuadStride);
    device.BeginScene();
    device.SetRenderTarget(0, surface);
    device.SetDepthStencilSurface(nullptr);
    effect.SetTexture("SamplerTex0", staged.get());
    hr = DrawEffect(device, effect);
    if (SUCCEEDED(hr))
        hr = DrawSheetText(device, options, l, states, error);
    // Reached after a failed draw too, so the scene begun above is closed either way.
    device.EndScene();
    // Overwrites the composed pixels with the same sheet carrying its text, which
    // RenderContactSheet then converts.
    if (SUCCEEDED(hr))
        hr = device.ReadSurface(surface, sheet.data(), l.width * 4);
    return hr;
}

} // namespace

// Goes by the effect's own list of names, so a broken technique outside the catalogue is reported
// too, though it has no tile. An empty result means each one could be set.
std::vector<std::string> CompileEveryTechnique(gfx::Effect& effect) {
    std::vector<std::string> failures;
    for (const std::string& name : effect.GetTechniqueNames())
        if (FAILED(effect.SetTechnique(name)))
            failures.push_back(effect.GetLastErrors());
    return failures;
}

// Lays out the grid, composes the tiles in memory, then passes them through the device for the
// text. The size and pixels in out are filled on success alone, but its missing list may already
// have entries when this fails.
HRESULT RenderContactSheet(gfx::Device& device, gfx::Effect& effect, const TestChannels& channels,
                           const SheetOptions& options, SheetPicture* out, std::string* error) {
    const Layout l = MakeLayout(options);
    Pixels sheet(static_cast<std::size_t>(l.width) * l.height, kBackground);
    std::vector<TileState> states;
    HRESULT hr = ComposeTiles(device, effect, channels, options, l, sheet, states, out);
    if (SUCCEEDED(hr))
        hr = Finish(device, effect, options, l, states, sheet, error);
    if (FAILED(hr)) {
        // Keeps a more exact message from the font code. The string must come in empty, or an old
        // text would be taken for this failure's reason.
        if (error->empty())
            *error = "the sheet could not be drawn";
        return hr;
    }
    out->width = l.width;
    out->height = l.height;
    out->rgb.resize(sheet.size() * 3);
    // Drops alpha and stores red, green, blue: 0xFF6A3030 becomes the bytes 6A, 30, 30. The casts
    // keep the low byte of the shifted value.
    for (std::size_t p = 0; p < sheet.size(); ++p) {
        out->rgb[3 * p] = static_cast<std::uint8_t>(sheet[p] >> 16);
        out->rgb[3 * p + 1] = static_cast<std::uint8_t>(sheet[p] >> 8);
        out->rgb[3 * p + 2] = static_cast<std::uint8_t>(sheet[p]);
    }
    return S_OK;
}

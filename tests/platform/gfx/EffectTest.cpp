// Effects: parameters set by name (whole, by element, of every kind), missing parameters and
// techniques ignored with an error code, compile and format errors reported with their text,
// programs kept across release and reload of the same content.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "GfxFixtures.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

namespace {

using namespace gfx;

// The line of the text that holds `needle`, as a number to put into a message.
std::string LineOf(const std::string& text, const std::string& needle) {
    // The first occurrence counts, and the newlines before it plus one give a line number that
    // starts at 1. A needle must therefore not appear earlier in the text, not even in a comment.
    const auto at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The fixture sets up a 4 x 4 render target, a quad and the shared test effect. Tests set
// parameters on effect_, or replace it with an effect of their own, and Draw turns the current
// state into one pixel to compare.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        ASSERT_EQ(
            Texture::Create(gl_.device(), 4, 4, 1, Usage::RenderTarget, Format::X8R8G8B8, &target_),
            S_OK);
        target_->GetSurfaceLevel(0, &surface_);
        quad_ = gfxtest::MakeQuad(gl_.device(), 4, 4);
        effect_ = gfxtest::LoadTestEffect(gl_.device());
        ASSERT_NE(effect_, nullptr);
        // The matrix belongs to the effect object, so tests that put another effect into effect_
        // set it again before they draw.
        effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    }

    // Draws the current technique over the 4 x 4 target and returns its top-left pixel.
    std::uint32_t Draw() {
        Device& device = gl_.device();
        // The stride of 20 bytes is three floats of position and two of texture coordinates, and
        // has to agree with the vertex format set on the next line.
        device.SetStreamSource(0, quad_.get(), 0, 20);
        device.SetFVF(FVF_XYZ | FVF_TEX1);
        EXPECT_EQ(device.BeginScene(), S_OK);
        device.SetRenderTarget(0, surface_);
        device.SetDepthStencilSurface(nullptr);
        // The target is cleared once, before all passes, so later passes draw over earlier ones
        // and nothing of a previous Draw remains.
        device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(gfxtest::DrawEffect(device, *effect_), S_OK);
        device.EndScene();
        const auto pixels = gl_.Read(surface_);
        // Pixels are packed as alpha, red, green, blue from the high byte down. A read that
        // returns nothing gives 0.
        return pixels.empty() ? 0 : pixels[0];
    }

    // Selects Params and sets all its inputs. Red is 0.1 * 2 + 0.2 + 0.2 = 0.6, or 0x99; green is
    // 0.2 * 2 = 0.4, inverted to 0.6, again 0x99; alpha 2.0 is clamped to 0xFF. A failed ASSERT
    // leaves only this helper, so the calling test still goes on.
    void SetParams() {
        ASSERT_EQ(effect_->SetTechnique("Params"), S_OK);
        ASSERT_EQ(effect_->SetVector("Tint", {0.1f, 0.2f, 0.3f, 1.0f}), S_OK);
        ASSERT_EQ(effect_->SetFloat("Gain", 2.0f), S_OK);
        ASSERT_EQ(effect_->SetVector("UvBase[7]", {0.2f, 0.0f, 0.0f, 0.0f}), S_OK);
        // Only the middle weight is non-zero, so an array stored with the wrong offset would
        // change red.
        const float weights[3] = {0.0f, 0.2f, 0.0f};
        ASSERT_EQ(effect_->SetFloatArray("Weights", weights, 3), S_OK);
        ASSERT_EQ(effect_->SetInt("Mode", 2), S_OK);
        ASSERT_EQ(effect_->SetBool("Invert", true), S_OK);
    }

    // Tint * Gain + UvBase[7] + Weights[1] in red, inverted green, Mode 2 sets blue.
    static constexpr std::uint32_t kParamsColour = 0xFF9999FFu;

    // Members are destroyed in reverse order, so the context declared first outlives the texture,
    // buffer and effect created on its device.
    GlTestContext gl_{8, 8};
    std::unique_ptr<Texture> target_;
    Surface* surface_ = nullptr;
    std::unique_ptr<VertexBuffer> quad_;
    std::unique_ptr<Effect> effect_;
};

TEST_F(EffectTest, ParametersSetByNameReachTheShader) {
    SetParams();
    EXPECT_EQ(Draw(), kParamsColour);
    const float raw = 0.0f;
    // SetValue takes the raw bytes of the parameter, here one float. With Gain at 0, red falls to
    // 0.4, or 0x66, green is 0 inverted to 0xFF, and alpha becomes 0.
    ASSERT_EQ(effect_->SetValue("Gain", &raw, sizeof raw), S_OK);
    EXPECT_EQ(Draw(), 0x0066FFFFu) << "Gain 0: UvBase[7] + Weights[1] in red, no alpha";
}

TEST_F(EffectTest, ElementsAreSetAlone) {
    ASSERT_EQ(effect_->SetVector("UvBase[7]", {1.0f, 2.0f, 3.0f, 4.0f}), S_OK);
    ASSERT_EQ(effect_->SetFloat("Weights[2]", 5.0f), S_OK);
    // UvBase has 20 elements of four floats, read back here as one flat run of 80.
    float uv[80] = {};
    ASSERT_EQ(effect_->GetFloatArray("UvBase", uv, 80), S_OK);
    for (int i = 0; i < 80; ++i) {
        // Element 7 starts at float 7 * 4 = 28, so floats 28 to 31 hold 1 to 4 and the rest must
        // still be 0.
        const float expected = i >= 28 && i < 32 ? static_cast<float>(i - 27) : 0.0f;
        EXPECT_EQ(uv[i], expected) << i;
    }
    float weights[3] = {};
    ASSERT_EQ(effect_->GetFloatArray("Weights", weights, 3), S_OK);
    // This element was never set in this test, so it must still read 0 although its neighbour in
    // the array was written.
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[2], 5.0f);
}

TEST_F(EffectTest, MissingOrMismatchedParametersAreNotSet) {
    SetParams();
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(Texture::Create(gl_.device(), 4, 4, 1, Usage::Dynamic, Format::X8R8G8B8, &texture),
              S_OK);
    // The calls run while the table is being built, so all eight attempts are over before the
    // first result is checked. UvBase[20] is the first index past the end, as the valid ones are 0
    // to 19.
    const struct {
        const char* what;
        HRESULT result;
    } cases[] = {
        {"undeclared", effect_->SetFloat("Brightness", 9.0f)},
        {"element past the end", effect_->SetVector("UvBase[20]", {1, 1, 1, 1})},
        {"malformed element", effect_->SetVector("UvBase[x]", {1, 1, 1, 1})},
        {"element of nothing", effect_->SetFloat("[3]", 1.0f)},
        {"texture into a float", effect_->SetTexture("Gain", texture.get())},
        {"float into a sampler", effect_->SetFloat("SamplerTex0", 1.0f)},
        {"undeclared texture", effect_->SetTexture("SamplerTex9", texture.get())},
        {"undeclared matrix", effect_->SetMatrix("World", glm::mat4(2.0f))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.what;
    }
    // An error code alone would not show that the values were left alone; the unchanged colour
    // does, for the parameters that this technique draws with.
    EXPECT_EQ(Draw(), kParamsColour);
}

TEST_F(EffectTest, MissingTechniqueKeepsTheCurrentOne) {
    SetParams();
    EXPECT_EQ(effect_->SetTechnique("DuoChannel_NoSuchThing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetCurrentTechnique(), "Params");
    EXPECT_EQ(Draw(), kParamsColour);
}

// A technique that does not compile answers with the compiler's messages at their lines of the
// effect file, tells the effect's report once however often it is selected (also after a reset),
// and leaves the current technique drawing.
TEST_F(EffectTest, CompileErrorsNameTheFileAndLineAndAreReportedOnce) {
    SetParams();
    std::vector<std::string> reports;
    effect_->SetCompileReport([&](const std::string& errors) { reports.push_back(errors); });
    EXPECT_EQ(effect_->SetTechnique("Broken"), E_FAIL);
    // This has to be a copy: a reference would be compared with itself further down, after the
    // later failures have set the errors again.
    const std::string log = effect_->GetLastErrors();
    const std::string where = "test.fxo:" + LineOf(gfxtest::kTestEffect, "undefined_value") +
                              ": technique Broken pass 0: fragment stage: ";
    // Finding the text at position 0 means that the log begins with it, so the file and line come
    // before the compiler's own words.
    EXPECT_EQ(log.rfind(where, 0), 0u) << where << " in " << log;
    EXPECT_NE(log.find("undefined_value"), std::string::npos) << log;
    EXPECT_EQ(effect_->SetTechnique("Broken"), E_FAIL);
    // The effect has to remember the failed technique across losing and resetting the device, or
    // the next selection would report it a second time.
    effect_->OnLostDevice();
    ASSERT_EQ(effect_->OnResetDevice(), S_OK);
    EXPECT_EQ(effect_->SetTechnique("Broken"), E_FAIL);
    // Repeated failures still supply the full text through GetLastErrors; only the callback stays
    // silent, so reports holds this one log.
    EXPECT_EQ(effect_->GetLastErrors(), log);
    EXPECT_EQ(reports, std::vector<std::string>{log});
    // Selecting a working technique in between must not make the effect forget that Broken was
    // reported, nor may the failure that follows replace Params.
    SetParams();
    EXPECT_EQ(effect_->SetTechnique("Broken"), E_FAIL);
    EXPECT_EQ(effect_->GetCurrentTechnique(), "Params");
    EXPECT_EQ(Draw(), kParamsColour);
}

TEST_F(EffectTest, EveryPassIsDrawnInOrder) {
    ASSERT_EQ(effect_->SetTechnique("TwoPasses"), S_OK);
    unsigned passes = 0;
    // Begin is called here without drawing, to test what is refused between Begin and End.
    ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect_->SetTechnique("Simple"), D3DERR_INVALIDCALL) << "not while begun";
    // Passes are numbered from 0, so with two passes 2 is the first invalid index.
    EXPECT_EQ(effect_->BeginPass(2), D3DERR_INVALIDCALL);
    // The effect has to be ended before Draw below, which runs it from the beginning.
    ASSERT_EQ(effect_->End(), S_OK);
    EXPECT_EQ(Draw(), 0xFF0000FFu) << "the second pass (blue) is drawn last";
}

TEST_F(EffectTest, SameContentIsNotCompiledAgain) {
    ASSERT_EQ(effect_->SetTechnique("Params"), S_OK);
    // The count is taken after the first selection, so whatever Params needed is already included
    // and any later increase is a new build.
    const int built = ProgramCache::Instance().BuildCount();
    // The old effect is destroyed before the new one is loaded, so the program can only come from
    // the cache, which is shared by the process and outlives both.
    effect_.reset();
    effect_ = gfxtest::LoadTestEffect(gl_.device());
    ASSERT_EQ(effect_->SetTechnique("Params"), S_OK);
    EXPECT_EQ(ProgramCache::Instance().BuildCount(), built);
    effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    effect_->OnLostDevice();
    // The second call finds the device already lost and must do no harm; a single reset has to be
    // enough afterwards.
    effect_->OnLostDevice();
    ASSERT_EQ(effect_->OnResetDevice(), S_OK);
    SetParams();
    EXPECT_EQ(Draw(), kParamsColour);
    EXPECT_EQ(ProgramCache::Instance().BuildCount(), built);

    std::string changed = gfxtest::kTestEffect;
    // Both strings are 11 characters long, the new one thanks to its trailing space, so the rest
    // of the text keeps its position and only the shader's content differs.
    changed.replace(changed.find("Tint * Gain"), 11, "Tint * 2.0 ");
    std::unique_ptr<Effect> other;
    std::string errors;
    ASSERT_EQ(Effect::CreateFromText(gl_.device(), changed, "changed.fxo", &other, &errors), S_OK);
    ASSERT_EQ(other->SetTechnique("Params"), S_OK);
    // Loading and selecting together may add one program and no more.
    EXPECT_EQ(ProgramCache::Instance().BuildCount(), built + 1);
}

TEST_F(EffectTest, FilesLoadAndAMissingFileHasNoErrorText) {
    TempDir dir;
    const std::string path = dir / "VideoMixerV4.fxo";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the effect is loaded from it.
    std::ofstream(path) << gfxtest::kTestEffect;
    std::unique_ptr<Effect> loaded;
    std::string errors;
    ASSERT_EQ(Effect::CreateFromFile(gl_.device(), path, &loaded, &errors), S_OK) << errors;
    EXPECT_TRUE(loaded->HasTechnique("Simple"));
    // The pointer still holds the effect loaded above, so this also checks that a failed load
    // clears it instead of leaving the old effect in place.
    EXPECT_EQ(Effect::CreateFromFile(gl_.device(), dir / "missing.fxo", &loaded, &errors),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(loaded, nullptr);
    // A missing file is told by its result code alone; the error text is for files whose content
    // is refused.
    EXPECT_TRUE(errors.empty()) << errors;
}

// A later prelude block adds functions and parameters for the blocks after it, and an error in it
// is reported at its own line of the file.
TEST_F(EffectTest, LaterPreludeBlocksAddToThePrelude) {
    // The raw string begins with a newline, so the added blocks start on a line of their own,
    // whatever the base text ends with. LineOf searches this combined text, because the reported
    // lines count from its beginning.
    const std::string text = std::string(gfxtest::kTestEffect) + R"(
prelude {
uniform float Extra;
vec4 Doubled(vec4 c) { return c * 2.0 * Extra; }
}
technique Later {
    pass {
        out vec4 colour;
        void main() { colour = Doubled(Tint); }
    }
}
prelude {
float Broken() { return undefined_in_prelude; }
}
technique AfterBroken {
    pass {
        out vec4 colour;
        void main() { colour = vec4(Broken()); }
    }
}
)";
    std::unique_ptr<Effect> effect;
    std::string errors;
    // Creation succeeds despite the broken last prelude block: that code is first compiled when a
    // technique after it is selected.
    ASSERT_EQ(Effect::CreateFromText(gl_.device(), text, "later.fxo", &effect, &errors), S_OK)
        << errors;
    effect_ = std::move(effect);
    effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    // Later stands before the broken block, so its prelude does not contain it and the technique
    // compiles.
    ASSERT_EQ(effect_->SetTechnique("Later"), S_OK) << effect_->GetLastErrors();
    ASSERT_EQ(effect_->SetVector("Tint", {0.25f, 0.5f, 0.125f, 0.5f}), S_OK);
    ASSERT_EQ(effect_->SetFloat("Extra", 1.0f), S_OK);
    // Doubling Tint gives 0.5, 1.0, 0.25 and 1.0 for red, green, blue and alpha, which are stored
    // as 0x80, 0xFF, 0x40 and 0xFF.
    EXPECT_EQ(Draw(), 0xFF80FF40u);
    EXPECT_EQ(effect_->SetTechnique("AfterBroken"), E_FAIL);
    const std::string& log = effect_->GetLastErrors();
    // The message names the technique and stage being built, but the line is that of the prelude
    // code, far above the pass itself.
    const std::string where = "later.fxo:" + LineOf(text, "undefined_in_prelude") +
                              ": technique AfterBroken pass 0: fragment stage: ";
    EXPECT_EQ(log.rfind(where, 0), 0u) << where << " in " << log;
}

// Passes with vertex stages of their own: each places the quad over one half of the target and
// tints it, so the left half shows red and the right half blue from the same fragment code; a pass
// vertex stage that does not compile is reported with its log and its line when its technique is
// selected.
TEST_F(EffectTest, PassesPlaceTheQuadWithTheirOwnVertexStages) {
    // The prelude vertex block gives Half and its declarations to the vertex stages of the passes
    // without repeating them. For x from -1 to 1, mix yields -1 to 0 when side is 0 and 0 to 1
    // when side is 1; tint is red for side 0 and blue for side 1.
    const std::string text = std::string(gfxtest::kTestEffect) + R"(
prelude vertex {
in vec3 inPosition;
out vec4 tint;
void Half(float side) {
    gl_Position = WorldViewProj * vec4(mix(side - 1.0, side, inPosition.x * 0.5 + 0.5),
                                       inPosition.yz, 1.0);
    tint = vec4(1.0 - side, 0.0, side, 1.0);
}
}
technique Halves {
    pass {
        vertex { void main() { Half(0.0); } }
        in vec4 tint;
        out vec4 colour;
        void main() { colour = tint; }
    }
    pass {
        vertex { void main() { Half(1.0); } }
        in vec4 tint;
        out vec4 colour;
        void main() { colour = tint; }
    }
}
technique BrokenVertex {
    pass {
        vertex { void main() { gl_Position = undefined_position; } }
        out vec4 colour;
        void main() { colour = vec4(1.0); }
    }
}
)";
    std::unique_ptr<Effect> effect;
    std::string errors;
    ASSERT_EQ(Effect::CreateFromText(gl_.device(), text, "halves.fxo", &effect, &errors), S_OK)
        << errors;
    effect_ = std::move(effect);
    effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    ASSERT_EQ(effect_->SetTechnique("Halves"), S_OK) << effect_->GetLastErrors();
    // Draw returns just the top-left pixel, so its result is dropped and the whole surface is read
    // afterwards.
    Draw();
    const auto pixels = gl_.Read(surface_);
    // The size is asserted because the loops index the vector directly, up to element 15.
    ASSERT_EQ(pixels.size(), 16u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixels are stored row by row, so columns 0 and 1 must be red and columns 2 and 3
            // blue in each row. Red on the left also shows that the second pass did not erase the
            // first.
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * 4 + x)],
                      x < 2 ? 0xFFFF0000u : 0xFF0000FFu)
                << x << "," << y;
        }
    }
    EXPECT_EQ(effect_->SetTechnique("BrokenVertex"), E_FAIL);
    const std::string& log = effect_->GetLastErrors();
    const std::string where = "halves.fxo:" + LineOf(text, "undefined_position") +
                              ": technique BrokenVertex pass 0: vertex stage: ";
    EXPECT_EQ(log.rfind(where, 0), 0u) << where << " in " << log;
    EXPECT_NE(log.find("undefined_position"), std::string::npos) << log;
    // The failed selection must leave Halves current, just as a fragment error leaves the earlier
    // technique.
    EXPECT_EQ(effect_->GetCurrentTechnique(), "Halves");
}

// Two programs that differ only in their vertex stage are two programs.
TEST_F(EffectTest, ProgramsAreKeptByBothStages) {
    const std::string fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // This is an unfinished source: each Get call below appends the position expression and the
    // closing brace, so the two vertex stages differ only in w, 1.0 against 2.0.
    const std::string vertex =
        "#version 330 core\nin vec3 inPosition;\nvoid main() { gl_Position = ";
    ProgramCache& cache = ProgramCache::Instance();
    const auto left = cache.Get(vertex + "vec4(inPosition, 1.0); }\n", fragment);
    const auto right = cache.Get(vertex + "vec4(inPosition, 2.0); }\n", fragment);
    // A cache entry carries its result and log, so a failed build shows up here with its text
    // before the programs are compared.
    ASSERT_EQ(left->result, S_OK) << left->log;
    ASSERT_EQ(right->result, S_OK) << right->log;
    // Both the entries and the GL programs must differ; a cache keyed by the fragment text alone
    // would return the first entry twice.
    EXPECT_NE(left, right);
    EXPECT_NE(left->linked.program.get(), right->linked.program.get());
}

// A sampler block's states hold while the effect draws, and the device's come back at End: a
// two-texel texture read between its texels averages them only when filtered.
TEST_F(EffectTest, SamplerBlocksFilterWhileTheEffectDraws) {
    const std::string text = std::string(gfxtest::kTestEffect) + R"(
sampler SamplerTex1 { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; }
technique Between {
    pass {
        out vec4 colour;
        void main() { colour = texture(SamplerTex1, vec2(0.5, 0.5)); }
    }
}
)";
    // The first round cuts the text at "technique Between" and so leaves out the sampler block;
    // the second uses it whole. The block is the only difference between the two effects.
    for (const bool filtered : {false, true}) {
        std::unique_ptr<Effect> effect;
        std::string errors;
        const std::string source = filtered ? text
                                            : std::string(gfxtest::kTestEffect) +
                                                  text.substr(text.find("technique Between"));
        ASSERT_EQ(Effect::CreateFromText(gl_.device(), source, "filter.fxo", &effect, &errors),
                  S_OK)
            << errors;
        effect_ = std::move(effect);
        effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
        std::unique_ptr<Texture> pair;
        ASSERT_EQ(Texture::Create(gl_.device(), 2, 1, 1, Usage::Dynamic, Format::X8R8G8B8, &pair),
                  S_OK);
        // The left texel is black and the right one white, and the shader samples at 0.5, exactly
        // on their border.
        gfxtest::FillTexture(*pair, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
        ASSERT_EQ(effect_->SetTexture("SamplerTex1", pair.get()), S_OK);
        ASSERT_EQ(effect_->SetTechnique("Between"), S_OK) << effect_->GetLastErrors();
        const int red = static_cast<int>((Draw() >> 16) & 0xFFu);
        if (filtered) {
            // Linear filtering mixes both texels equally: 255 / 2 is 127.5, with a small tolerance
            // for rounding.
            EXPECT_NEAR(red, 128, 2);
        } else {
            // Point sampling on the border may pick either texel, so both are accepted, but no
            // mixture of them.
            EXPECT_TRUE(red == 0 || red == 255) << red;
        }
        // Draw has ended the effect by now, so sampler 1 must be back at the device's own values
        // in both rounds, including the one whose block set LINEAR and CLAMP.
        EXPECT_EQ(gl_.device().GetSamplerState(1, SamplerState::MinFilter), TEXF_POINT);
        EXPECT_EQ(gl_.device().GetSamplerState(1, SamplerState::MagFilter), TEXF_POINT);
        EXPECT_EQ(gl_.device().GetSamplerState(1, SamplerState::AddressU), TADDRESS_WRAP);
    }
}

// Comments are never read as the format: a commented-out declaration declares no parameter,
// whatever its type; a commented-out sampler state is not set; a commented-out technique is no
// technique; a comment naming main leaves the vertex stage's own main alone.
TEST_F(EffectTest, CommentsAreIgnoredWhereverTheReaderLooks) {
    // Comments of both kinds sit where the reader looks for declarations: on lines of their own,
    // across two lines, behind a live uniform, inside the sampler block and between techniques.
    const std::string text = R"(// an effect with comments
prelude {
#version 330 core
uniform mat4 WorldViewProj;
// uniform float4 OldStyle;
/* uniform mat3 Retired;
   uniform vec4 Gone; */
uniform sampler2D SamplerTex0;
uniform vec4 Tint; // uniform float3 Trailing;
}
sampler SamplerTex0 { MinFilter = LINEAR; // MagFilter = LINEAR;
    /* AddressU = BORDER; */ }
vertex {
in vec3 inPosition;
// void main() once wrote texture coordinates too
void main() { gl_Position = WorldViewProj * vec4(inPosition, 1.0); }
}
// technique Old { pass { out vec4 colour; void main() { colour = vec4(0.0); } } }
/* technique Older { pass { } } */
technique Solid {
    pass { out vec4 colour; void main() { colour = Tint; } }
}
)";
    std::unique_ptr<Effect> effect;
    std::string errors;
    // Success already says something about the commented-out mat3: a live uniform of that type
    // makes creation fail, as the BadType case below shows.
    ASSERT_EQ(Effect::CreateFromText(gl_.device(), text, "comments.fxo", &effect, &errors), S_OK)
        << errors;
    effect_ = std::move(effect);
    for (const char* name : {"OldStyle", "Retired", "Gone", "Trailing"}) {
        EXPECT_EQ(effect_->SetFloat(name, 1.0f), D3DERR_INVALIDCALL) << name;
    }
    EXPECT_FALSE(effect_->HasTechnique("Old"));
    EXPECT_FALSE(effect_->HasTechnique("Older"));
    effect_->SetMatrix("WorldViewProj", gfxtest::MixerWorldViewProj());
    ASSERT_EQ(effect_->SetVector("Tint", {0.0f, 1.0f, 0.0f, 1.0f}), S_OK);
    ASSERT_EQ(effect_->SetTechnique("Solid"), S_OK) << effect_->GetLastErrors();
    unsigned passes = 0;
    // Sampler states hold only between Begin and End, so they are read here without drawing
    // anything.
    ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
    EXPECT_EQ(gl_.device().GetSamplerState(0, SamplerState::MinFilter), TEXF_LINEAR);
    // MinFilter was set by the live entry, while MagFilter and AddressU keep the device's values
    // because their entries are commented out.
    EXPECT_EQ(gl_.device().GetSamplerState(0, SamplerState::MagFilter), TEXF_POINT);
    EXPECT_EQ(gl_.device().GetSamplerState(0, SamplerState::AddressU), TADDRESS_WRAP);
    ASSERT_EQ(effect_->End(), S_OK);
    EXPECT_EQ(Draw(), 0xFF00FF00u);
}

// One refused effect: the text may contain $P and $V for the standard blocks, and errorPart need
// only occur somewhere in the message.
struct BadEffect {
    const char* what;
    const char* text;
    HRESULT result;
    const char* errorPart; // expected in the error text
};

// GoogleTest finds this function through the namespace of the type and prints the case by its name
// instead of dumping its bytes.
void PrintTo(const BadEffect& value, std::ostream* out) {
    *out << value.what;
}

class BadEffectTest : public ::testing::TestWithParam<BadEffect> {};

constexpr const char* kPrelude = "prelude {\n#version 330 core\nuniform float A;\n}\n";
constexpr const char* kVertex =
    "vertex {\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n}\n";

// Puts the standard blocks in place of $P and $V wherever they stand, so a case can also leave one
// out or swap them. Only the first occurrence of each is replaced.
std::string Compose(const std::string& text) {
    std::string out = text;
    for (const auto& [key, value] : {std::pair{"$P", kPrelude}, std::pair{"$V", kVertex}}) {
        const auto at = out.find(key);
        if (at != std::string::npos) {
            out.replace(at, 2, value);
        }
    }
    return out;
}

TEST_P(BadEffectTest, IsRefusedWithItsReason) {
    // A context is needed even for texts that are refused, since some cases get as far as
    // compiling the vertex stage.
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<Effect> effect;
    std::string errors;
    EXPECT_EQ(
        Effect::CreateFromText(gl.device(), Compose(GetParam().text), "bad.fxo", &effect, &errors),
        GetParam().result);
    // A refused text must leave no effect behind, whichever way it failed.
    EXPECT_EQ(effect, nullptr);
    // Only a part is compared because compiler messages contain wording of the driver's own.
    EXPECT_NE(errors.find(GetParam().errorPart), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadEffectTest,
    ::testing::Values(
        BadEffect{"NoVertex", "$P technique T { pass { void main() {} } }", D3DXERR_INVALIDDATA,
                  "bad.fxo: the effect needs a prelude and a vertex block"},
        BadEffect{"UnknownBlock", "$P$V\nshader X { }", D3DXERR_INVALIDDATA,
                  "bad.fxo:10: expected prelude, vertex, fuse, sampler or technique"},
        BadEffect{"UnclosedPass", "$P$V technique T { pass { void main() { }", D3DXERR_INVALIDDATA,
                  "pass of technique T is not a { } block"},
        BadEffect{"NoPass", "$P$V technique T { }", D3DXERR_INVALIDDATA, "technique T has no pass"},
        BadEffect{"NoName", "$P$V technique { pass { } }", D3DXERR_INVALIDDATA,
                  "technique without a name"},
        BadEffect{"BadType", "prelude {\n#version 330 core\nuniform mat3 M;\n}\n$V",
                  D3DXERR_INVALIDDATA, "bad.fxo:3: parameter M has an unsupported type mat3"},
        BadEffect{"ArrayLengthBeyondAnInt",
                  "prelude {\n#version 330 core\nuniform vec4 V[99999999999999999999];\n}\n$V",
                  D3DXERR_INVALIDDATA, "bad.fxo:3: parameter V has more than 65536 elements"},
        BadEffect{"ArrayLengthBeyondTheLimit",
                  "prelude {\n#version 330 core\nuniform mat4 M[65537];\n}\n$V",
                  D3DXERR_INVALIDDATA, "bad.fxo:3: parameter M has more than 65536 elements"},
        BadEffect{"DuplicateTechnique",
                  "$P$V technique T { pass { void main() { } } }\n"
                  "technique T { pass { void main() { } } }",
                  D3DXERR_INVALIDDATA,
                  "bad.fxo:10: technique T is defined twice, at lines 9 and 10"},
        BadEffect{"PreludeErrorAtItsLineOfTheFile",
                  "// two lines\n// before the prelude\nprelude {\n#version 330 core\n"
                  "float F() { return nothing_here; }\n}\n$V",
                  E_FAIL, "bad.fxo:5: vertex stage: error: "},
        BadEffect{"VertexDoesNotCompile", "$P vertex { void main() { gl_Position = nothing; } }",
                  E_FAIL, "nothing"},
        BadEffect{"SamplerStateUnknown", "$P$V sampler S { Filter = LINEAR; }", D3DXERR_INVALIDDATA,
                  "sampler S: unknown state Filter"},
        BadEffect{"SamplerValueOfAnotherState", "$P$V sampler S { AddressU = LINEAR; }",
                  D3DXERR_INVALIDDATA, "sampler S: AddressU cannot be LINEAR"},
        BadEffect{"SamplerEntryWithoutSemicolon", "$P$V sampler S { MinFilter = LINEAR }",
                  D3DXERR_INVALIDDATA, "sampler S: an entry without its ;"},
        BadEffect{"SamplerNotDeclared", "$P$V sampler A { MinFilter = LINEAR; }",
                  D3DXERR_INVALIDDATA, "sampler block for A, which is not a declared sampler2D"},
        BadEffect{"VertexWithoutMain", "$P vertex { void helper() { } }", E_FAIL,
                  "vertex stage: no main function"},
        BadEffect{"UnclosedPassVertex", "$P$V technique T { pass { vertex { void main() { }",
                  D3DXERR_INVALIDDATA, "unclosed vertex block in a pass of technique T"},
        BadEffect{"VertexBeforePrelude", "$V$P", D3DXERR_INVALIDDATA,
                  "bad.fxo:1: vertex before the prelude"},
        BadEffect{"VertexPreludeBeforePrelude", "prelude vertex { }\n$P$V", D3DXERR_INVALIDDATA,
                  "bad.fxo:1: prelude vertex before the prelude"},
        BadEffect{"NamedPrelude", "$P$V prelude fragment { }", D3DXERR_INVALIDDATA,
                  "expected { after prelude"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace

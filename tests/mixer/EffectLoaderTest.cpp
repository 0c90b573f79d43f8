// LoadEffect on the device folder's effect and on broken ones: the result, the box it shows (kind,
// caption, exact text) and that nothing half-loaded is handed out.
#include "mixer/EffectLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "MixerFixtures.h"
#include "catalogue/TechniqueCatalogue.h"
#include "platform/os/MessageBox.h"
#include "support/TempDir.h"

namespace {

using namespace mixertest;

// Binary mode keeps the bytes as they are on disk, so offsets and newline counts taken from this
// string also hold for the copy that Load writes back. A file that cannot be opened gives an empty
// string, which the searches in the tests then report as text not found.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The line of the text that holds `needle`, as a message names it.
std::string LineOf(const std::string& text, const std::string& needle) {
    const auto at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

class EffectLoader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        os::SetUnattendedBoxes(true);
        // The recorded boxes outlive a single fixture, so one left over from an earlier test would
        // upset the exact counts checked here.
        os::ClearRecordedBoxes();
    }
    void TearDown() override { os::ClearRecordedBoxes(); }

    // Writes `text` as an effect file and loads it.
    HRESULT Load(const std::string& text, const std::string& technique) {
        path_ = dir_ / "VideoMixerV4.fxo";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadEffect opens it.
        std::ofstream(path_, std::ios::binary) << text;
        return LoadEffect(gl_.device(), path_, technique, &effect_);
    }
    void ExpectOneBox(os::BoxKind kind, const std::string& caption, const std::string& text) {
        const auto& boxes = os::RecordedBoxes();
        // A wrong count ends the helper here, so boxes[0] is never read from an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, kind);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].text, text);
    }

    // Members are destroyed in reverse order, so the effect goes before the folder and the GL
    // context it was loaded with.
    GlTestContext gl_{4, 4};
    TempDir dir_;
    std::string path_;
    std::unique_ptr<gfx::Effect> effect_;
};

TEST_F(EffectLoader, TheDeviceFolderCopyLoadsWithSimpleCurrent) {
    ASSERT_EQ(LoadEffect(gl_.device(), kEffectFile, kTechniqueSimple, &effect_), S_OK);
    ASSERT_NE(effect_, nullptr);
    EXPECT_EQ(effect_->GetCurrentTechnique(), kTechniqueSimple);
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

TEST_F(EffectLoader, AMissingFileIsAnIncorrectPath) {
    // Called directly because Load would first create the file.
    EXPECT_EQ(LoadEffect(gl_.device(), dir_ / "missing.fxo", kTechniqueSimple, &effect_),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(effect_, nullptr);
    ExpectOneBox(os::BoxKind::Error, "Error Message", "The shader path is incorrect!");
}

TEST_F(EffectLoader, AnEmptyFileShowsTheReadersText) {
    EXPECT_EQ(Load("", kTechniqueSimple), D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect_, nullptr);
    ExpectOneBox(os::BoxKind::Plain, "FX Effect Error",
                 path_ + ": the effect needs a prelude and a vertex block");
}

TEST_F(EffectLoader, ATechniqueThatDoesNotCompileShowsTheCompilersLog) {
    std::string text = ReadText(kEffectFile);
    // The piece stops inside the vec4 call and its replacement opens vec4 again, so the
    // parentheses still balance and the unknown name is what fails. Neither piece holds a newline,
    // so line numbers stay put.
    const std::string good =
        "colour = vec4(texelFetch(SamplerTex0, TexelAt(SamplerTex0, uv), 0).rgb";
    const auto at = text.find(good);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, good.size(), "colour = vec4(no_such_value");
    EXPECT_EQ(Load(text, kTechniqueSimple), E_FAIL);
    EXPECT_EQ(effect_, nullptr);
    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Plain);
    EXPECT_EQ(boxes[0].caption, "FX Effect Error");
    const std::string where =
        path_ + ":" + LineOf(text, "no_such_value") + ": technique Simple pass 0: fragment stage: ";
    // Finding the text at position 0 checks it as a prefix. What follows is the GLSL compiler's
    // own wording, which differs between drivers, so only the bad name is looked for there.
    EXPECT_EQ(boxes[0].text.rfind(where, 0), 0u) << where << " in " << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("no_such_value"), std::string::npos) << boxes[0].text;
}

// A catalogue technique that does not compile loads with the effect; selecting it, as the frame
// does every frame, fails and is told once as a notice naming the file and the line.
TEST_F(EffectLoader, ATechniqueBrokenLaterIsToldOnceWhenSelected) {
    std::string text = ReadText(kEffectFile);
    const std::string good = "technique SoloChannel_3 {";
    // The search starts at the technique's heading to skip the same call in earlier techniques. If
    // the heading is missing, the outer search starts at npos and fails too, so one assertion
    // covers both.
    const auto at = text.find("Tap(SamplerTex2, uv)", text.find(good));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 3, "Tapped");
    ASSERT_EQ(Load(text, kTechniqueSimple), S_OK);
    EXPECT_TRUE(os::RecordedBoxes().empty());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(effect_->SetTechnique("SoloChannel_3"), E_FAIL);
    }
    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Notice);
    EXPECT_EQ(boxes[0].caption, "FX Effect Error");
    const std::string where = path_ + ":" + LineOf(text, "Tapped(SamplerTex2") +
                              ": technique SoloChannel_3 pass 0: fragment stage: ";
    EXPECT_EQ(boxes[0].text.rfind(where, 0), 0u) << where << " in " << boxes[0].text;
    // The failed selections leave the technique chosen at load time current.
    EXPECT_EQ(effect_->GetCurrentTechnique(), kTechniqueSimple);
}

TEST_F(EffectLoader, AMissingTechniqueFailsSetTechnique) {
    std::string text = ReadText(kEffectFile);
    const auto at = text.find("technique Simple {");
    ASSERT_NE(at, std::string::npos);
    // 18 is the length of "technique Simple {". The effect itself still reads and compiles, so
    // only the selection can fail.
    text.replace(at, 18, "technique Plain {");
    EXPECT_EQ(Load(text, kTechniqueSimple), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_, nullptr);
    ExpectOneBox(os::BoxKind::Error, "Error Message", "SetTechnique failed!");
}

TEST_F(EffectLoader, AFailedLoadDropsTheEffectLoadedBefore) {
    ASSERT_EQ(LoadEffect(gl_.device(), kEffectFile, kTechniqueSimple, &effect_), S_OK);
    // The same pointer already holds a good effect from the same file, so null afterwards shows
    // that the failure cleared it and did not merely leave it unset.
    EXPECT_EQ(LoadEffect(gl_.device(), kEffectFile, "SoloChannel_9", &effect_), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_, nullptr);
}

} // namespace

// The player started on an edited copy of its effect file (the device folder named by
// U3_DEVICE_EXEC_PATH): a selected technique that does not compile is told once with its file and
// line while the show goes on; a commented-out declaration is no declaration; a technique defined
// twice ends the start, naming both lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/PlayerProcess.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDeviceFolder = fs::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();

struct Case {
    const char* name;
    const char* within; // the edit is made after the first occurrence of this text
    const char* from;   // replaced by `to`
    const char* to;
    int exitCode;
    // Expected once in standard error, with EFFECT for the file, FIRST and SECOND for the lines
    // of the edited file where `lineOf` stands first and second; empty: no effect message at all.
    const char* message;
    const char* lineOf;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string Edited(const Case& c) {
    std::string text = ReadWholeFile(LUMIVEX_EFFECT_FILE);
    const auto at = text.find(c.from, text.find(c.within));
    EXPECT_NE(at, std::string::npos) << c.from;
    return at == std::string::npos ? text : text.replace(at, std::string(c.from).size(), c.to);
}

void Replace(std::string& text, const std::string& name, const std::string& value) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
        text.replace(at, name.size(), value);
}

std::string Expected(const Case& c, const std::string& effect, const std::string& text) {
    std::string message = c.message;
    Replace(message, "EFFECT", effect);
    const auto first = text.find(c.lineOf);
    const auto second = text.find(c.lineOf, first + 1);
    for (const auto& [name, at] : {std::pair{"FIRST", first}, std::pair{"SECOND", second}}) {
        if (at != std::string::npos)
            Replace(message, name,
                    std::to_string(
                        1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')));
    }
    return message;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class EffectFilePlayer : public ::testing::TestWithParam<Case> {};

TEST_P(EffectFilePlayer, StartsOrSaysWhy) {
    const Case& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.path() / "device/effect");
    fs::create_directories(dir.path() / "device/qpf");
    for (const char* media : {"video", "image"})
        fs::create_directory_symlink(kDeviceFolder / media, dir.path() / "device" / media);
    const std::string effect = dir / "device/effect/VideoMixerV4.fxo";
    const std::string text = Edited(c);
    std::ofstream(effect, std::ios::binary) << text;

    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv device("U3_DEVICE_EXEC_PATH", (dir / "device").c_str());
    const PlayerRun run = RunProgram(LUMIVEX_BIN, dir, {"--headless", "--frames=6"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (std::string(c.message).empty()) {
        EXPECT_EQ(run.err.find("FX Effect Error"), std::string::npos) << run.err;
        return;
    }
    const std::string expected = Expected(c, effect, text);
    EXPECT_EQ(Occurrences(run.err, expected), 1u) << expected << "\nin\n" << run.err;
    EXPECT_EQ(Occurrences(run.err, "FX Effect Error"), 1u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectFilePlayer,
    ::testing::Values(
        Case{"SelectedTechniqueDoesNotCompile", "technique DuoChannel_PictureInPicture_3in1 {",
             "Tap(SamplerTex0, uv)", "Tapped(SamplerTex0, uv)", 0,
             "FX Effect Error: EFFECT:FIRST: technique DuoChannel_PictureInPicture_3in1 pass 0: "
             "fragment stage: error: ",
             "Tapped("},
        Case{"CommentedOutDeclarations", "", "#version 330 core\n",
             "#version 330 core\n// uniform float4 OldStyle;\n/* uniform mat3 Retired; */\n", 0, "",
             ""},
        Case{"TechniqueDefinedTwice", "", "technique SoloChannel_2 {", "technique SoloChannel_1 {",
             14,
             "FX Effect Error: EFFECT:SECOND: technique SoloChannel_1 is defined twice, at lines "
             "FIRST and SECOND",
             "technique SoloChannel_1 {"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

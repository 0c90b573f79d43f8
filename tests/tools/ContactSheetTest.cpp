// The contact sheet tool run as an operator runs it: the real effect at chosen times and alphas,
// and copies of it with a technique renamed away or broken (in the catalogue or not), a missing
// effect and an output it cannot write; its command line. Tiles are probed where neither the
// channel labels nor the tile text fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/PlayerProcess.h"
#include "support/PngFile.h"

namespace {

const std::string kTool = LUMIVEX_CONTACT_SHEET;
const std::string kEffect = LUMIVEX_EFFECT_FILE;

// The sheet's layout: 8 columns of 320 x 180 tiles under a 48-pixel title, 12 pixels apart, a
// 26-pixel label under each.
constexpr int kSheetWidth = 2668, kSheetHeight = 1574;

struct Probe {
    int tile;
    enum Kind { Red, Green, Missing, NotCompiled } kind;
};

struct Case {
    const char* name;
    const char* replace; // in a copy of the effect, replaced by `with`; null: the real file
    const char* with;
    bool effectExists;
    bool outputWritable;
    int exitCode;
    const char* message; // in standard error; LINE: the line of the copy that holds `with`
    std::vector<Probe> probes;
    std::vector<std::string> options = {};
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The line of the text that holds `needle`, as a message names it.
std::string LineOf(const std::string& text, const std::string& needle) {
    const auto at = text.find(needle);
    return at == std::string::npos
               ? "?"
               : std::to_string(
                     1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The message with EFFECT and OUTPUT standing for those paths, LINE for the edit's line.
std::string Message(std::string text, const std::string& effect, const std::string& output,
                    const std::string& line) {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"EFFECT", effect},
                                      std::pair<std::string, std::string>{"OUTPUT", output},
                                      std::pair<std::string, std::string>{"LINE", line}}) {
        const auto at = text.find(name);
        if (at != std::string::npos) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

void ExpectTile(const RgbImage& sheet, const Probe& probe) {
    const int x = 12 + (probe.tile % 8) * 332 + 150;
    const int y = 48 + (probe.tile / 8) * 218 + 150;
    const std::uint8_t* p = sheet.At(x, y);
    const int r = p[0], g = p[1], b = p[2];
    switch (probe.kind) {
    case Probe::Red:
        EXPECT_TRUE(r > g + 60 && r > b + 60) << probe.tile << ": " << r << "," << g << "," << b;
        break;
    case Probe::Green:
        EXPECT_TRUE(g > r + 40 && g > b + 10) << probe.tile << ": " << r << "," << g << "," << b;
        break;
    case Probe::Missing:
        EXPECT_TRUE(r == 0x5A && g == 0x5A && b == 0x5A) << probe.tile;
        break;
    case Probe::NotCompiled:
        EXPECT_TRUE(r == 0x6A && g == 0x30 && b == 0x30) << probe.tile;
        break;
    }
}

class ContactSheetTool : public ::testing::TestWithParam<Case> {};

TEST_P(ContactSheetTool, WritesTheSheetOrSaysWhyNot) {
    const Case& c = GetParam();
    TempDir dir;
    std::string effect = kEffect;
    std::string line;
    if (!c.effectExists) {
        effect = dir / "absent.fxo";
    } else if (c.replace != nullptr) {
        effect = dir / "copy.fxo";
        const std::string text = Replaced(ReadWholeFile(kEffect), c.replace, c.with);
        std::ofstream(effect) << text;
        line = LineOf(text, c.with);
    }
    const std::string output = c.outputWritable ? dir / "sheet.png" : dir / "no/such/sheet.png";
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {output, effect});
    const PlayerRun run = RunProgram(kTool, dir, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(Message(c.message, effect, output, line)), std::string::npos) << run.err;
    RgbImage sheet;
    ASSERT_EQ(ReadPng(output, sheet), !c.probes.empty()) << output;
    if (c.probes.empty()) {
        return;
    }
    ASSERT_EQ(sheet.width, kSheetWidth);
    ASSERT_EQ(sheet.height, kSheetHeight);
    for (const Probe& probe : c.probes) {
        ExpectTile(sheet, probe);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactSheetTool,
    ::testing::Values(
        Case{"RealEffect",
             nullptr,
             nullptr,
             true,
             true,
             0,
             "",
             {{0, Probe::Red}, {1, Probe::Green}}},
        Case{"TechniqueRenamedAway",
             "technique SoloChannel_2 ",
             "technique SoloChannelUnlisted ",
             true,
             true,
             0,
             "SoloChannel_2: not in EFFECT",
             {{0, Probe::Red}, {1, Probe::Missing}}},
        Case{"TechniqueBroken",
             "Tap(SamplerTex2, uv)",
             "Tapped(SamplerTex2, uv)",
             true,
             true,
             1,
             "EFFECT:LINE: technique SoloChannel_3 pass 0: fragment stage: ",
             {{0, Probe::Red}, {2, Probe::NotCompiled}}},
        Case{"TechniqueOutsideTheCatalogueBroken",
             "technique SoloChannel_2 {",
             "technique Draft { pass { out vec4 colour; void main() { colour = draft; } } } "
             "technique SoloChannel_2 {",
             true,
             true,
             1,
             "EFFECT:LINE: technique Draft pass 0: fragment stage: ",
             {{0, Probe::Red}, {1, Probe::Green}}},
        Case{"FadeAndWipeAtTheirStart",
             nullptr,
             nullptr,
             true,
             true,
             0,
             "",
             {{21, Probe::Red}, {22, Probe::Red}},
             {"--timer=0", "--alpha=0"}},
        Case{"FadeAndWipeAtTheirEnd",
             nullptr,
             nullptr,
             true,
             true,
             0,
             "",
             {{21, Probe::Green}, {22, Probe::Green}},
             {"--alpha=1", "--timer=6"}},
        Case{"EffectMissing", nullptr, nullptr, false, true, 1, "cannot load EFFECT", {}},
        Case{"OutputUnwritable", nullptr, nullptr, true, false, 1, "cannot write OUTPUT", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --help prints the usage and draws nothing; a command line the tool cannot follow is refused
// with the reason and the usage, before anything is drawn.
TEST(ContactSheetToolUsage, HelpAndBadCommandLines) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "usage: lumivex-contact-sheet [--timer=S] [--alpha=A] OUTPUT.png", ""},
        {{}, 2, "", "no output file"},
        {{"--alpha=2", "OUTPUT"}, 2, "", "--alpha wants a number from 0 to 1, not '2'"},
        {{"--timer=soon", "OUTPUT"}, 2, "", "--timer wants seconds, 0 or more, not 'soon'"},
        {{"--timer=-1", "OUTPUT"}, 2, "", "--timer wants seconds, 0 or more, not '-1'"},
        {{"--colour=red", "OUTPUT"}, 2, "", "unknown option '--colour=red'"},
        {{"OUTPUT", "a.fxo", "b.fxo"}, 2, "", "too many file names"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (std::string& arg : args)
            if (arg == "OUTPUT")
                arg = dir / "sheet.png";
        const PlayerRun run = RunProgram(kTool, dir, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.exitCode != 0) {
            EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "sheet.png")) << c.err;
    }
}

} // namespace

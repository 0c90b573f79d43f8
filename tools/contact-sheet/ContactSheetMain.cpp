// lumivex-contact-sheet: renders every catalogue technique from four test channels into one PNG,
// headless, so an operator can choose a technique by its look, and compiles every technique the
// effect file holds, so an author sees each one that does not compile with its line.
// Usage: lumivex-contact-sheet [--timer=S] [--alpha=A] OUTPUT.png [EFFECT_FILE]   (the effect
// defaults to the one in the device folder beside the program)
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ContactSheet.h"
#include "TestChannels.h"
#include "app/Paths.h"
#include "mixer/MixerParameters.h"
#include "platform/framework/HeadlessGl.h"
#include "platform/framework/Screenshot.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"

namespace {

// Status 2 is kept for a command line that ParseArguments refuses. A step that fails in Run, or a
// technique that does not compile, ends in 1.
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: lumivex-contact-sheet [--timer=S] [--alpha=A] OUTPUT.png [EFFECT_FILE]\n"
    "Draws every mixer technique from four test channels into OUTPUT.png and names each\n"
    "technique of the effect file that does not compile, with its line.\n"
    "  --timer=S   the effect's Timer in seconds, 0 or more (default 2.0)\n"
    "  --alpha=A   the effect's g_fAlpha, 0 to 1 (default 0.5)\n"
    "  --help      this text\n"
    "  --          the arguments after it are file names\n"
    "EFFECT_FILE defaults to device/effect/VideoMixerV4.fxo beside the program.\n";

struct Arguments {
    SheetOptions options;
    std::string output;
    std::string effectFile;
    bool help = false;
};

// Returns the exit status 1, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "lumivex-contact-sheet: %s\n", message.c_str());
    return 1;
}

// The whole text must be one number: from_chars stops at the first character it cannot use, so
// "2.5s" leaves end short of the text and is refused, as is an empty text. NaN would pass both
// range comparisons, hence the isfinite test. *out changes only on success, which keeps the
// default otherwise.
bool ReadNumber(std::string_view text, float low, float high, float* out) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < low || value > high)
        return false;
    *out = value;
    return true;
}

// False with *error set for a command line the tool cannot follow.
bool ParseArguments(int argc, char** argv, Arguments* out, std::string* error) {
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" and an empty argument count as file names, not options.
        if (optionsEnd || arg.substr(0, 1) != "-" || arg == "-") {
            files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help") {
            // Leaves at once, so --help needs no output file and whatever follows it goes
            // unchecked; a bad option before it is still an error.
            out->help = true;
            return true;
        } else if (arg.substr(0, 8) == "--timer=") {
            // Both prefixes are eight characters long, which is what substr(8) skips. The value
            // must follow the equals sign: "--timer 3" matches no prefix and ends as an unknown
            // option.
            if (!ReadNumber(arg.substr(8), 0.0f, 1e9f, &out->options.timer)) {
                *error =
                    "--timer wants seconds, 0 or more, not '" + std::string(arg.substr(8)) + "'";
                return false;
            }
        } else if (arg.substr(0, 8) == "--alpha=") {
            if (!ReadNumber(arg.substr(8), 0.0f, 1.0f, &out->options.alpha)) {
                *error =
                    "--alpha wants a number from 0 to 1, not '" + std::string(arg.substr(8)) + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    if (files.empty() || files.size() > 2) {
        *error = files.empty() ? "no output file" : "too many file names";
        return false;
    }
    out->output = files[0];
    out->effectFile =
        files.size() == 2 ? files[1] : FindApplicationFolder() + "/device/effect/VideoMixerV4.fxo";
    return true;
}

int Run(const Arguments& args) {
    const SheetOptions& options = args.options;
    const std::string& effectFile = args.effectFile;
    // Declared ahead of the effect and the channels so that it is destroyed after them, since both
    // are made from its device.
    std::unique_ptr<framework::HeadlessGl> gl;
    std::string error;
    if (!framework::HeadlessGl::Open(64, 64, &gl, error))
        return Fail("no GL context: " + error);
    std::unique_ptr<gfx::Effect> effect;
    // A load that fails without leaving a message is reported as a missing file.
    if (FAILED(gfx::Effect::CreateFromFile(gl->device(), effectFile, &effect, &error)))
        return Fail("cannot load " + effectFile + ": " + (error.empty() ? "no such file" : error));
    // Compile errors are printed but do not stop the run; they count again only in the summary and
    // the exit status.
    const std::vector<std::string> notCompiled = CompileEveryTechnique(*effect);
    for (const std::string& errors : notCompiled)
        std::fprintf(stderr, "%s\n", errors.c_str());
    // Set before the first drawing, because MakeTestChannels already draws through this effect and
    // sets neither value itself.
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect->SetFloat("UvOffsetToUse", 0.0f);
    TestChannels channels;
    SheetPicture sheet;
    // The order matters: the sheet is composed from the channels, and || skips RenderContactSheet
    // when they could not be made. Either failure leaves no PNG.
    if (FAILED(MakeTestChannels(gl->device(), *effect, options.channelWidth, options.channelHeight,
                                &channels, &error)) ||
        FAILED(RenderContactSheet(gl->device(), *effect, channels, options, &sheet, &error)))
        return Fail(args.output + " not written: " + error);
    if (!framework::WriteRgbPng(args.output, sheet.width, sheet.height, sheet.rgb, error))
        return Fail(error);
    // Catalogue names that the effect lacks are only listed; they do not change the exit status.
    for (const auto& name : sheet.missing)
        std::fprintf(stderr, "%s: not in %s\n", name.c_str(), effectFile.c_str());
    std::printf("%s: %dx%d, %zu techniques not in the effect, %zu of its %zu not compiling\n",
                args.output.c_str(), sheet.width, sheet.height, sheet.missing.size(),
                notCompiled.size(), effect->GetTechniqueNames().size());
    // Can be 1 although the PNG was written, so a script must not take 1 to mean that there is no
    // picture.
    return notCompiled.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "lumivex-contact-sheet: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    // Asked for, the usage text goes to stdout with status 0; after a bad command line it goes to
    // stderr with status 2.
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return Run(args);
}

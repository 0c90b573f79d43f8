// lumivex-contact-sheet: renders every catalogue technique from four test channels into one PNG,
// headless, so an operator can choose a technique by its look.
// Usage: lumivex-contact-sheet OUTPUT.png [EFFECT_FILE]   (the effect defaults to the one in the
// device folder beside the program)
#include <cstdio>
#include <memory>
#include <string>

#include "ContactSheet.h"
#include "TestChannels.h"
#include "app/Paths.h"
#include "mixer/MixerParameters.h"
#include "platform/framework/HeadlessGl.h"
#include "platform/framework/Screenshot.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "lumivex-contact-sheet: %s\n", message.c_str());
    return 1;
}

int Run(const std::string& output, const std::string& effectFile) {
    const SheetOptions options;
    std::unique_ptr<framework::HeadlessGl> gl;
    std::string error;
    if (!framework::HeadlessGl::Open(64, 64, &gl, error))
        return Fail("no GL context: " + error);
    std::unique_ptr<gfx::Effect> effect;
    if (FAILED(gfx::Effect::CreateFromFile(gl->device(), effectFile, &effect, &error)))
        return Fail("cannot load " + effectFile + ": " + (error.empty() ? "no such file" : error));
    effect->SetMatrix("WorldViewProj", MixerWorldViewProj());
    effect->SetFloat("UvOffsetToUse", 0.0f);
    TestChannels channels;
    SheetPicture sheet;
    if (FAILED(MakeTestChannels(gl->device(), *effect, options.channelWidth, options.channelHeight,
                                &channels, &error)) ||
        FAILED(RenderContactSheet(gl->device(), *effect, channels, options, &sheet, &error)))
        return Fail(output + " not written: " + error);
    if (!framework::WriteRgbPng(output, sheet.width, sheet.height, sheet.rgb, error))
        return Fail(error);
    for (const auto& name : sheet.missing)
        std::fprintf(stderr, "%s: not in %s\n", name.c_str(), effectFile.c_str());
    for (const auto& failure : sheet.notCompiled)
        std::fprintf(stderr, "%s: %s\n", effectFile.c_str(), failure.c_str());
    std::printf("%s: %dx%d, %zu techniques not in the effect, %zu not compiling\n", output.c_str(),
                sheet.width, sheet.height, sheet.missing.size(), sheet.notCompiled.size());
    return sheet.notCompiled.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [EFFECT_FILE]\n", argv[0]);
        return 2;
    }
    const std::string effectFile =
        argc == 3 ? argv[2] : FindApplicationFolder() + "/device/effect/VideoMixerV4.fxo";
    return Run(argv[1], effectFile);
}

// The effect load of the engine's build, with its three messages.
#include "mixer/EffectLoader.h"

#include "platform/gfx/Effect.h"
#include "platform/os/MessageBox.h"

namespace {

constexpr const char* kCompileCaption = "FX Effect Error";

} // namespace

HRESULT LoadEffect(gfx::Device& device, const std::string& path, const std::string& techniqueName,
                   std::unique_ptr<gfx::Effect>* effect) {
    if (effect == nullptr) {
        return E_POINTER;
    }
    effect->reset();
    std::unique_ptr<gfx::Effect> loaded;
    std::string errors;
    HRESULT hr = gfx::Effect::CreateFromFile(device, path, &loaded, &errors);
    if (FAILED(hr)) {
        if (!errors.empty()) {
            os::PlainBox(errors, kCompileCaption);
        } else {
            os::ErrorBox("The shader path is incorrect!");
        }
        return hr;
    }
    if (!loaded->HasTechnique(techniqueName)) {
        os::ErrorBox("SetTechnique failed!");
        return D3DERR_INVALIDCALL;
    }
    hr = loaded->SetTechnique(techniqueName);
    if (FAILED(hr)) {
        os::PlainBox(loaded->GetLastErrors(), kCompileCaption);
        return hr;
    }
    // The other techniques compile when a frame first selects them: one that does not is told
    // once, on standard error, since a box would hold the frame until someone answers it.
    loaded->SetCompileReport(
        [](const std::string& errors) { os::Notice(errors, kCompileCaption); });
    *effect = std::move(loaded);
    return S_OK;
}

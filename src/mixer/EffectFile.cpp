// Loading the mixer effect again only when its file changed, keeping the one there is when the
// changed file does not load.
#include "mixer/EffectFile.h"

#include "mixer/EffectLoader.h"
#include "platform/gfx/Effect.h"

namespace {

// The effect from the file with the technique current, or why not.
std::unique_ptr<gfx::Effect> Read(gfx::Device& device, const std::string& path,
                                  const std::string& techniqueName, const os::FileStamp& stamp,
                                  std::string* why) {
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    if (FAILED(gfx::Effect::CreateFromFile(device, path, &effect, &errors))) {
        if (errors.empty())
            errors = stamp.error != 0 ? os::StampError(stamp) : "it cannot be read";
        *why = errors.substr(0, errors.find_last_not_of(" \n") + 1);
        return nullptr;
    }
    if (!effect->HasTechnique(techniqueName)) {
        *why = "it has no technique \"" + techniqueName + "\"";
        return nullptr;
    }
    if (FAILED(effect->SetTechnique(techniqueName))) {
        *why = effect->GetLastErrors();
        return nullptr;
    }
    return effect;
}

} // namespace

HRESULT EffectFile::Load(gfx::Device& device, const std::string& path,
                         const std::string& techniqueName, std::unique_ptr<gfx::Effect>* effect) {
    // Taken before the read: a change during it shows at the next look.
    loaded_ = os::StampFile(path);
    failed_.reset();
    return LoadEffect(device, path, techniqueName, effect);
}

HRESULT EffectFile::Reload(gfx::Device& device, const std::string& path,
                           const std::string& techniqueName, std::unique_ptr<gfx::Effect>* effect,
                           std::string* failure) {
    if (effect == nullptr || failure == nullptr)
        return E_POINTER;
    failure->clear();
    if (*effect == nullptr)
        return Load(device, path, techniqueName, effect);
    const os::FileStamp stamp = os::StampFile(path);
    if (stamp == loaded_ || stamp == failed_)
        return S_OK;
    std::unique_ptr<gfx::Effect> reloaded = Read(device, path, techniqueName, stamp, failure);
    if (reloaded == nullptr) {
        failed_ = stamp;
        return S_OK;
    }
    *effect = std::move(reloaded);
    loaded_ = stamp;
    failed_.reset();
    return S_OK;
}

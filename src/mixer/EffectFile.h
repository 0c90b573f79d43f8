// The mixer effect's file as the effect was loaded from it, so that a channel rebuild loads the
// effect again only when the file changed, and keeps the effect it has when the changed file does
// not load (a file being replaced is unreadable or cut short for a moment). Window thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/os/FileStamp.h"
#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
} // namespace gfx

class EffectFile {
public:
    // LoadEffect, with its boxes and result, remembering the file as it stood just before.
    HRESULT Load(gfx::Device& device, const std::string& path, const std::string& techniqueName,
                 std::unique_ptr<gfx::Effect>* effect);

    // Without an effect: Load. With one: nothing while the file is as it was loaded, or as it was
    // when a reload last failed; otherwise the file is loaded again and replaces *effect. A load
    // that fails keeps *effect, shows no box and puts the reason into *failure, so it is told once
    // for each state of the file. S_OK whenever there is an effect.
    HRESULT Reload(gfx::Device& device, const std::string& path, const std::string& techniqueName,
                   std::unique_ptr<gfx::Effect>* effect, std::string* failure);

private:
    os::FileStamp loaded_;
    std::optional<os::FileStamp> failed_;
};

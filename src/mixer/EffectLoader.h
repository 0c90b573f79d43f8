// Loads the mixer effect file and selects its first technique, telling the operator why when
// either fails.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"

namespace gfx {
class Device;
class Effect;
} // namespace gfx

// Loads the effect at `path` and makes `techniqueName` current. On failure a box says why: the
// compiler's or reader's text under "FX Effect Error" (also for a technique that does not
// compile, which our effects find when it is first selected), "The shader path is incorrect!"
// when there is no text (the file is missing), "SetTechnique failed!" when the effect has no such
// technique; the failure's code is returned and *effect stays null. A technique selected later
// that does not compile is told once as a notice under "FX Effect Error", with its file and line.
HRESULT LoadEffect(gfx::Device& device, const std::string& path, const std::string& techniqueName,
                   std::unique_ptr<gfx::Effect>* effect);

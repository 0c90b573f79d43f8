// The transitions an entry change may use and the values that drive them.
#include "mixer/EntryTransition.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/Effect.h"

namespace {

constexpr std::array<std::string_view, 10> kEntryTransitions = {"DuoChannel_Fade",
                                                                "DuoChannel_WipeDefault",
                                                                "DuoChannel_WipeFunctions",
                                                                "DuoChannel_WipeCircle",
                                                                "DuoChannel_WipeXAxis",
                                                                "DuoChannel_WipeYAxis",
                                                                "DuoChannel_CurtainXMotion",
                                                                "DuoChannel_CurtainYMotion",
                                                                "DuoChannel_CurtainXCenterMotion",
                                                                "DuoChannel_CurtainYCenterMotion"};

// The effect's sweep runs forth in the first half of a 12 s cycle of "Timer", its share eased by
// smoothstep: the share x of that half whose eased value is the progress (the inverse of
// 3x^2 - 2x^3 on 0..1).
constexpr double kSweepSeconds = 6.0;

double UneasedShare(double progress) {
    return 0.5 - std::sin(std::asin(1.0 - 2.0 * progress) / 3.0);
}

} // namespace

bool IsEntryTransition(std::string_view technique) {
    return std::find(kEntryTransitions.begin(), kEntryTransitions.end(), technique) !=
           kEntryTransitions.end();
}

CompositionValues EntryTransitionValues(float progress) {
    const double p = std::clamp(static_cast<double>(progress), 0.0, 1.0);
    CompositionValues values;
    values.alpha = static_cast<float>(p);
    values.timer = static_cast<float>(kSweepSeconds * UneasedShare(p));
    return values;
}

HRESULT DrawEntryTransition(gfx::Device& device, gfx::Effect& effect, std::string_view technique,
                            gfx::Surface* target, gfx::Texture* outgoing, gfx::Texture* incoming,
                            float progress) {
    const HRESULT hr = effect.SetTechnique(technique);
    if (FAILED(hr))
        return hr;
    return DrawComposition(device, effect, target, {outgoing, incoming, nullptr, nullptr},
                           EntryTransitionValues(progress));
}

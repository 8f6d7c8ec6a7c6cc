// Touch feedback counted instead of played.

#include "Qel/Uix/TouchEffect.h"

#include <atomic>

namespace Qel { namespace Uix {

namespace {
std::atomic<int> playCount{0};
}

result TouchEffect::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

result TouchEffect::PlayDefaultEffect() { return Play(TOUCH_EFFECT_ALL); }

result TouchEffect::Play(TouchEffectType type) {
    if (!constructed_) return E_INVALID_STATE;
    // Both ends are checked: TOUCH_EFFECT_NONE is refused, TOUCH_EFFECT_ALL is the highest value
    // taken.
    if (type <= TOUCH_EFFECT_NONE || type > TOUCH_EFFECT_ALL) return E_INVALID_ARG;
    // One count for all instances; refused calls return before it, so they leave it unchanged.
    ++playCount;
    return E_SUCCESS;
}

int TouchEffect::GetPlayCount() { return playCount.load(); }

void TouchEffect::ResetPlayCount() { playCount = 0; }

}}  // namespace Qel::Uix

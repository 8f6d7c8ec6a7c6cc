#pragma once
// The touch-feedback player. The host makes no sound: each play is
// counted for the process (GetPlayCount), which tests read. Main thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Uix {

enum TouchEffectType {
    TOUCH_EFFECT_NONE = 0,
    TOUCH_EFFECT_VIBRATION = 1,
    TOUCH_EFFECT_SOUND = 2,
    TOUCH_EFFECT_ALL = 3,
};

class TouchEffect : public Base::Object {
public:
    TouchEffect() = default;
    ~TouchEffect() override = default;

    result Construct();
    // The effect of the device's settings; E_INVALID_STATE before Construct.
    result PlayDefaultEffect();
    // E_INVALID_ARG for TOUCH_EFFECT_NONE or a value out of range.
    result Play(TouchEffectType type);

    // ---- Host side ------------------------------------------------------
    static int GetPlayCount();
    static void ResetPlayCount();

private:
    bool constructed_ = false;
};

}}  // namespace Qel::Uix

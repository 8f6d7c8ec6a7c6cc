#pragma once
// Shake, snap and double-tap detection. The host has no motion sensor:
// motions are injected (InjectShake and the others, used by UiDriver and
// the "ui shake|snap|doubletap" commands) and reach every constructed
// detector that has the motion enabled, in construction order, on the
// calling (main) thread. A detector may be deleted from inside its
// listener; detectors deleted meanwhile are not called. Main thread only.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Uix/IMotionEventListener.h"

namespace Qel { namespace Uix {

class Motion : public Base::Object {
public:
    Motion() = default;
    ~Motion() override;
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // E_INVALID_STATE when constructed already.
    result Construct(IMotionEventListener& listener);
    // The motions to report (MotionType bits; 0 turns all off).
    result SetEnabled(unsigned long type);
    unsigned long GetEnabledType() const { return enabled_; }
    static bool IsSupported(MotionType type) { return type != MOTION_TYPE_NONE; }

    // ---- Host side ------------------------------------------------------
    // Each returns how many detectors were told.
    static int InjectShake();
    static int InjectSnap(MotionSnapType snapType);
    static int InjectDoubleTap();

private:
    IMotionEventListener* listener_ = nullptr;
    unsigned long enabled_ = MOTION_TYPE_NONE;
};

}}  // namespace Qel::Uix

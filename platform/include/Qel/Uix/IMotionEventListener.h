#pragma once
// Told of the motions a Motion detector has enabled, on the main loop.

#include "Qel/Uix/MotionTypes.h"

namespace Qel { namespace Uix {

class IMotionEventListener {
public:
    virtual ~IMotionEventListener() = default;
    virtual void OnSnapDetected(MotionSnapType snapType) = 0;
    // Once with MOTION_STATE_STARTED, once with MOTION_STATE_ENDED (2).
    virtual void OnShakeDetected(MotionState motionState) = 0;
    virtual void OnDoubleTapDetected() = 0;
};

}}  // namespace Qel::Uix

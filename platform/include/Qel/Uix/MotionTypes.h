#pragma once
// Values of the motion detector; the numbers are the ones callers pass.

namespace Qel { namespace Uix {

// Bits of the motions a detector reports (Motion::SetEnabled).
enum MotionType {
    MOTION_TYPE_NONE = 0,
    MOTION_TYPE_SNAP = 0x1,
    MOTION_TYPE_SHAKE = 0x2,
    MOTION_TYPE_DOUBLETAP = 0x4,
};

enum MotionState {
    MOTION_STATE_NONE = 0,
    MOTION_STATE_STARTED = 1,
    MOTION_STATE_ENDED = 2,
};

// The direction of a snap along a device axis.
enum MotionSnapType {
    MOTION_SNAP_X_NEGATIVE = 0,
    MOTION_SNAP_X_POSITIVE = 1,
    MOTION_SNAP_Y_NEGATIVE = 2,
    MOTION_SNAP_Y_POSITIVE = 3,
    MOTION_SNAP_Z_NEGATIVE = 4,
    MOTION_SNAP_Z_POSITIVE = 5,
};

}}  // namespace Qel::Uix

// Motion detectors fed by injected motions.

#include "Qel/Uix/Motion.h"

#include <algorithm>
#include <vector>

namespace Qel { namespace Uix {

namespace {

// Holds pointers it does not own: Construct adds a detector, and the destructor takes it out.
std::vector<Motion*>& Detectors() {
    static std::vector<Motion*> detectors;
    return detectors;
}

// Compares addresses without following the pointer, so it may be asked about a detector already
// destroyed.
bool Alive(const Motion* motion) {
    const auto& all = Detectors();
    return std::find(all.begin(), all.end(), motion) != all.end();
}

}  // namespace

Motion::~Motion() {
    auto& all = Detectors();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// A second call is refused, which keeps each detector in the list once and so told once per
// motion.
result Motion::Construct(IMotionEventListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    Detectors().push_back(this);
    return E_SUCCESS;
}

// The mask replaces the former one, so 0 turns every type off; an unknown bit leaves the old mask
// in place.
result Motion::SetEnabled(unsigned long type) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    if ((type & ~static_cast<unsigned long>(MOTION_TYPE_SNAP | MOTION_TYPE_SHAKE | MOTION_TYPE_DOUBLETAP)) != 0) {
        return E_INVALID_ARG;
    }
    enabled_ = type;
    return E_SUCCESS;
}

// Calls each detector with the type enabled; call(listener) is the event.
template <typename Call>
int Deliver(MotionType type, Call call) {
    // A copy, since a listener may construct or destroy detectors while it is called; those added
    // meanwhile miss this motion.
    std::vector<Motion*> snapshot = Detectors();
    int told = 0;
    for (Motion* motion : snapshot) {
        // Alive comes first: an earlier listener may have destroyed this detector.
        if (!Alive(motion) || (motion->GetEnabledType() & type) == 0) continue;
        ++told;
        if (!call(motion)) break;
    }
    return told;
}

int Motion::InjectShake() {
    return Deliver(MOTION_TYPE_SHAKE, [](Motion* motion) {
        IMotionEventListener* listener = motion->listener_;
        listener->OnShakeDetected(MOTION_STATE_STARTED);
        // The listener may have destroyed the detector or disabled shakes during the first call;
        // then no end is told.
        if (Alive(motion) && (motion->enabled_ & MOTION_TYPE_SHAKE) != 0) listener->OnShakeDetected(MOTION_STATE_ENDED);
        return true;
    });
}

int Motion::InjectSnap(MotionSnapType snapType) {
    return Deliver(MOTION_TYPE_SNAP, [snapType](Motion* motion) {
        motion->listener_->OnSnapDetected(snapType);
        return true;
    });
}

int Motion::InjectDoubleTap() {
    return Deliver(MOTION_TYPE_DOUBLETAP, [](Motion* motion) {
        motion->listener_->OnDoubleTapDetected();
        return true;
    });
}

}}  // namespace Qel::Uix

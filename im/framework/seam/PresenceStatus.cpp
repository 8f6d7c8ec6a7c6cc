/*
 * Copies and compares presence values given by pointer: a null source leaves SetStatus's target
 * unchanged and is never equal.
 */
#include "seam/PresenceStatus.h"

PresenceStatus::PresenceStatus(const PresenceStatus* other)
{
    if (other == nullptr) {
        // Set by hand because the member default is -2, and SetStatus would leave that in place
        // for null.
        presence_ = 0;
        return;
    }
    SetStatus(other);
}

void PresenceStatus::SetStatus(const PresenceStatus* other)
{
    if (other == nullptr || other == this) return;
    presence_ = other->presence_;
    message_ = other->message_;
    doNotDisturb_ = other->doNotDisturb_;
    invisible_ = other->invisible_;
    deviceType_ = other->deviceType_;
}

bool PresenceStatus::Equals(const PresenceStatus* other) const
{
    if (other == nullptr) return false;
    return presence_ == other->presence_ && doNotDisturb_ == other->doNotDisturb_ &&
           invisible_ == other->invisible_ && message_ == other->message_;
}

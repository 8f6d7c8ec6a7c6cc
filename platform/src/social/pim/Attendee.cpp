#include "Qel/Social/Attendee.h"

#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

Attendee::Attendee(const Base::String& email) {
    if (FitsLength(email, MAX_EMAIL_LENGTH)) email_ = email;
}

result Attendee::SetEmail(const Base::String& email) {
    if (!FitsLength(email, MAX_EMAIL_LENGTH)) return E_INVALID_ARG;
    email_ = email;
    return E_SUCCESS;
}

result Attendee::SetName(const Base::String& name) {
    if (!FitsLength(name, MAX_CONTACT_NAME_LENGTH)) return E_INVALID_ARG;
    name_ = name;
    return E_SUCCESS;
}

result Attendee::SetRole(AttendeeRole role) {
    if (role < ATTENDEE_ROLE_ATTENDEE || role > ATTENDEE_ROLE_ORGANIZER) return E_INVALID_ARG;
    role_ = role;
    return E_SUCCESS;
}

result Attendee::SetStatus(AttendeeStatus status) {
    if (status < ATTENDEE_STATUS_NONE || status > ATTENDEE_STATUS_DELEGATED) return E_INVALID_ARG;
    status_ = status;
    return E_SUCCESS;
}

bool Attendee::Equals(const Base::Object& other) const {
    const Attendee* o = dynamic_cast<const Attendee*>(&other);
    return o != nullptr && o->email_ == email_ && o->name_ == name_ && o->role_ == role_ && o->status_ == status_;
}

}}  // namespace Qel::Social

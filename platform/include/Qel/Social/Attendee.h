#pragma once
// One attendee of an event: e-mail, name, role and status. A plain value.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PimTypes.h"

namespace Qel { namespace Social {

class Attendee : public Base::Object {
public:
    Attendee() = default;
    explicit Attendee(const Base::String& email);
    Base::String GetEmail() const { return email_; }
    Base::String GetName() const { return name_; }
    AttendeeRole GetRole() const { return role_; }
    AttendeeStatus GetStatus() const { return status_; }
    // E_INVALID_ARG over MAX_EMAIL_LENGTH / MAX_CONTACT_NAME_LENGTH or out of range.
    result SetEmail(const Base::String& email);
    result SetName(const Base::String& name);
    result SetRole(AttendeeRole role);
    result SetStatus(AttendeeStatus status);
    bool Equals(const Base::Object& other) const override;

private:
    Base::String email_;
    Base::String name_;
    AttendeeRole role_ = ATTENDEE_ROLE_ATTENDEE;
    AttendeeStatus status_ = ATTENDEE_STATUS_NONE;
};

}}  // namespace Qel::Social

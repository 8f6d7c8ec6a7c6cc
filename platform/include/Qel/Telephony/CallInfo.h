#pragma once
// One call as a call event reports it (the listener deletes it).

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Telephony/TelephonyTypes.h"

namespace Qel { namespace Telephony {

class CallInfo : public Base::Object {
public:
    CallInfo(CallType callType, const Base::String& number) : type_(callType), number_(number) {}
    ~CallInfo() override = default;
    CallType GetCallType() const { return type_; }
    Base::String GetNumber() const { return number_; }

private:
    CallType type_;
    Base::String number_;
};

}}  // namespace Qel::Telephony

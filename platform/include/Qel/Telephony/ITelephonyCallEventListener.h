#pragma once
// Told when the call state changes (CallManager); main loop. The callee
// owns and deletes pCallInfo.

#include "Qel/Telephony/CallInfo.h"
#include "Qel/Telephony/TelephonyTypes.h"

namespace Qel { namespace Telephony {

class ITelephonyCallEventListener {
public:
    virtual ~ITelephonyCallEventListener() = default;
    virtual void OnTelephonyCallStatusChangedN(CallStatus callStatus, CallInfo* pCallInfo) = 0;
};

}}  // namespace Qel::Telephony

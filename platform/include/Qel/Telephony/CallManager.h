#pragma once
// The call state, from the device profile ("call.status": idle,
// communicating, ringing, dialing, holding; "call.type": voice, video).
// A change of the profile (or the "call <status> [voice|video] [number]"
// control command) reaches the listener of each constructed manager on
// the main loop. Created and deleted on the main thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Telephony/ITelephonyCallEventListener.h"
#include "Qel/Telephony/TelephonyTypes.h"

namespace Qel { namespace Telephony {

class CallManager : public Base::Object {
public:
    CallManager() = default;
    ~CallManager() override;
    // E_INVALID_STATE when already constructed.
    result Construct();
    result Construct(ITelephonyCallEventListener& listener);

    CallStatus GetCurrentCallStatus() const;
    CallType GetCurrentCallType() const;

private:
    void OnProfileChanged();

    bool constructed_ = false;
    ITelephonyCallEventListener* listener_ = nullptr;
    int observerId_ = 0;
    CallStatus lastStatus_ = CALL_STATUS_IDLE;
};

}}  // namespace Qel::Telephony

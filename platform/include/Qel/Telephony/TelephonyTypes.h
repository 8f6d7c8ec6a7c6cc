#pragma once
// Call states and kinds of the telephony classes.

namespace Qel { namespace Telephony {

enum CallStatus {
    CALL_STATUS_IDLE = 0,
    CALL_STATUS_COMMUNICATING = 1,
    CALL_STATUS_RINGING = 2,
    CALL_STATUS_DIALING = 3,
    CALL_STATUS_HOLDING = 4,
    CALL_STATUS_UNDEFINED = 5,
};

enum CallType {
    TYPE_VOICE_CALL = 0,
    TYPE_VIDEO_CALL = 1,
    TYPE_UNDEFINED_CALL = 2,
};

}}  // namespace Qel::Telephony

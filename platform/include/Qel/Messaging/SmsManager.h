#pragma once
// Sends and receives SMS. This host has no radio: Send records the message
// in "<host root>/Messaging/Outbox/" and reports OnSmsMessageSent(E_SUCCESS)
// a moment later on the sender's loop; a message to the device's own number
// comes back as an incoming SMS while "sms.loopback" is on. Incoming SMS are
// injected ("sms <from> <text> [port]" on the control channel, or
// InjectIncomingSms): one with a port reaches the listeners of that port,
// one without reaches the all-message listeners, on the main loop. The
// profile key "sms.sent" scripts the sent callback: "ok" (default), "fail
// <result>" (OnSmsMessageSent with that result, no loop-back), "never" (no
// callback, no loop-back) or "late <ms>" (success after ms). Created and
// deleted on the main thread.

#include <memory>
#include <utility>
#include <vector>

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Messaging/ISmsEventListener.h"
#include "Qel/Messaging/ISmsListener.h"
#include "Qel/Messaging/ISmsMessageEventListener.h"
#include "Qel/Messaging/RecipientList.h"
#include "Qel/Messaging/SmsMessage.h"

namespace Qel { namespace Messaging {

class SmsManager : public Base::Object {
public:
    static constexpr int NO_PORT = -1;

    SmsManager() = default;
    ~SmsManager() override;
    // E_INVALID_STATE when already constructed.
    result Construct(ISmsListener& listener);

    // E_INVALID_STATE before Construct or on a thread without an event
    // loop; E_INVALID_ARG without a "to"
    // recipient or with an empty text; E_STORAGE_FULL when the disk is
    // full, E_IO when it cannot be recorded otherwise.
    result Send(const SmsMessage& message, const RecipientList& recipientList, bool saveToSentBox);

    // Ports 0..65535; E_OBJ_ALREADY_EXIST for a port already taken.
    result AddSmsEventListener(int port, ISmsEventListener& listener);
    result RemoveSmsEventListener(int port, ISmsEventListener& listener);
    result AddSmsMessageEventListener(ISmsMessageEventListener& listener);
    result RemoveSmsMessageEventListener(ISmsMessageEventListener& listener);

    // Host: an SMS arriving now. E_INVALID_STATE without a running
    // application (nothing could receive it).
    static result InjectIncomingSms(const Base::String& sender, const Base::String& text, int port = NO_PORT);
    // Host: the scripted sent callback of the next sends ("sms.sent" syntax
    // above; E_INVALID_ARG otherwise). Also "sms sent <outcome>" on the
    // control channel (so no incoming SMS can come from a sender "sent").
    static result SetSentOutcome(const std::string& outcome);

private:
    friend struct SmsDelivery;
    ISmsListener* listener_ = nullptr;
    std::vector<std::pair<int, ISmsEventListener*>> portListeners_;
    std::vector<ISmsMessageEventListener*> messageListeners_;
    std::shared_ptr<bool> alive_;
};

}}  // namespace Qel::Messaging

#pragma once
// One SMS: its text and, for a received one, the sender and time (UTC).
// A value.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Messaging {

class SmsMessage : public Base::Object {
public:
    SmsMessage() = default;
    SmsMessage(const SmsMessage& other) = default;
    SmsMessage& operator=(const SmsMessage& other) = default;
    ~SmsMessage() override = default;

    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    Base::String GetSenderAddress() const { return sender_; }
    Base::DateTime GetReceivedTime() const { return received_; }

    // Host: the values of a received message.
    void SetReceived(const Base::String& sender, const Base::DateTime& receivedTime);

private:
    Base::String text_;
    Base::String sender_;
    Base::DateTime received_;
};

}}  // namespace Qel::Messaging

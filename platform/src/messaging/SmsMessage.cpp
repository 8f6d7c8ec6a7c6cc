// SMS message values.

#include "Qel/Messaging/SmsMessage.h"

namespace Qel { namespace Messaging {

// Accepts an empty text too; SmsManager::Send is where that is refused.
result SmsMessage::SetText(const Base::String& text) {
    text_ = text;
    return E_SUCCESS;
}

// Sender and time are set together, for incoming messages.
void SmsMessage::SetReceived(const Base::String& sender, const Base::DateTime& receivedTime) {
    sender_ = sender;
    received_ = receivedTime;
}

}}  // namespace Qel::Messaging

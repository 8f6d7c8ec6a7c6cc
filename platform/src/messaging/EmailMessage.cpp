// E-mail and SMS message values.

#include "Qel/Messaging/EmailMessage.h"

#include "Qel/Messaging/SmsMessage.h"

namespace Qel { namespace Messaging {

result EmailMessage::SetSubject(const Base::String& subject) {
    subject_ = subject;
    return E_SUCCESS;
}

result EmailMessage::SetText(const Base::String& text) {
    text_ = text;
    return E_SUCCESS;
}

result EmailMessage::AddAttachment(const Base::String& filePath) {
    if (filePath.IsEmpty()) return E_INVALID_ARG;
    attachments_.push_back(filePath);
    return E_SUCCESS;
}

result SmsMessage::SetText(const Base::String& text) {
    text_ = text;
    return E_SUCCESS;
}

void SmsMessage::SetReceived(const Base::String& sender, const Base::DateTime& receivedTime) {
    sender_ = sender;
    received_ = receivedTime;
}

}}  // namespace Qel::Messaging

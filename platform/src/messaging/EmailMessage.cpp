// E-mail message values.

#include "Qel/Messaging/EmailMessage.h"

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

}}  // namespace Qel::Messaging

#pragma once
// One e-mail: subject, text and attached files (virtual paths). A value.

#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Messaging {

class EmailMessage : public Base::Object {
public:
    EmailMessage() = default;
    ~EmailMessage() override = default;
    result SetSubject(const Base::String& subject);
    result SetText(const Base::String& text);
    // E_INVALID_ARG for an empty path.
    result AddAttachment(const Base::String& filePath);
    Base::String GetSubject() const { return subject_; }
    Base::String GetText() const { return text_; }
    const std::vector<Base::String>& GetAttachments() const { return attachments_; }

private:
    Base::String subject_;
    Base::String text_;
    std::vector<Base::String> attachments_;
};

}}  // namespace Qel::Messaging

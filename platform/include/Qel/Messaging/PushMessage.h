#pragma once
// One push message: its text and when it arrived (UTC). A value.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Messaging {

class PushMessage : public Base::Object {
public:
    PushMessage() = default;
    PushMessage(const Base::String& text, const Base::DateTime& receivedTime) : text_(text), received_(receivedTime) {}
    PushMessage(const PushMessage& other) = default;
    PushMessage& operator=(const PushMessage& other) = default;
    ~PushMessage() override = default;

    Base::String GetText() const { return text_; }
    Base::DateTime GetReceivedTime() const { return received_; }

private:
    Base::String text_;
    Base::DateTime received_;
};

}}  // namespace Qel::Messaging

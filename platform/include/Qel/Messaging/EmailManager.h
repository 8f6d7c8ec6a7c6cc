#pragma once
// Sends e-mail through the device's account ("email.account" in the device
// profile). This host records each mail in "<host root>/Messaging/Outbox/"
// and reports OnEmailMessageSent(E_SUCCESS) a moment later on the sender's
// loop. Without an account Send gives E_NO_ACCOUNT (0xA0000773). One thread.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Messaging/EmailMessage.h"
#include "Qel/Messaging/IEmailListener.h"
#include "Qel/Messaging/RecipientList.h"

namespace Qel { namespace Messaging {

class EmailManager : public Base::Object {
public:
    EmailManager() = default;
    ~EmailManager() override;
    // E_INVALID_STATE when already constructed.
    result Construct(IEmailListener& listener);
    // E_INVALID_STATE before Construct or on a thread without an event loop;
    // E_NO_ACCOUNT; E_INVALID_ARG without recipients; E_STORAGE_FULL when the
    // disk is full, E_IO when it cannot be recorded otherwise.
    result Send(const EmailMessage& message, const RecipientList& recipientList, bool saveToSentBox);

private:
    IEmailListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}  // namespace Qel::Messaging

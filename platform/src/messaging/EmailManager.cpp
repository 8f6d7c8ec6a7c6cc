// E-mail on this host: an outbox record per mail.

#include "Qel/Messaging/EmailManager.h"

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "messaging/MessageStore.h"

namespace Qel { namespace Messaging {

EmailManager::~EmailManager() = default;

result EmailManager::Construct(IEmailListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    alive_ = std::make_shared<bool>(true);
    return E_SUCCESS;
}

result EmailManager::Send(const EmailMessage& message, const RecipientList& recipientList, bool saveToSentBox) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    std::string account = Host::DeviceProfile::Get("email.account");
    if (account.empty()) return E_NO_ACCOUNT;
    if (recipientList.GetCount() == 0) return E_INVALID_ARG;
    static const char* const kinds[] = {"to", "cc", "bcc"};
    std::string record = "from: " + account + "\n";
    for (int type = RECIPIENT_TYPE_TO; type <= RECIPIENT_TYPE_BCC; ++type) {
        for (const auto& address : recipientList.GetList(static_cast<RecipientType>(type))) {
            record += std::string(kinds[type]) + ": " + address.ToUtf8() + "\n";
        }
    }
    record += "subject: " + message.GetSubject().ToUtf8() + "\n";
    for (const auto& file : message.GetAttachments()) record += "attachment: " + file.ToUtf8() + "\n";
    record += std::string("sent-box: ") + (saveToSentBox ? "yes" : "no") + "\n\n" + message.GetText().ToUtf8() + "\n";
    std::weak_ptr<bool> alive = alive_;
    IEmailListener* listener = listener_;
    auto report = [alive, listener] {
        if (!alive.expired()) listener->OnEmailMessageSent(E_SUCCESS);
    };
    result r = WriteRecord("Outbox", "mail", record);
    if (r == E_SUCCESS) RunLater(report);
    return r;
}

}}  // namespace Qel::Messaging

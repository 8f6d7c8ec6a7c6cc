#include "commands/SendChatCommand.h"

#include "YahooRequestController.h"
#include "json/JSONWriter.h"
#include "seam/ResponseDelegates.h"
#include "store/DataAccess.h"
#include "store/Message.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooTransportProperties.h"

SendChatCommand::~SendChatCommand() { delete message_; }

void SendChatCommand::Abandon()
{
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo != nullptr ? yahoo->GetResponseDelegate() : nullptr;
    if (delegate == nullptr || message_ == nullptr || nudge_) return;
    delegate->OnMessageSentToChatFailed(message_, nullptr, 1);
    message_ = nullptr;
}

std::string SendChatCommand::OrderKey() const
{
    return message_ != nullptr ? message_->GetOtherUserId().ToUtf8() : std::string();
}

void SendChatCommand::executeCommand(unsigned long* result)
{
    sendChat(result);
    YahooRequestController* yahoo = Yahoo();
    if (*result != kRenewed || yahoo == nullptr) return;
    auto* again = new SendChatCommand();
    again->setRequestController(yahoo);
    again->SetMessage(message_);
    message_ = nullptr;
    again->SetNudge(nudge_);
    again->CarryAttemptsFrom(*this);
    yahoo->addToFrontOfCommandQueue(again);
}

void SendChatCommand::sendChat(unsigned long* result)
{
    *result = kFailure;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr || yahoo->GetResponseDelegate() == nullptr ||
        yahoo->GetMessageDAO() == nullptr || message_ == nullptr || message_->GetOtherUserId().IsEmpty())
        return;
    IMString user;
    if (!HttpConnectionHelper::Encode(message_->GetOtherUserId(), user)) return;
    IMString path("/v1/message/yahoo/");
    path.Append(user);
    StringWriter out;
    JSONWriter writer(out);
    writer.Object()->Key(IMString("message"))->Value(nudge_ ? IMString("ding") : message_->GetMessage());
    writer.endObject();
    IMString body = out.toString();
    std::unique_ptr<HttpConnection> connection = Exchange(yahoo->getTransportProperties()->getYahooServer(), path,
                                                          IMString(), HttpConnectionHelper::POST_STRING, &body, false,
                                                          result);
    // One not submitted never left: tried again at the pace below.
    if (!connection && *result != kConnectionFailure) return;
    if (connection) {
        verifyHttpOk(connection.get(), result);
        connection->close();
    }
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (*result == kConnectionFailure) {
        // Sent (whole or in part) and no answer read: the service may have
        // taken it, and posting it again could deliver it twice. It fails;
        // the user may send it again.
        if (MayHaveReachedServer() || !shouldRetry()) {
            delegate->OnMessageSentToChatFailed(message_, nullptr, MayHaveReachedServer() ? kMayHaveArrived : 1);
            message_ = nullptr;
            return;
        }
        // The same message goes again: its stored id is what the outcome
        // updates, however many attempts it takes.
        auto* again = new SendChatCommand();
        again->setRequestController(yahoo);
        again->SetMessage(message_);
        message_ = nullptr;
        again->SetNudge(nudge_);
        again->CarryAttemptsFrom(*this);
        yahoo->addToFrontOfCommandQueue(again);
        return;
    }
    if (*result == 0) {
        if (!nudge_) {
            delegate->OnMessageSentToChat(message_);
            message_ = nullptr;
        }
        return;
    }
    // The service refused the message, or its answer could not be used; an
    // expired session runs again instead.
    if (*result != kRenewed) {
        delegate->OnMessageSentToChatFailed(message_, nullptr, 22);
        message_ = nullptr;
    }
}

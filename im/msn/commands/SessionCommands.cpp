#include "commands/SessionCommands.h"

#include "Qel/App/Application.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "commands/ContactCommands.h"
#include "net/HttpConnection.h"
#include "message/QuarnMessage.h"
#include "responses/BaseResponse.h"
#include "seam/RequestController.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "threads/CmdProcessor.h"
#include "store/Message.h"
#include "threads/ResponseProcessor.h"

using Qel::Base::String;

namespace {
constexpr int kSession = QuarnMessage::kChannelSession;
constexpr int kService = QuarnMessage::kChannelService;
}  // namespace

result SignOutCmd::SendSecureSessionDisconnect()
{
    String body;
    Field(body, "dn=", String("true"));
    result r = Post(client_, this, kSession, type_, body);
    if (IsFailed(r)) SignedOut();
    return r;
}

void SignOutCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction&)
{
    // Whatever the gateway answers, the sign-out ends here.
    SignedOut();
}

void SignOutCmd::HandleAbort(int, unsigned long)
{
    // Reset or unanswered within the bound: signed out all the same.
    SignedOut();
}

void SignOutCmd::SignedOut()
{
    if (done_ || client_->GetResponseProcessor() == nullptr) return;
    done_ = true;
    auto* response = new BaseResponse(client_);
    response->SetAction(2004);
    client_->GetResponseProcessor()->Put(response);
}

result DisconnectCmd::SendDisconnect()
{
    String body;
    Field(body, "dn=", String("false"));
    return Post(client_, this, kSession, type_, body, true);
}

result SendOfflineNotificationCmd::SendNotificationEnableRequest()
{
    RequestController* controller = client_->GetClient();
    if (client_->GetNotificationsEnabled() && controller != nullptr && controller->IsPushRegistered() &&
        !token_.IsEmpty())
        return E_FAILURE;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app == nullptr) return E_FAILURE;
    String user = client_->GetUserName();
    String body;
    String code("svc=121env=");
    code.Append(user.IsEmpty() ? 0 : user.GetHashCode());
    Field(body, "cd=", code);
    Field(body, "nd=", client_->GetDevice().GetDeviceMSISDN());
    Field(body, "eu=", String("true"));
    Field(body, "em=", String("true"));
    Field(body, "menv=", String("lumora-prod"));
    Field(body, "mt=", controller != nullptr ? String(controller->GetPushToken()) : String());
    Field(body, "mai=", String(app->GetAppId()));
    return Post(client_, this, kService, type_, body);
}

result SetClientPresenceCmd::Execute()
{
    String body;
    FieldInt(body, "ps=", presence_.GetPresenceStatus());
    Field(body, "pm=", presence_.GetCustomStatusMessage());
    FieldBool(body, "dnd=", presence_.GetDoNotDisturb());
    result r = Post(client_, this, kService, type_, body);
    if (IsFailed(r)) Report(kNeverReached);
    return r;
}

void SetClientPresenceCmd::Report(int code)
{
    if (ResponseDelegate* delegate = client_->GetDelegate()) {
        IMString text("Presence Update Failed");
        delegate->OnClientPresenceUpdateFailed(&presence_, &text, code);
    }
}

void SetClientPresenceCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    if (ReplyStatus(transaction) != 200) Report(-1);
}

void SetClientPresenceCmd::HandleAbort(int, unsigned long error)
{
    Report(HttpConnection::NeverReached(static_cast<result>(error)) ? kNeverReached : kMayHaveArrived);
}

SendMessageCmd::SendMessageCmd(MsnIm* client, Message* message)
    : BaseCmd(client), message_(message), messageId_(message != nullptr ? message->GetMessageId() : 0)
{
    type_ = 4011;
}

SendMessageCmd::~SendMessageCmd() { delete message_; }

result SendMessageCmd::SendMessage()
{
    if (message_ == nullptr) return E_FAILURE;
    String body;
    Field(body, "to=", message_->GetOtherUserId());
    if (!message_->GetProtocolId().IsEmpty()) Field(body, "ci=", message_->GetProtocolId());
    FieldInt(body, "mi=", message_->GetMessageId());
    Text(body, message_->GetMessage());
    result r = Post(client_, this, kService, type_, body);
    if (IsFailed(r)) ReportFailed();
    return r;
}

int SendMessageCmd::EchoedBy() const { return messageId_; }

void SendMessageCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    if (ReplyStatus(transaction) != 200) {
        ReportFailed();
        return;
    }
    // Accepted: sent once the echo comes, failed when it does not in time.
    if (message_ != nullptr && client_->GetCmdProcessor() != nullptr)
        client_->GetCmdProcessor()->AwaitEcho(message_->GetMessageId(), true);
}

void SendMessageCmd::HandleAbort(int, unsigned long error)
{
    // No connection stood (refused, no route, no name, none in time): the
    // gateway cannot have it, and the user is told so at once.
    if (HttpConnection::NeverReached(static_cast<result>(error))) {
        ReportFailed();
        return;
    }
    // Reset or unanswered within the bound: the gateway may have taken it,
    // so it is not posted again. Its echo tells: sent when it comes, failed
    // when it has not come in time or cannot come (the user may then send
    // it again).
    if (message_ != nullptr && client_->GetCmdProcessor() != nullptr)
        client_->GetCmdProcessor()->AwaitEcho(message_->GetMessageId(), false);
}

void SendMessageCmd::ReportFailed()
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr || message_ == nullptr) return;
    Message* message = message_;
    message_ = nullptr;   // the report takes it
    IMString text("MessageSending Failed");
    delegate->OnMessageSentToChatFailed(message, &text, -1);
}

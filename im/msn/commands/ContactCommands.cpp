#include "commands/ContactCommands.h"

#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "message/QuarnMessage.h"
#include "net/HttpConnection.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"

using Qel::Base::String;

namespace {

constexpr int kService = QuarnMessage::kChannelService;
constexpr int kAddContactFailed = 0xA02A;
constexpr int kListRefreshFailed = 0xA027;
constexpr int kBlockFailed = 0xA021;
constexpr int kUnblockFailed = 0xA028;
constexpr int kDeleteContactFailed = 0xA025;

bool Failed(Qel::Net::Http::HttpTransaction& transaction) { return ReplyStatus(transaction) != 200; }

}  // namespace

int ReplyStatus(Qel::Net::Http::HttpTransaction& transaction)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    return response != nullptr ? static_cast<int>(response->GetHttpStatusCode()) : 0;
}

result AddContactCmd::AddContact()
{
    String body;
    Field(body, "id=", id_);
    Field(body, "g=", String());
    Field(body, "snn=", nickName_);
    Text(body, text_);
    return Post(client_, this, kService, type_, body);
}

void AddContactCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (!Failed(transaction) || delegate == nullptr) return;
    IMString text("AddContact Failed"), id(id_);
    delegate->onCreateContactInExistingGroupFailed(nullptr, &id, kAddContactFailed, &text);
}

result RefreshListCmd::SendRefreshList() { return Post(client_, this, kService, type_, String()); }

void RefreshListCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (!Failed(transaction) || delegate == nullptr) return;
    IMString text("RefreshListFailed");
    delegate->OnListsRefreshedFailed(&text, kListRefreshFailed);
}

result BlockContactCmd::BlockContact()
{
    type_ = block_ ? 4033 : 4035;
    String body;
    Field(body, "id=", id_);
    result r = Post(client_, this, kService, type_, body);
    if (IsFailed(r)) Report(kNeverReached, "Not posted");
    return r;
}

void BlockContactCmd::Report(int code, const char* what)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return;
    IMString id(id_), text(what);
    if (block_) delegate->OnAddToIgnoreListFailed(&id, &text, code);
    else delegate->OnRemoveFromIgnoreListFailed(&id, &text, code);
}

void BlockContactCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    if (!Failed(transaction)) return;
    if (block_) Report(kBlockFailed, "BLock Contact Failed");
    else Report(kUnblockFailed, "Unblock Contact Failed");
}

void BlockContactCmd::HandleAbort(int, unsigned long error)
{
    if (HttpConnection::NeverReached(static_cast<result>(error))) {
        Report(kNeverReached, "Not posted");
        return;
    }
    Report(kMayHaveArrived, "Not answered");
    client_->RefreshLists(false);
}

result PresenceSubscriptionReplyCmd::PresenceSubscriptionReply()
{
    type_ = deny_ ? 4038 : 4036;
    String body;
    Field(body, "id=", id_);
    return Post(client_, this, kService, type_, body);
}

result DeleteContactCmd::DeleteContact()
{
    String body;
    Field(body, "id=", userName_);
    Field(body, "g=", groupName_);
    return Post(client_, this, kService, type_, body);
}

void DeleteContactCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (!Failed(transaction) || delegate == nullptr) return;
    IMString text("Delete Contact Failed");
    delegate->OnDeleteContactFailed(nullptr, &text, kDeleteContactFailed);
}

Qel::Base::ByteBuffer* AvatarFetchCmd::MessageN(int& length)
{
    // "ri=" carries the message's own sequence number.
    int sequence = client_->GetNextSequence();
    String body;
    Field(body, "iid=", iconId_);
    Field(body, "cid=", contactId_);
    Field(body, "od=", od_);
    if (own_) Field(body, "imi=", String("true"));
    FieldInt(body, "w=", 42);
    FieldInt(body, "h=", 42);
    Field(body, "f=", String("png"));
    FieldInt(body, "ri=", sequence);
    return BaseCmd::MessageN(kService, type_, body, sequence, length);
}

#include "commands/ContactCommands.h"

#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "message/QuarnMessage.h"
#include "net/HttpConnection.h"
#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "session/ChangesInDoubt.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "threads/CmdProcessor.h"

using Qel::Base::String;

namespace {

constexpr int kService = QuarnMessage::kChannelService;
constexpr int kAddContactFailed = 0xA02A;
constexpr int kListRefreshFailed = 0xA027;
constexpr int kBlockFailed = 0xA021;
constexpr int kUnblockFailed = 0xA028;
constexpr int kDeleteContactFailed = 0xA025;

bool Failed(Qel::Net::Http::HttpTransaction& transaction) { return ReplyStatus(transaction) != 200; }

String Lower(String text)
{
    text.ToLowerCase();
    return text;
}

// The stored contact of the id, null when none.
std::unique_ptr<Contact> Stored(ContactDAO& contacts, const String& id)
{
    return std::unique_ptr<Contact>(contacts.GetContactById(IMString(id)));
}

}  // namespace

ListChangeCmd::ListChangeCmd(MsnIm* client, int list, const String& target)
    : BaseCmd(client), list_(list), target_(Lower(target))
{
}

result ListChangeCmd::Execute()
{
    // Twice the command bound: the read's post, then its lists.
    long long due = IMSystemTime::Ticks() + 2LL * MsnSettings::Get().commandIdleTimeoutMs;
    ChangesInDoubt& doubts = client_->GetChangesInDoubt();
    std::unique_ptr<ListChangeCmd> again(Again());
    if (doubts.HoldIfInDoubt(again, due)) {
        // Kept aside until the lists are read: this post ends unsent.
        client_->RefreshLists(false);
        if (CmdProcessor* commands = client_->GetCmdProcessor()) commands->ArmHeldTimer();
        return E_INVALID_STATE;
    }
    // Made while a list was on its way that shows it done (by the change
    // that was in doubt): nothing to send, the list shows it.
    ContactDAO* contacts = client_->GetConDAO();
    if (doubts.TakeSettled(list_, target_) && contacts != nullptr && ListShowsIt(*contacts)) return E_INVALID_STATE;
    result r = Send();
    if (IsFailed(r)) Report(kNeverReached);
    return r;
}

void ListChangeCmd::HandleAbort(int, unsigned long error)
{
    if (HttpConnection::NeverReached(static_cast<result>(error))) {
        Report(kNeverReached);
        return;
    }
    client_->GetChangesInDoubt().Mark(*this);
    Report(kMayHaveArrived);
    client_->RefreshLists(false);
}

AddContactCmd::AddContactCmd(MsnIm* client, const String& id, const String& nickName, const String& text)
    : ListChangeCmd(client, ChangesInDoubt::kContactList, id), id_(id), nickName_(nickName), text_(text)
{
    type_ = 4015;
}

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
    if (Failed(transaction)) Report(kAddContactFailed);
}

bool AddContactCmd::ListShowsIt(ContactDAO& contacts) const
{
    std::unique_ptr<Contact> contact = Stored(contacts, GetTarget());
    return contact != nullptr && contact->GetOnBuddyList() && !contact->GetIsDeleted();
}

void AddContactCmd::Report(int code)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return;
    IMString text(code == kAddContactFailed ? "AddContact Failed" : "Not answered"), id(id_);
    delegate->onCreateContactInExistingGroupFailed(nullptr, &id, code, &text);
}

result RefreshListCmd::SendRefreshList()
{
    // Lists that come from now on were sent after what is in doubt now.
    client_->GetChangesInDoubt().ReadAsked();
    result r = Post(client_, this, kService, type_, String());
    if (IsFailed(r)) ReadNeverLeft();
    return r;
}

void RefreshListCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    if (!Failed(transaction)) return;
    client_->FailHeldChanges();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return;
    IMString text("RefreshListFailed");
    delegate->OnListsRefreshedFailed(&text, kListRefreshFailed);
}

void RefreshListCmd::HandleAbort(int, unsigned long error)
{
    // One the gateway may have read may still bring the lists: the held
    // changes wait for them up to their bound.
    if (HttpConnection::NeverReached(static_cast<result>(error))) ReadNeverLeft();
}

void RefreshListCmd::ReadNeverLeft()
{
    client_->FailHeldChanges();
    client_->GetChangesInDoubt().ReadMissed();
}

BlockContactCmd::BlockContactCmd(MsnIm* client, const String& id, bool block)
    : ListChangeCmd(client, ChangesInDoubt::kBlockList, id), id_(id), block_(block)
{
}

result BlockContactCmd::BlockContact()
{
    type_ = block_ ? 4033 : 4035;
    String body;
    Field(body, "id=", id_);
    return Post(client_, this, kService, type_, body);
}

void BlockContactCmd::Report(int code) { Report(code, code == kNeverReached ? "Not posted" : "Not answered"); }

bool BlockContactCmd::ListShowsIt(ContactDAO& contacts) const
{
    std::unique_ptr<Contact> contact = Stored(contacts, GetTarget());
    return (contact != nullptr && contact->GetIsBlocked()) == block_;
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

DeleteContactCmd::DeleteContactCmd(MsnIm* client, const String& userName, const String& groupName)
    : ListChangeCmd(client, ChangesInDoubt::kContactList, userName), userName_(userName), groupName_(groupName)
{
    type_ = 4044;
}

void DeleteContactCmd::HandleHeader(int, Qel::Net::Http::HttpTransaction& transaction)
{
    if (Failed(transaction)) Report(kDeleteContactFailed);
}

bool DeleteContactCmd::ListShowsIt(ContactDAO& contacts) const
{
    std::unique_ptr<Contact> contact = Stored(contacts, GetTarget());
    return contact == nullptr || !contact->GetOnBuddyList() || contact->GetIsDeleted();
}

void DeleteContactCmd::Report(int code)
{
    ResponseDelegate* delegate = client_->GetDelegate();
    ContactDAO* contacts = client_->GetConDAO();
    if (delegate == nullptr) return;
    // The failure names the contact (the caller keeps it).
    std::unique_ptr<Contact> contact(contacts != nullptr ? contacts->CreateContact() : nullptr);
    if (contact) contact->SetContactId(IMString(GetTarget()));
    IMString text(code == kDeleteContactFailed ? "Delete Contact Failed" : "Not answered");
    delegate->OnDeleteContactFailed(contact.get(), &text, code);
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

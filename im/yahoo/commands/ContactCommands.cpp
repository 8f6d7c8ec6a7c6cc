#include "commands/ContactCommands.h"

#include <memory>

#include "YahooRequestController.h"
#include "app/IMManager.h"
#include "json/JSONObject.h"
#include "json/JSONWriter.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "store/Group.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/TransportErrorCodes.h"
#include "transport/YahooTransportProperties.h"

namespace {
// "/v1/group/<group>/contact/yahoo/<user>" with both parts encoded.
bool ContactPath(const IMString& group, const IMString& user, IMString& path)
{
    IMString g, u;
    if (!HttpConnectionHelper::Encode(group, g) || !HttpConnectionHelper::Encode(user, u)) return false;
    path = IMString("/v1/group/");
    path.Append(g);
    path.Append("/contact/yahoo/");
    path.Append(u);
    return true;
}

void Close(std::unique_ptr<HttpConnection>& connection)
{
    if (connection) connection->close();
    connection.reset();
}

// The "error" object of the body, parsed into holder.
JSONObject* ErrorObject(HttpConnection* connection, std::unique_ptr<JSONObject>& holder, bool* readFailed)
{
    unsigned long r = 0;
    IMString body = connection->getResponseMessage(&r);
    *readFailed = r != 0;
    if (r != 0) return nullptr;
    holder = std::make_unique<JSONObject>(body);
    IMString key("error");
    return holder->getJSONObject(&key, &r);
}
}  // namespace

IMString AddContactCommand::Body() const
{
    StringWriter out;
    JSONWriter writer(out);
    writer.Object();
    if (!message_.IsEmpty()) writer.Key(IMString("message"))->Value(message_);
    if (!nickName_.IsEmpty()) {
        writer.Key(IMString("addressbook"))->Object()->Key(IMString("nickname"))->Value(nickName_);
        writer.endObject();
    }
    writer.endObject();
    return out.toString();
}

AddContactCommand::~AddContactCommand() { delete group_; }

void AddContactCommand::setContactGroup(Group* group)
{
    if (group != group_) delete group_;
    group_ = group;
}

DeleteContactCommand::~DeleteContactCommand()
{
    delete contact_;
    delete group_;
}

void DeleteContactCommand::setContact(Contact* contact)
{
    if (contact != contact_) delete contact_;
    contact_ = contact;
}

void DeleteContactCommand::setContactGroup(Group* group)
{
    if (group != group_) delete group_;
    group_ = group;
}

void AddContactCommand::executeCommand(unsigned long* result)
{
    if (userName_.IsEmpty()) {
        *result = kFailure;
        return;
    }
    addContact(result);
}

void AddContactCommand::addContact(unsigned long* result)
{
    *result = kFailure;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr || yahoo->GetResponseDelegate() == nullptr) return;
    IMString group = group_ != nullptr ? group_->GetGroupName() : IMString();
    if (group.IsEmpty()) group = IMString(IMManager::GetStringFromResource(Qel::Base::String("IDS_IM_BODY_FRIENDS")));
    IMString path;
    if (!ContactPath(group, userName_, path)) return;
    IMString body = Body();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), path, IMString("&_method=put"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    if (!connection) return;
    unsigned long r = 0;
    int status = connection->getResponseCode(&r);
    if (r != 0 || status == 400 || status == 405) {
        handleAddContactFailure(connection.get(), result);
    } else if (status == 201) {
        *result = 0;
        handleAddContactSuccess();
    } else if (status == 999) {
        // The service refused for too many pending requests.
        TransportErrorCodes::convertToIMErrorCode(42);
    } else {
        verifyHttpOk(connection.get(), result);
    }
    Close(connection);
}

void AddContactCommand::handleAddContactSuccess()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    if (delegate == nullptr || contacts == nullptr) return;
    std::unique_ptr<Contact> existing(contacts->GetContactById(userName_));
    if (existing) return;
    Contact* contact = contacts->CreateContact();
    if (contact == nullptr) return;
    contact->SetContactId(userName_);
    contact->SetUserName(userName_);
    if (group_ != nullptr) {
        IMString lower = group_->GetGroupName();
        lower.ToLowerCase();
        contact->SetGroupName(lower);
    }
    contact->SetCustomMessage(IMString(IMManager::GetStringFromResource(Qel::Base::String("IDS_INVITED"))));
    contact->SetIsInvisible(true);
    contact->SetOnBuddyList(true);
    contacts->SaveOrUpdate(contact);
    delegate->OnContactUpdated(contact);
}

void AddContactCommand::handleAddContactFailure(HttpConnection* connection, unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo != nullptr ? yahoo->GetResponseDelegate() : nullptr;
    *result = kFailure;
    if (delegate == nullptr) return;
    std::unique_ptr<JSONObject> answer;
    bool readFailed = false;
    JSONObject* error = ErrorObject(connection, answer, &readFailed);
    if (readFailed) {
        IMString text(" AddContact Failed");
        delegate->onCreateContactInExistingGroupFailed(group_, &userName_, 0, &text);
        return;
    }
    if (error == nullptr) return;
    unsigned long r = 0;
    IMString key("description");
    if (IMString* description = error->getString(&key, &r))
        delegate->onCreateContactInExistingGroupFailed(group_, &userName_, 0, description);
}

void AddContactCommand::handleJsonError(int, IMString)
{
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo != nullptr ? yahoo->GetResponseDelegate() : nullptr;
    IMString text("Add Contact Failed");
    if (delegate != nullptr) delegate->onCreateContactInExistingGroupFailed(group_, &userName_, 0, &text);
}

Contact* DeleteContactCommand::ReportCopy()
{
    YahooRequestController* yahoo = Yahoo();
    ContactDAO* contacts = yahoo != nullptr ? yahoo->GetContactDAO() : nullptr;
    return contacts != nullptr && contact_ != nullptr ? contacts->CreateContact(contact_) : nullptr;
}

void DeleteContactCommand::Failed(const char* text)
{
    IMString message(text);
    if (ResponseDelegate* delegate = Yahoo()->GetResponseDelegate())
        delegate->OnDeleteContactFailed(contact_, &message, -1);
}

void DeleteContactCommand::deleteContact(unsigned long* result)
{
    if (contact_ == nullptr || group_ == nullptr) return;
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    IMString path;
    if (!ContactPath(group_->GetGroupName(), contact_->GetUserName(), path)) return;
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), path, IMString("&_method=delete"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    if (!connection) return;
    int status = connection->getResponseCode(result);
    if (status == 999) {
        Close(connection);
        Failed("Delete contact failed");
        return;
    }
    verifyHttpOk(connection.get(), result);
    unsigned long r = 0;
    status = connection->getResponseCode(&r);
    if (r != 0) {
        Close(connection);
        return;
    }
    if (status == HttpConnection::HTTP_OK) {
        delegate->OnContactDeletedFromServer(ReportCopy(), nullptr);
        yahoo->refreshLists(false);
    } else if (status == 400) {
        std::unique_ptr<JSONObject> answer;
        bool readFailed = false;
        JSONObject* error = ErrorObject(connection.get(), answer, &readFailed);
        if (readFailed) {
            Failed("Delete Contact Failed");
        } else if (error != nullptr) {
            if (error->optInt("code") == 3) delegate->OnContactDeletedFromServer(ReportCopy(), nullptr);
            else Failed("Delete Contact Failed");
        }
    } else {
        yahoo->refreshLists(false);
    }
    Close(connection);
}

void DeleteContactCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->GetResponseDelegate() == nullptr || yahoo->getTransportProperties() == nullptr) return;
    deleteContact(result);
    if (*result == kConnectionFailure || *result == kFailure) Failed("Delete Contact Failed");
    if (*result == kRenewed) yahoo->addToFrontOfCommandQueue(this);
}

void PresenceShareCommand::Share(const char* query, unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) return;
    IMString user;
    if (!HttpConnectionHelper::Encode(userName_, user)) return;
    IMString path("/v1/buddyrequest/yahoo/");
    path.Append(user);
    StringWriter out;
    JSONWriter writer(out);
    writer.Object()->Key(IMString("authAs"))->Value(yahoo->getTransportProperties()->getprimaryLoginId());
    if (!message_.IsEmpty()) writer.Key(IMString("authReason"))->Value(message_);
    writer.endObject();
    IMString body = out.toString();
    std::unique_ptr<HttpConnection> connection = Exchange(yahoo->getTransportProperties()->getYahooServer(), path,
                                                          IMString(query), HttpConnectionHelper::POST_STRING, &body,
                                                          false, result);
    if (!connection) return;
    verifyHttpOk(connection.get(), result);
    Close(connection);
}

void DenyPresenceShareCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    unsigned long own = kFailure;
    denyPresneceShare(&own);
    *result = own;
    if (own == kRenewed) yahoo->addToFrontOfCommandQueue(this);
}

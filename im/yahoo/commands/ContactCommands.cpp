/*
 * Sends changes of the buddy list to the service: an add, a delete and the answer to a buddy
 * request. Add and delete take the same route: wait while an earlier change of the id is in doubt,
 * build the path from group and user, post JSON with the real method named in the query, then
 * branch on the status. An outcome that stays unknown leads to a read-back of the contact list; a
 * session renewed on the way puts the command at the front of the queue. Answers to buddy requests
 * skip the waiting and the delegate and leave their outcome in the result.
 */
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
    // Both parts are encoded before path is written, so a failed encoding leaves path as it was.
    // Group "Friends" and user "bob" give "/v1/group/Friends/contact/yahoo/bob".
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
    // A null connection is accepted, because add and delete also get here after a connection
    // failure, when there is nothing to close.
    if (connection) connection->close();
    connection.reset();
}

// Whether the stored contact list holds id as a buddy.
bool OnBuddyList(YahooRequestController* yahoo, const IMString& id)
{
    // Without a contact store the answer is "not on the list". After a read-back an add would then
    // still be sent, while a delete would count as done already.
    ContactDAO* contacts = yahoo->GetContactDAO();
    if (contacts == nullptr) return false;
    // The lookup uses the id in lower case, so "Bob" finds the row kept under "bob".
    IMString lower = id;
    lower.ToLowerCase();
    std::unique_ptr<Contact> stored(contacts->GetContactById(lower));
    return stored && stored->GetOnBuddyList();
}

// The "error" object of the body, parsed into holder.
JSONObject* ErrorObject(HttpConnection* connection, std::unique_ptr<JSONObject>& holder, bool* readFailed)
{
    // readFailed tells a body that could not be read from one that has no "error" object. The
    // callers keep holder in the same scope as the returned pointer, so the parsed answer outlives
    // its use.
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
    // Empty fields are left out rather than sent as empty strings. Message "Hi" and nickname "Bob"
    // give {"message":"Hi","addressbook":{"nickname":"Bob"}}; with neither set the body is {}.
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
    // The command owns its group, so the old one is freed here. Setting the group it already holds
    // must not free it, or group_ would dangle.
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
    // Same ownership rule as for the add's group: a replaced contact is freed, the one already
    // held is kept.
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
    // An add without a user name ends here as a failure, and the delegate hears nothing of it.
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
    // This must come before the exchange: an add whose predecessor is in doubt may already be on
    // the list. An add that ends unsent is reported like a connection failure.
    if (WaitsForReadBack(YahooRequestController::kContactListRead, userName_,
                         [&] { return OnBuddyList(yahoo, userName_); }, [&] { Refused(kConnectionFailure); }))
        return;
    IMString group = group_ != nullptr ? group_->GetGroupName() : IMString();
    // Without a group, or with one that has no name, the buddy goes to the default group named in
    // the string resources.
    if (group.IsEmpty()) group = IMString(IMManager::GetStringFromResource(Qel::Base::String("IDS_IM_BODY_FRIENDS")));
    IMString path;
    if (!ContactPath(group, userName_, path)) return;
    IMString body = Body();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), path, IMString("&_method=put"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    // A connection failure goes on to the last branch below so that the delegate is told; other
    // failures to make the exchange end here with just the result set.
    if (!connection && *result != kConnectionFailure) return;
    unsigned long r = kFailure;
    // Without a connection r keeps its failure value, which rules out every branch that tests the
    // status.
    int status = connection ? Status(connection.get(), &r) : -1;
    if (r == 0 && (status == 201 || status == HttpConnection::HTTP_OK)) {
        *result = 0;
        handleAddContactSuccess();
    } else if (r == 0 && (status == 400 || status == 405)) {
        handleAddContactFailure(connection.get(), result);
    } else if (r == 0 && status == 999) {
        // The service refused for too many pending requests.
        TransportErrorCodes::convertToIMErrorCode(42);
        Refused(kFailure);
    } else {
        // An answer whose status could not be read comes here too, so verifyHttpOk classifies it
        // before the outcome is reported.
        if (connection) verifyHttpOk(connection.get(), result);
        // Nothing is reported when the session was renewed, as the add has not ended yet: the next
        // run tells its outcome.
        if (*result == kRenewed) yahoo->addToFrontOfCommandQueue(this);   // refused for the expired session: again
        else Refused(*result);
    }
    Close(connection);
}

void AddContactCommand::Refused(unsigned long result)
{
    // The controller and its delegate are used unchecked here; addContact has tested both before
    // any path leads to this method.
    YahooRequestController* yahoo = Yahoo();
    int outcome = ChangeOutcome(result);
    IMString text(" AddContact Failed");
    // The delegate gets 0 for a plain refusal, where ChangeOutcome says -1; the codes for "may
    // have arrived" and "never reached" are passed on unchanged.
    yahoo->GetResponseDelegate()->onCreateContactInExistingGroupFailed(group_, &userName_, outcome == -1 ? 0 : outcome,
                                                                       &text);
    // It may have been added: the list is read back, never the add sent
    // again, so that the buddy list shows what the service holds.
    if (outcome == kMayHaveArrived) yahoo->ChangeNotKnown(YahooRequestController::kContactListRead, userName_);
}

void AddContactCommand::handleAddContactSuccess()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    if (delegate == nullptr || contacts == nullptr) return;
    // A buddy already stored keeps its row untouched, and no update is sent to the delegate.
    std::unique_ptr<Contact> existing(contacts->GetContactById(userName_));
    if (existing) return;
    Contact* contact = contacts->CreateContact();
    if (contact == nullptr) return;
    contact->SetContactId(userName_);
    contact->SetUserName(userName_);
    if (group_ != nullptr) {
        // The stored group name is in lower case, although the request carried it as written.
        // Without a group the row gets no group name, even though the request named the default
        // one.
        IMString lower = group_->GetGroupName();
        lower.ToLowerCase();
        contact->SetGroupName(lower);
    }
    // The new row shows the "invited" text as its message and is set invisible; it counts as a
    // buddy from now on, which is what OnBuddyList reads.
    contact->SetCustomMessage(IMString(IMManager::GetStringFromResource(Qel::Base::String("IDS_INVITED"))));
    contact->SetIsInvisible(true);
    contact->SetOnBuddyList(true);
    // The row is stored before the delegate is told, so whoever reads the store on that call finds
    // the new buddy.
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
    unsigned long r = 0;
    IMString key("description");
    // The service's own description is used if the body could be read and has one; otherwise the
    // fixed text below stands in for it.
    IMString* description = !readFailed && error != nullptr ? error->getString(&key, &r) : nullptr;
    // A refusal is told whatever its body says; the list is read back, as
    // the service may hold the buddy already (added by an earlier add whose
    // outcome was not known).
    IMString text(" AddContact Failed");
    delegate->onCreateContactInExistingGroupFailed(group_, &userName_, 0, description != nullptr ? description : &text);
    yahoo->ReadBack(YahooRequestController::kContactListRead);
}

// Both arguments are ignored: the delegate gets a fixed text with code 0.
void AddContactCommand::handleJsonError(int, IMString)
{
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo != nullptr ? yahoo->GetResponseDelegate() : nullptr;
    IMString text("Add Contact Failed");
    if (delegate != nullptr) delegate->onCreateContactInExistingGroupFailed(group_, &userName_, 0, &text);
}

// The command frees contact_ itself, so a report that takes its contact must get a separate one.
// The result is null without a store or a contact.
Contact* DeleteContactCommand::ReportCopy()
{
    YahooRequestController* yahoo = Yahoo();
    ContactDAO* contacts = yahoo != nullptr ? yahoo->GetContactDAO() : nullptr;
    return contacts != nullptr && contact_ != nullptr ? contacts->CreateContact(contact_) : nullptr;
}

void DeleteContactCommand::Failed(const char* text, int code)
{
    IMString message(text);
    // Unlike the success report, this one passes the command's own contact, which stays owned by
    // the command.
    if (ResponseDelegate* delegate = Yahoo()->GetResponseDelegate())
        delegate->OnDeleteContactFailed(contact_, &message, code);
}

void DeleteContactCommand::deleteContact(unsigned long* result)
{
    // Without a contact or group the delete ends with the result unchanged and no report.
    if (contact_ == nullptr || group_ == nullptr) return;
    YahooRequestController* yahoo = Yahoo();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    const IMString id = contact_->GetContactId();
    // For a delete the test is reversed: once the list has been read, a buddy no longer on it
    // means there is nothing left to send.
    if (WaitsForReadBack(YahooRequestController::kContactListRead, id, [&] { return !OnBuddyList(yahoo, id); },
                         [&] { Failed("Delete Contact Failed", ChangeOutcome(kConnectionFailure)); }))
        return;
    IMString path;
    if (!ContactPath(group_->GetGroupName(), contact_->GetUserName(), path)) return;
    // The delete goes out as a POST with the override in the query, so it still carries a body,
    // the empty object.
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), path, IMString("&_method=delete"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    if (!connection && *result != kConnectionFailure) return;
    unsigned long r = kFailure;
    int status = connection ? Status(connection.get(), &r) : -1;
    if (r == 0 && status == 999) {
        Failed("Delete contact failed", -1);
    } else if (r == 0 && status == HttpConnection::HTTP_OK) {
        *result = 0;
        delegate->OnContactDeletedFromServer(ReportCopy(), nullptr);
        // This method does not touch the stored list itself; the read-back brings it in line with
        // the service.
        yahoo->ReadBack(YahooRequestController::kContactListRead);
    } else if (r == 0 && status == 400) {
        std::unique_ptr<JSONObject> answer;
        bool readFailed = false;
        JSONObject* error = ErrorObject(connection.get(), answer, &readFailed);
        // The service no longer had the buddy: gone all the same.
        if (!readFailed && error != nullptr && error->optInt("code") == 3)
            delegate->OnContactDeletedFromServer(ReportCopy(), nullptr);
        else
            Failed("Delete Contact Failed", -1);
    } else {
        if (connection) verifyHttpOk(connection.get(), result);
        if (*result == kRenewed) {
            yahoo->addToFrontOfCommandQueue(this);   // refused for the expired session: again
        } else {
            // A request that never reached the service cannot have changed the list, so that
            // outcome asks for no read-back.
            int outcome = ChangeOutcome(*result);
            Failed("Delete Contact Failed", outcome);
            // Refused or not known: the list is read back (never the
            // delete sent again), so that it shows what the service holds.
            if (outcome == kMayHaveArrived)
                yahoo->ChangeNotKnown(YahooRequestController::kContactListRead, contact_->GetContactId());
            else if (outcome != kNeverReached)
                yahoo->ReadBack(YahooRequestController::kContactListRead);
        }
    }
    Close(connection);
}

void DeleteContactCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    // deleteContact uses the controller, delegate and properties unchecked, so these tests must
    // come first.
    if (yahoo == nullptr || yahoo->GetResponseDelegate() == nullptr || yahoo->getTransportProperties() == nullptr) return;
    deleteContact(result);
}
// The query alone decides the meaning: empty accepts the request, the delete override rejects it.
// A renewed session is just passed out in the result; running again is up to the caller.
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
    // The request is answered in the name of the primary login id. The reason is added if there is
    // one: {"authAs":"me","authReason":"Hi"}.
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
    // Share can return early without setting a result, so the failure set here is what such a run
    // reports.
    unsigned long own = kFailure;
    denyPresneceShare(&own);
    *result = own;
    if (own == kRenewed) yahoo->addToFrontOfCommandQueue(this);
}

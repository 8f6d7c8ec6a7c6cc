/*
 * Fetches the whole contact list with one GET, builds contact and group records from the answer as
 * it streams in, then saves and reports them together. executeCommand settles the cases that need
 * no request, calls refreshContactList, and decides from the outcome whether to queue a fresh
 * command or settle a read-back. processJsonContact and ListGroup fill contacts_ and groups_,
 * which StoreList saves and empties. DropUnlisted then compares the stored buddies with listed_,
 * so it has to come after both the parse and the save.
 */
#include "commands/RefreshListCommand.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "YahooRequestController.h"
#include "app/IMManager.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "json/JsonContactListParser.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "store/Group.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooIMClientProperties.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

// A percent-encoded plus and minus. A bare "+" in a query string can be read as a space, so the
// signs are written already encoded.
const IMString RefreshListCommand::INCLUDE_FIELD("%2B");
const IMString RefreshListCommand::EXCLUDE_FIELD("%2D");

RefreshListCommand* RefreshListCommand::ReadBack()
{
    auto* command = new RefreshListCommand();
    command->MakeReadBack(YahooRequestController::kContactListRead);
    return command;
}

// May run several times in one refresh: the failed flag and the contact store are told each time,
// the delegate at most once. reported_ is set even when a read-back keeps quiet, because
// DropUnlisted also reads it as "something in this list was bad". Two contacts without presence
// give two store calls but one report with code 22.
void RefreshListCommand::Failed(int code)
{
    YahooRequestController* yahoo = Yahoo();
    yahoo->getYahooIMClientProperties()->setRefreshListFailed(true);
    yahoo->GetContactDAO()->OnContactListRefreshFailed(code, IMString());
    // A read-back says nothing: the change's box told what it waits for.
    if (!reported_ && ReadBackOf() == 0) yahoo->GetResponseDelegate()->OnListsRefreshedFailed(nullptr, code);
    reported_ = true;
}

void RefreshListCommand::executeCommand(unsigned long* error)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getYahooIMClientProperties() == nullptr || yahoo->GetResponseDelegate() == nullptr ||
        yahoo->GetContactDAO() == nullptr) {
        *error = kFailure;
        return;
    }
    YahooIMClientProperties* client = yahoo->getYahooIMClientProperties();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (pendingRefresh_) {
        *error = 0;
        delegate->OnAllPresenceReceived();
        return;
    }
    // The flag serves for one refresh: it is cleared here, so the next command fetches again.
    if (client->isDropNextContactList()) {
        client->setDropNextContactList(false);
        delegate->OnListsRefreshed();
        delegate->OnAllPresenceReceived();
        return;
    }
    // Checked before the list state is touched, so a read-back no longer wanted leaves the present
    // list marked as it was.
    if (ReadBackOf() != 0 && !ReadBackStillWanted()) return;
    client->setHasContactList(false);
    yahoo->GetContactDAO()->BeginContactListRefresh();
    // Taken before the request goes out and handed to ReadBackRead afterwards, so the mark dates
    // from before the answer.
    long long mark = yahoo->ReadBackMark();
    unsigned long local = kFailure;
    refreshContactList(&local);
    *error = local;
    // The refresh begun above is closed before a new command begins its own. The attempts go along
    // so that the count does not start afresh, and the read-back mark so that the repeat stays
    // just as quiet.
    if (local == kRenewed) {
        yahoo->GetContactDAO()->OnContactListRefreshed();
        auto* again = new RefreshListCommand();
        again->setRequestController(yahoo);
        again->CarryAttemptsFrom(*this);
        if (ReadBackOf() != 0) again->MakeReadBack(ReadBackOf());
        yahoo->addToFrontOfCommandQueue(again);
        return;
    }
    // This may follow a Failed call made inside refreshContactList; reported_ then prevents a
    // second report.
    if (local == kFailure) Failed(22);
    if (ReadBackOf() == 0) return;
    // read_ decides here, not the result: a list that was cut short also comes back with result 0.
    // A list with one malformed contact still counts as read.
    if (read_) yahoo->ReadBackRead(ReadBackOf(), mark);
    else ReadBackAgain(ReadBack());
}

// An error is returned only while there is no list to parse. Once parsing starts the result ends
// as 0, and trouble is told through Failed and an unset read_.
void RefreshListCommand::refreshContactList(unsigned long* error)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo->getTransportProperties() == nullptr) {
        *error = kFailure;
        return;
    }
    // Once decoded, the query reads
    // &fields=+groups&fields=+addressbook&fields=+presence&fields=-uri.
    IMString query("&fields=");
    query.Append(INCLUDE_FIELD);
    query.Append("groups&fields=");
    query.Append(INCLUDE_FIELD);
    query.Append("addressbook&fields=");
    query.Append(INCLUDE_FIELD);
    query.Append("presence&fields=");
    query.Append(EXCLUDE_FIELD);
    query.Append("uri");
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), IMString("/v1/contacts"), query,
                 HttpConnectionHelper::GET_STRING, nullptr, true, error, YahooSettings::Get().contactListBodyCap);
    if (!connection) {
        Failed(1);
        return;
    }
    verifyHttpOk(connection.get(), error);
    // kRenewed passes without a Failed call, since executeCommand runs the refresh again and
    // nothing has failed for the user yet.
    if (*error != 0) {
        connection->close();
        if (*error == kConnectionFailure) {
            Failed(1);
            *error = kConnectionFailure;
        } else if (*error != kRenewed) {
            Failed(22);
        }
        return;
    }
    unsigned long r = 0;
    {
        // The inner block ends the parser before the connection it reads from is closed.
        JsonContactListParser parser(connection.get());
        while (IMString* text = parser.getNextContact(&r)) {
            std::unique_ptr<IMString> owned(text);
            JSONObject element(*owned);
            JSONObject* contact = element.optJSONObject("contact");
            if (contact != nullptr) {
                unsigned long one = 0;
                // The result of a single contact is ignored, so one that is skipped does not stop
                // the rest.
                processJsonContact(contact, &one);
            }
        }
        // A list that ended before its "]" was cut: its answer is unusable.
        if (r == 0 && !parser.ReachedListEnd()) r = kFailure;
    }
    connection->close();
    // Runs for a broken list too: the contacts that arrived before the break are kept, while the
    // removal of buddies below needs a whole list.
    StoreList();
    YahooIMClientProperties* client = yahoo->getYahooIMClientProperties();
    if (r == kConnectionFailure) {
        Failed(1);
    } else if (r != 0) {
        Failed(22);
    } else {
        read_ = true;
        // Also clears the flag that a malformed contact set during the parse; reported_ stays set
        // and still holds DropUnlisted back.
        client->setRefreshListFailed(false);
        client->setHasContactList(true);
        DropUnlisted();
        callRefreshListDelegateIfComplete();
        yahoo->refreshInvisibleToList();
    }
    *error = 0;
}

// Updates the stored contact, or creates one, and leaves it in contacts_ for StoreList. A
// malformed group or missing presence does not lose the contact: it is kept and Failed(22) is
// called at the end.
void RefreshListCommand::processJsonContact(JSONObject* json, unsigned long* error)
{
    YahooRequestController* yahoo = Yahoo();
    ContactDAO* contacts = yahoo->GetContactDAO();
    GroupDAO* groups = yahoo->GetGroupDAO();
    IMString* idText = json->optString("id");
    if (idText == nullptr || idText->IsEmpty()) {
        // A contact without id is skipped; the list stands.
        unlisted_ = true;
        *error = kUnusable;
        return;
    }
    // Ids are compared in lower case throughout, here and in DropUnlisted: "Bob_1" and "bob_1" are
    // the same buddy.
    IMString id = *idText;
    id.ToLowerCase();
    listed_.insert(id.ToUtf8());
    // The default of -1 keeps a contact without this field apart from one with 0, which gets the
    // invited text below.
    int authorized = json->optInt("authorized", -1);
    std::unique_ptr<Contact> contact(contacts->GetContactById(id));
    if (contact) {
        contact->removeGroupId();
    } else {
        contact.reset(contacts->CreateContact());
        if (!contact) return;
        contact->SetContactId(id);
    }
    contact->SetOnBuddyList(true);
    contact->SetNickName(id);
    contact->SetUserName(id);
    bool bad = false;
    if (JSONArray* list = json->optJSONArray("groups")) {
        for (int i = 0; i < list->length(); ++i) {
            JSONObject* entry = list->optJSONObject(i);
            IMString* name = entry != nullptr ? entry->optString("name") : nullptr;
            if (name == nullptr) {
                bad = true;
                continue;
            }
            IMString lower = *name;
            lower.ToLowerCase();
            if (groups != nullptr) {
                if (Group* group = ListGroup(lower, *name)) group->SetHasContacts(true);
            }
            contact->SetGroupName(lower);
        }
    }
    JSONObject* presence = json->optJSONObject("presence");
    IMString stateKey("presenceState");
    unsigned long r = 0;
    int state = presence != nullptr ? presence->getInt(&stateKey, &r) : 0;
    if (presence == nullptr || r != 0) {
        bad = true;
    } else {
        // Another number, say 5, leaves the presence type as it was and does not count as
        // malformed.
        if (state == -1 || state == 0 || state == 2 || state == 999) contact->SetPresenceType(state);
        if (IMString* message = presence->optString("presenceMessage")) contact->SetCustomMessage(*message);
    }
    IMString* type = json->optString("clientType");
    contact->SetDeviceType(type != nullptr && (type->Equals(IMString("1"), true) || type->Equals(IMString("2"), true)) ? 1
                                                                                                                     : 0);
    // Set after the presence message, so the invited text replaces it.
    if (authorized == 0)
        contact->SetCustomMessage(IMString(IMManager::GetStringFromResource(Qel::Base::String("IDS_INVITED"))));
    contacts_.push_back(std::move(contact));
    if (bad) Failed(22);
    *error = 0;
}

// Looks in groups_ first so that contacts of one group share one record, with the changes already
// made to it. "Friends" and "friends" both have the id "friends"; a new group keeps the spelling
// met first. The pointer returned stays owned by groups_ and is valid until StoreList clears it;
// it is null when no group could be created.
Group* RefreshListCommand::ListGroup(const IMString& id, const IMString& name)
{
    for (const auto& group : groups_) {
        if (group->GetGroupId() == id) return group.get();
    }
    GroupDAO* groups = Yahoo()->GetGroupDAO();
    std::unique_ptr<Group> group(groups->FindByGroupId(id));
    if (!group) {
        group.reset(groups->CreateGroup());
        if (!group) return nullptr;
        group->SetGroupName(name);
        group->SetGroupId(id);
    }
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

// SaveAll gets borrowed pointers, so the records must outlive both saves. Groups are freed here
// afterwards, whereas contacts are released to the delegate, which leaves only null pointers for
// the last clear.
void RefreshListCommand::StoreList()
{
    YahooRequestController* yahoo = Yahoo();
    std::vector<Group*> groups;
    for (const auto& group : groups_) groups.push_back(group.get());
    if (GroupDAO* dao = yahoo->GetGroupDAO(); dao != nullptr && !groups.empty()) dao->SaveAll(groups);
    groups_.clear();
    std::vector<Contact*> contacts;
    for (const auto& contact : contacts_) contacts.push_back(contact.get());
    if (!contacts.empty()) yahoo->GetContactDAO()->SaveAll(contacts);
    // The delegate takes each contact.
    for (auto& contact : contacts_) yahoo->GetResponseDelegate()->OnContactUpdated(contact.release());
    contacts_.clear();
}

void RefreshListCommand::DropUnlisted()
{
    // Only a list read whole, every contact known by its id, tells who is
    // no longer a buddy.
    if (reported_ || unlisted_) return;
    YahooRequestController* yahoo = Yahoo();
    Qel::Base::Collection::ArrayList* buddies = yahoo->GetContactDAO()->GetAllContacts();
    if (buddies == nullptr) return;
    // Walks from the end because a removal shifts the entries behind it: taking out index 3 of 5
    // leaves 2, 1 and 0 where they were.
    for (int i = buddies->GetCount() - 1; i >= 0; --i) {
        auto* stored = static_cast<Contact*>(buddies->GetAt(i));
        IMString id = stored != nullptr ? stored->GetContactId() : IMString();
        id.ToLowerCase();
        if (stored == nullptr || listed_.count(id.ToUtf8()) > 0) continue;
        // Deleted on the service (by a delete whose answer was lost, or
        // elsewhere): gone here too. The report takes the record.
        buddies->RemoveAt(i, false);
        yahoo->GetResponseDelegate()->OnContactDeletedFromServer(stored, nullptr);
    }
    // Frees the buddies that stay listed; those reported as deleted have already left the array.
    buddies->RemoveAll(true);
    delete buddies;
}

void RefreshListCommand::callRefreshListDelegateIfComplete()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    YahooIMClientProperties* client = yahoo->getYahooIMClientProperties();
    if (client != nullptr && client->TryCompleteList()) {
        yahoo->GetContactDAO()->OnContactListRefreshed();
        yahoo->GetResponseDelegate()->OnListsRefreshed();
        yahoo->GetResponseDelegate()->OnAllPresenceReceived();
        yahoo->FetchWantedPictures();
    }
    // Started after each whole list, even when TryCompleteList says the refresh is not complete
    // yet.
    yahoo->startAsyncNotificationProcessor();
}

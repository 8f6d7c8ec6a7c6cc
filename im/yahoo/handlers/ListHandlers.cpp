/*
 * Brings the stored contacts in line with the ignore list and the invisible-to list the service
 * sends. Both handlers gather the touched contacts in a Changed vector through MarkEach, and
 * SaveAndReport stores them together before the delegate hears of them. The ignore list first goes
 * through UnblockUnlisted, which lifts blocks the service no longer holds. The invisible-to list
 * then tries to complete the whole refresh, which starts the picture fetch, the ignore list read
 * and the notification processor.
 */
#include "handlers/ListHandlers.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Qel/Base/Collection/ArrayList.h"
#include "YahooRequestController.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"
#include "transport/YahooIMClientProperties.h"

namespace {
// The non-empty "id" of entry[member], or empty.
IMString EntryId(JSONArray* list, int i, const char* member)
{
    // A missing entry, member or id ends up as an empty string, so callers test just that. For
    // member "user", {"user": {"id": "ann"}} gives "ann"; r is not looked at.
    unsigned long r = 0;
    JSONObject* entry = list->getJSONObject(i, &r);
    IMString key(member);
    JSONObject* inner = entry != nullptr ? entry->getJSONObject(&key, &r) : nullptr;
    IMString* id = inner != nullptr ? inner->optString("id") : nullptr;
    return id != nullptr ? *id : IMString();
}
}  // namespace

void NotificationHandlerLists::MarkEach(NotificationHandler& handler, const HandlerContext& c, JSONArray* list,
                                        const char* member, bool blocked, Changed& changed)
{
    for (int i = 0; i < list->length(); ++i) {
        IMString id = EntryId(list, i, member);
        if (id.IsEmpty()) continue;
        // The lookup uses the id as the service wrote it; lower-casing is left for a contact about
        // to be made.
        std::unique_ptr<Contact> contact(c.contacts->GetContactById(id));
        if (!contact) {
            // A user who is not a contact yet is stored under the lower-cased id.
            id.ToLowerCase();
            contact.reset(handler.MakeContact(id, blocked, blocked));
            if (!contact) continue;
        }
        if (blocked) contact->SetIsBlocked(true);
        else contact->SetIsInvisible(true);
        changed.push_back(std::move(contact));
    }
}

void NotificationHandlerLists::UnblockUnlisted(const HandlerContext& c, JSONArray* list, const char* member,
                                               Changed& changed)
{
    std::set<std::string> listed;
    for (int i = 0; i < list->length(); ++i) {
        IMString id = EntryId(list, i, member);
        // Both sides are lower-cased before comparing, so "Ann" on the service's list keeps a
        // stored "ann" blocked.
        id.ToLowerCase();
        if (!id.IsEmpty()) listed.insert(id.ToUtf8());
    }
    auto* model = dynamic_cast<ContactModel*>(c.contacts);
    Qel::Base::Collection::ArrayList* blocked = model != nullptr ? model->GetAllBlockedContacts() : nullptr;
    if (blocked == nullptr) return;
    // Runs backwards because RemoveAt shifts the later items down: after removing item 2 of five,
    // items 3 and 4 have moved but were already visited.
    for (int i = blocked->GetCount() - 1; i >= 0; --i) {
        auto* stored = static_cast<Contact*>(blocked->GetAt(i));
        if (stored == nullptr) continue;
        IMString id = stored->GetContactId();
        id.ToLowerCase();
        if (listed.count(id.ToUtf8()) > 0) continue;
        // Taken from the list whole (a copy would not keep every field).
        blocked->RemoveAt(i, false);
        std::unique_ptr<Contact> contact(stored);
        // A buddy stays one, unblocked; a user kept only as blocked goes,
        // as an unblock answered by the service removes them.
        if (contact->GetOnBuddyList()) {
            contact->SetIsBlocked(false);
            changed.push_back(std::move(contact));
        } else {
            c.delegate->OnContactDeletedFromServer(contact.release(), nullptr);
        }
    }
    // What is left are the contacts still listed, which stay blocked as stored; true frees them
    // with the list, while those removed above have passed to other owners.
    blocked->RemoveAll(true);
    delete blocked;
}

void NotificationHandlerLists::SaveAndReport(const HandlerContext& c, Changed& changed)
{
    std::vector<Contact*> rows;
    for (const auto& contact : changed) rows.push_back(contact.get());
    c.contacts->SaveAll(rows);
    // release() leaves null pointers in changed, hence the clear below; the save has to come
    // first, as the contacts are the delegate's from here on.
    for (auto& contact : changed) c.delegate->OnContactUpdated(contact.release());
    changed.clear();
}

void IgnoreListHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Take(notification, c) || c.delegate == nullptr || c.contacts == nullptr || c.payload == nullptr) return;
    JSONArray* list = c.payload->optJSONArray("ignoredUsers");
    if (list == nullptr) {
        // Not the list: a read-back of it is asked for again.
        c.yahoo->ReadBackEnded(YahooRequestController::kIgnoreListRead);
        c.yahoo->ReadBackMissed(YahooRequestController::kIgnoreListRead);
        return;
    }
    // The service's list is the one shown: a user it no longer holds
    // (unblocked by a change whose answer was lost, or elsewhere) is
    // unblocked here too.
    NotificationHandlerLists::Changed changed;
    // An empty array is a valid answer and lifts the stored blocks, unlike the missing one handled
    // above. The two steps touch different users, those off the list and those on it, so neither
    // undoes the other.
    NotificationHandlerLists::UnblockUnlisted(c, list, "ignoredUser", changed);
    NotificationHandlerLists::MarkEach(*this, c, list, "ignoredUser", true, changed);
    NotificationHandlerLists::SaveAndReport(c, changed);
    c.contacts->OnBlockedListRefreshed();
    c.yahoo->ReadBackRead(YahooRequestController::kIgnoreListRead, notification->getReadMark());
    c.delegate->OnIgnoreListRefreshed();
}

void InvisibleToListHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Take(notification, c) || c.delegate == nullptr || c.contacts == nullptr || c.payload == nullptr) return;
    YahooIMClientProperties* client = c.yahoo->getYahooIMClientProperties();
    JSONArray* list = c.payload->optJSONArray("users");
    // Without a list the invisible-list flag is left as it was and the refresh is not completed
    // from here.
    if (client == nullptr || list == nullptr) return;
    NotificationHandlerLists::Changed changed;
    NotificationHandlerLists::MarkEach(*this, c, list, "user", false, changed);
    NotificationHandlerLists::SaveAndReport(c, changed);
    client->setHasInvisibleList(true);
    callRefreshListDelegateIfComplete();
}

void InvisibleToListHandler::callRefreshListDelegateIfComplete()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    YahooIMClientProperties* client = yahoo->getYahooIMClientProperties();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    if (client == nullptr || delegate == nullptr || contacts == nullptr) return;
    // The reports and follow-up requests below run only when TryCompleteList agrees; the
    // notification processor is started last, after the delegate has been told of the lists.
    if (!client->TryCompleteList()) return;
    contacts->OnContactListRefreshed();
    delegate->OnListsRefreshed();
    delegate->OnAllPresenceReceived();
    yahoo->FetchWantedPictures();
    yahoo->RefreshIgnoreList();
    yahoo->startAsyncNotificationProcessor();
}

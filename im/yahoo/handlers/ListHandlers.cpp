#include "handlers/ListHandlers.h"

#include <memory>

#include "YahooRequestController.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"
#include "transport/YahooIMClientProperties.h"

namespace {
// The non-empty "id" of entry[member], or empty.
IMString EntryId(JSONArray* list, int i, const char* member)
{
    unsigned long r = 0;
    JSONObject* entry = list->getJSONObject(i, &r);
    IMString key(member);
    JSONObject* inner = entry != nullptr ? entry->getJSONObject(&key, &r) : nullptr;
    IMString* id = inner != nullptr ? inner->optString("id") : nullptr;
    return id != nullptr ? *id : IMString();
}
}  // namespace

void IgnoreListHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    JSONObject* payload = notification->getJSONObject();
    JSONArray* list = payload != nullptr ? payload->optJSONArray("ignoredUsers") : nullptr;
    if (delegate == nullptr || contacts == nullptr || list == nullptr) return;
    for (int i = 0; i < list->length(); ++i) {
        IMString id = EntryId(list, i, "ignoredUser");
        if (id.IsEmpty()) continue;
        std::unique_ptr<Contact> contact(contacts->GetContactById(id));
        if (!contact) {
            id.ToLowerCase();
            contact.reset(NewContact(id, true, true));
            if (!contact) continue;
        }
        contact->SetIsBlocked(true);
        contacts->SaveOrUpdate(contact.get());
        delegate->OnContactUpdated(contact.release());
    }
    contacts->OnBlockedListRefreshed();
    delegate->OnIgnoreListRefreshed();
}

void InvisibleToListHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    YahooIMClientProperties* client = yahoo->getYahooIMClientProperties();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    JSONObject* payload = notification->getJSONObject();
    JSONArray* list = payload != nullptr ? payload->optJSONArray("users") : nullptr;
    if (client == nullptr || delegate == nullptr || contacts == nullptr || list == nullptr) return;
    for (int i = 0; i < list->length(); ++i) {
        IMString id = EntryId(list, i, "user");
        if (id.IsEmpty()) continue;
        std::unique_ptr<Contact> contact(contacts->GetContactById(id));
        if (!contact) {
            id.ToLowerCase();
            contact.reset(NewContact(id, false, false));
            if (!contact) continue;
        }
        contact->SetIsInvisible(true);
        contacts->SaveOrUpdate(contact.get());
        delegate->OnContactUpdated(contact.release());
    }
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
    if (!client->TryCompleteList()) return;
    contacts->OnContactListRefreshed();
    delegate->OnListsRefreshed();
    delegate->OnAllPresenceReceived();
    yahoo->RefreshIgnoreList();
    yahoo->startAsyncNotificationProcessor();
}

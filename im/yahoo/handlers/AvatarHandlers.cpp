#include "handlers/AvatarHandlers.h"

#include <memory>

#include "YahooRequestController.h"
#include "commands/DisplayImageCommands.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "runtime/IMVector.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"

void FetchContactIconNow(YahooRequestController* controller, ContactDAO* contacts, const IMString& sender)
{
    std::unique_ptr<Contact> contact(contacts->GetContactById(sender));
    if (!contact) return;
    ContactIconFetcher fetcher;
    fetcher.setRequestController(controller);
    unsigned long r = 0;
    fetcher.fetchIconForContact(contact.get(), &r);
}

void BuddyInfoHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr || notification->getJSONObject() == nullptr) return;
    JSONArray* list = notification->getJSONObject()->optJSONArray("contact");
    ContactDAO* contacts = yahoo->GetContactDAO();
    ContactIconDAO* icons = yahoo->GetContactIconDAO();
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (contacts == nullptr || icons == nullptr || delegate == nullptr || list == nullptr) return;
    auto ids = std::make_unique<IMVector>();
    auto discard = [&] { ids->RemoveAll(true); };
    for (int i = 0; i < list->length(); ++i) {
        unsigned long r = 0;
        JSONObject* entry = list->getJSONObject(i, &r);
        IMString key("sender");
        IMString* sender = entry != nullptr ? entry->getString(&key, &r) : nullptr;
        key = IMString("presenceState");
        int state = sender != nullptr ? entry->getInt(&key, &r) : -1;
        if (sender == nullptr || r != 0) return discard();
        std::unique_ptr<Contact> contact(contacts->GetContactById(*sender));
        if (!contact) return discard();
        int dnd = entry->optInt("customDNDStatus");
        contact->SetDeviceType(DeviceType(entry));
        contact->SetPresenceType(state == 99 ? 0 : state);
        contact->SetCustomMessage(Text(entry, "presenceMessage"));
        contact->SetIsBusy(dnd != 0);
        contacts->SaveOrUpdate(contact.get());
        delegate->OnContactUpdated(contact.release());
        std::unique_ptr<ContactIcon> icon(icons->GetImage(*sender));
        if (!icon) icon.reset(icons->CreateContactIcon());
        if (!icon) return discard();
        icon->SetContactId(*sender);
        IMString old = icon->GetIconValidity();
        if (!entry->has("avatarPreference")) return discard();
        IMString preference = Text(entry, "avatarPreference");
        if (preference.Equals(IMString("0"), true)) {
            icon->SetIconValidity(IMString());
        } else {
            IMString stamp = Stamp(entry, preference);
            if (!stamp.IsEmpty()) icon->SetIconValidity(stamp);
        }
        icons->SaveOrUpdate(icon.get());
        if (!SameStamp(icon->GetIconValidity(), old)) ids->put(new IMString(*sender));
    }
    if (ids->size() == 0) return;
    auto* command = new RefreshContactIconCommands();
    command->setRequestController(yahoo);
    command->setContactsIds(ids.release());
    yahoo->addToCommandQueue(command);
}

void DisplayImageChangedHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    ContactIconDAO* icons = yahoo->GetContactIconDAO();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || contacts == nullptr || icons == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("sender");
    IMString* sender = payload->getString(&key, &r);
    if (sender == nullptr) return;
    std::unique_ptr<ContactIcon> icon(icons->GetImage(*sender));
    IMString old = icon ? icon->GetIconValidity() : IMString();
    IMString stamp;
    IMString checksum = Text(payload, "checksum");
    if (!checksum.IsEmpty()) {
        stamp = IMString("2:");
        stamp.Append(checksum);
        if (!icon) {
            icon.reset(icons->CreateContactIcon());
            if (icon) icon->SetContactId(*sender);
        }
        if (icon) {
            icon->SetIconValidity(stamp);
            icons->SaveOrUpdate(icon.get());
        }
    }
    if (!SameStamp(stamp, old)) FetchContactIconNow(yahoo, contacts, *sender);
}

void DisplayImagePrefsHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    ContactIconDAO* icons = yahoo->GetContactIconDAO();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || contacts == nullptr || icons == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("sender");
    IMString* sender = payload->getString(&key, &r);
    if (sender == nullptr) return;
    std::unique_ptr<ContactIcon> icon(icons->GetImage(*sender));
    IMString old = icon ? icon->GetIconValidity() : IMString();
    IMString stamp;
    if (!payload->has("avatarPreference")) return;
    IMString preference = Text(payload, "avatarPreference");
    if (preference.Equals(IMString("0"), true)) {
        if (icon) icons->deleteContactIcon(icon.get());
        std::unique_ptr<Contact> contact(contacts->GetContactById(*sender));
        if (contact) {
            contact->SetIsHavingAvatar(false);
            contacts->SaveOrUpdate(contact.get());
            delegate->OnContactImageUpdated(contact.release());
        }
    } else if (preference.Equals(IMString("1"), true) || preference.Equals(IMString("2"), true)) {
        if (!icon) {
            icon.reset(icons->CreateContactIcon());
            if (icon) icon->SetContactId(*sender);
        }
        stamp = Stamp(payload, preference);
        if (icon && !stamp.IsEmpty()) {
            icon->SetIconValidity(stamp);
            icons->SaveOrUpdate(icon.get());
        }
    }
    if (!SameStamp(stamp, old)) FetchContactIconNow(yahoo, contacts, *sender);
}

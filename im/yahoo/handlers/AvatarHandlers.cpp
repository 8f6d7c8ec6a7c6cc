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

void FetchContactIconNow(YahooRequestController* controller, ContactDAO*, const IMString& sender)
{
    // On the picture queue: the response thread goes on with the events.
    auto ids = std::make_unique<IMVector>();
    ids->put(new IMString(sender));
    auto* command = new RefreshContactIconCommands();
    command->setRequestController(controller);
    command->setContactsIds(ids.release());
    controller->addToPictureQueue(command);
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
    yahoo->addToPictureQueue(command);
}

// The picture record of the notification's sender (none when there is
// none) and its stamp; false without the parts the picture handlers need.
static bool SenderPicture(const HandlerContext& c, std::unique_ptr<ContactIcon>& icon, IMString& old)
{
    if (c.delegate == nullptr || c.contacts == nullptr || c.icons == nullptr || c.payload == nullptr ||
        c.sender == nullptr)
        return false;
    icon.reset(c.icons->GetImage(*c.sender));
    old = icon ? icon->GetIconValidity() : IMString();
    return true;
}

// A record for the sender when there is none yet.
static void EnsurePicture(const HandlerContext& c, std::unique_ptr<ContactIcon>& icon)
{
    if (icon) return;
    icon.reset(c.icons->CreateContactIcon());
    if (icon) icon->SetContactId(*c.sender);
}

void DisplayImageChangedHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    std::unique_ptr<ContactIcon> icon;
    IMString old;
    if (!Take(notification, c) || !SenderPicture(c, icon, old)) return;
    JSONObject* payload = c.payload;
    ContactIconDAO* icons = c.icons;
    IMString stamp;
    IMString checksum = Text(payload, "checksum");
    if (!checksum.IsEmpty()) {
        stamp = IMString("2:");
        stamp.Append(checksum);
        EnsurePicture(c, icon);
        if (icon) {
            icon->SetIconValidity(stamp);
            icons->SaveOrUpdate(icon.get());
        }
    }
    if (!SameStamp(stamp, old)) FetchContactIconNow(c.yahoo, c.contacts, *c.sender);
}

void DisplayImagePrefsHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    std::unique_ptr<ContactIcon> icon;
    IMString old;
    if (!Take(notification, c) || !SenderPicture(c, icon, old)) return;
    JSONObject* payload = c.payload;
    IMString* sender = c.sender;
    IMString stamp;
    if (!payload->has("avatarPreference")) return;
    IMString preference = Text(payload, "avatarPreference");
    if (preference.Equals(IMString("0"), true)) {
        if (icon) c.icons->deleteContactIcon(icon.get());
        std::unique_ptr<Contact> contact(c.contacts->GetContactById(*sender));
        if (contact) {
            contact->SetIsHavingAvatar(false);
            c.contacts->SaveOrUpdate(contact.get());
            c.delegate->OnContactImageUpdated(contact.release());
        }
    } else if (preference.Equals(IMString("1"), true) || preference.Equals(IMString("2"), true)) {
        EnsurePicture(c, icon);
        stamp = Stamp(payload, preference);
        if (icon && !stamp.IsEmpty()) {
            icon->SetIconValidity(stamp);
            c.icons->SaveOrUpdate(icon.get());
        }
    }
    if (!SameStamp(stamp, old)) FetchContactIconNow(c.yahoo, c.contacts, *sender);
}

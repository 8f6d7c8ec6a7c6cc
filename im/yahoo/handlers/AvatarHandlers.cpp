/*
 * Compares the picture stamp a notice brings with the one stored for the sender, and asks the
 * controller for the picture when they differ. Nothing is downloaded here: FetchContactIconNow
 * passes the wish to WantPicture, and WantedPicturesHandler later has the gathered wishes stored.
 * BuddyInfoHandler takes a list of contacts and updates their presence as well; the two display
 * image handlers take one sender and share SenderPicture for the lookup.
 */
#include "handlers/AvatarHandlers.h"

#include <memory>
#include <vector>

#include "YahooRequestController.h"
#include "commands/DisplayImageCommands.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"

void FetchContactIconNow(YahooRequestController* controller, YahooNotification* notice, const IMString& sender,
                         const IMString& stamp)
{
    // With the others of the channel answer, or of the notices queued now:
    // marked as wanted in one write, then fetched on the picture queue.
    controller->WantPicture(sender, stamp, notice != nullptr && notice->getSequence() >= 0);
}

void WantedPicturesHandler::handle(YahooNotification*)
{
    if (YahooRequestController* yahoo = Yahoo()) yahoo->StoreWantedPictures();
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
    // The list's contacts, and the pictures it clears, each in one write.
    std::vector<std::unique_ptr<Contact>> changed;
    std::vector<std::unique_ptr<ContactIcon>> cleared;
    // The loop gathers contacts and cleared pictures; they are written and reported after it. A
    // break therefore ends the reading of the list but keeps what earlier entries put into changed
    // and cleared.
    for (int i = 0; i < list->length(); ++i) {
        unsigned long r = 0;
        JSONObject* entry = list->getJSONObject(i, &r);
        IMString key("sender");
        IMString* sender = entry != nullptr ? entry->getString(&key, &r) : nullptr;
        key = IMString("presenceState");
        int state = sender != nullptr ? entry->getInt(&key, &r) : -1;
        if (sender == nullptr || r != 0) break;
        std::unique_ptr<Contact> contact(contacts->GetContactById(*sender));
        if (!contact) break;
        int dnd = entry->optInt("customDNDStatus");
        contact->SetDeviceType(DeviceType(entry));
        // A state of 99 is stored as 0; other states are stored as they come, so 2 stays 2.
        contact->SetPresenceType(state == 99 ? 0 : state);
        contact->SetCustomMessage(Text(entry, "presenceMessage"));
        contact->SetIsBusy(dnd != 0);
        changed.push_back(std::move(contact));
        if (!entry->has("avatarPreference")) break;
        std::unique_ptr<ContactIcon> icon(icons->GetImage(*sender));
        IMString old = icon ? icon->GetIconValidity() : IMString();
        IMString preference = Text(entry, "avatarPreference");
        if (preference.Equals(IMString("0"), true)) {
            // The record stays, with its stamp emptied, so a later stamp differs and is fetched.
            // One already empty needs no write.
            if (icon && !old.IsEmpty()) {
                icon->SetIconValidity(IMString());
                cleared.push_back(std::move(icon));
            }
            continue;
        }
        IMString stamp = Stamp(entry, preference);
        // An unknown preference or a missing hash gives an empty stamp, which asks for nothing.
        // With "2:77" stored, preference "2" and checksum "77" fetch nothing, while checksum "78"
        // does.
        if (!stamp.IsEmpty() && !SameStamp(stamp, old)) FetchContactIconNow(yahoo, notification, *sender, stamp);
    }
    std::vector<Contact*> rows;
    for (const auto& contact : changed) rows.push_back(contact.get());
    if (!rows.empty()) contacts->SaveAll(rows);
    // Contacts are reported after the save, and release() gives each one to the delegate; rows
    // holds bare pointers to them and must not be used from here on.
    for (auto& contact : changed) delegate->OnContactUpdated(contact.release());
    std::vector<ContactIcon*> pictures;
    for (const auto& icon : cleared) pictures.push_back(icon.get());
    if (!pictures.empty()) icons->SaveAll(pictures);
}

// The picture record of the notification's sender (none when there is
// none) and its stamp; false without the parts the picture handlers need.
static bool SenderPicture(const HandlerContext& c, std::unique_ptr<ContactIcon>& icon, IMString& old)
{
    if (c.delegate == nullptr || c.contacts == nullptr || c.icons == nullptr || c.payload == nullptr ||
        c.sender == nullptr)
        return false;
    // A sender without a picture record is no failure: old is then empty, so a stamp from the
    // notice counts as new.
    icon.reset(c.icons->GetImage(*c.sender));
    old = icon ? icon->GetIconValidity() : IMString();
    return true;
}

void DisplayImageChangedHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    std::unique_ptr<ContactIcon> icon;
    IMString old;
    // Take comes first because it fills c, which SenderPicture reads.
    if (!Take(notification, c) || !SenderPicture(c, icon, old)) return;
    IMString checksum = Text(c.payload, "checksum");
    if (checksum.IsEmpty()) return;
    // The same form Stamp gives for preference "2", so stamps stored through either path can be
    // compared: checksum "77" becomes "2:77".
    IMString stamp("2:");
    stamp.Append(checksum);
    if (!SameStamp(stamp, old)) FetchContactIconNow(c.yahoo, notification, *c.sender, stamp);
}

void DisplayImagePrefsHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    std::unique_ptr<ContactIcon> icon;
    IMString old;
    if (!Take(notification, c) || !SenderPicture(c, icon, old)) return;
    JSONObject* payload = c.payload;
    IMString* sender = c.sender;
    if (!payload->has("avatarPreference")) return;
    IMString preference = Text(payload, "avatarPreference");
    // Here "0" removes the picture record itself, where BuddyInfoHandler empties its stamp; the
    // contact's flag is cleared and saved before the delegate is told.
    if (preference.Equals(IMString("0"), true)) {
        if (icon) c.icons->deleteContactIcon(icon.get());
        std::unique_ptr<Contact> contact(c.contacts->GetContactById(*sender));
        if (contact) {
            contact->SetIsHavingAvatar(false);
            c.contacts->SaveOrUpdate(contact.get());
            c.delegate->OnContactImageUpdated(contact.release());
        }
    } else if (preference.Equals(IMString("1"), true) || preference.Equals(IMString("2"), true)) {
        IMString stamp = Stamp(payload, preference);
        if (!stamp.IsEmpty() && !SameStamp(stamp, old)) FetchContactIconNow(c.yahoo, notification, *sender, stamp);
    }
}

/*
 * Gives the notification handlers their common ground: the notice and the stores gathered into one
 * HandlerContext, tolerant JSON reads, new contacts and picture stamps. Take is the usual first
 * call, since later steps work on the context it fills.
 */
#include "handlers/NotificationHandler.h"

#include "YahooRequestController.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"

YahooRequestController* NotificationHandler::Yahoo() const
{
    return dynamic_cast<YahooRequestController*>(controller_);
}

// True means just that there is a controller and a notification. The delegate, stores, payload and
// sender can still be null, so callers check the ones they use.
bool NotificationHandler::Take(YahooNotification* notification, HandlerContext& context) const
{
    context.yahoo = Yahoo();
    if (context.yahoo == nullptr || notification == nullptr) return false;
    context.delegate = context.yahoo->GetResponseDelegate();
    context.contacts = context.yahoo->GetContactDAO();
    context.icons = context.yahoo->GetContactIconDAO();
    context.messages = context.yahoo->GetMessageDAO();
    context.payload = notification->getJSONObject();
    if (context.payload != nullptr) {
        unsigned long r = 0;
        IMString key("sender");
        context.sender = context.payload->getString(&key, &r);
    }
    return true;
}

void NotificationHandler::SaveAndReport(const HandlerContext& context, Contact* contact)
{
    context.contacts->SaveOrUpdate(contact);
    context.delegate->OnContactUpdated(contact);
}

// Missing and empty values look the same to the caller; has() on the object tells them apart.
IMString NotificationHandler::Text(JSONObject* object, const char* key)
{
    IMString* value = object != nullptr ? object->optString(key) : nullptr;
    return value != nullptr ? *value : IMString();
}

int NotificationHandler::DeviceType(JSONObject* object)
{
    IMString type = Text(object, "clientType");
    return type.Equals(IMString("1"), false) || type.Equals(IMString("2"), false) ? 1 : 0;
}

// The contact is filled in but not saved; the caller owns it and sees to storing it.
Contact* NotificationHandler::NewContact(const IMString& id, bool userName, bool nickName)
{
    YahooRequestController* yahoo = Yahoo();
    ContactDAO* contacts = yahoo != nullptr ? yahoo->GetContactDAO() : nullptr;
    Contact* contact = contacts != nullptr ? contacts->CreateContact() : nullptr;
    if (contact == nullptr) return nullptr;
    contact->SetContactId(id);
    if (userName) contact->SetUserName(id);
    if (nickName) contact->SetNickName(id);
    return contact;
}

// Preference "1" takes avatarHash and falls back to checksum; "2" uses checksum alone. With no
// avatarHash and checksum "77" they give "1:77" and "2:77", so a change of preference counts as a
// new picture even when the checksum is the same.
IMString NotificationHandler::Stamp(JSONObject* info, const IMString& preference)
{
    IMString stamp;
    if (preference.Equals(IMString("1"), true)) {
        IMString hash = Text(info, "avatarHash");
        if (hash.IsEmpty()) hash = Text(info, "checksum");
        if (hash.IsEmpty()) return stamp;
        stamp = IMString("1:");
        stamp.Append(hash);
    } else if (preference.Equals(IMString("2"), true)) {
        IMString checksum = Text(info, "checksum");
        if (checksum.IsEmpty()) return stamp;
        stamp = IMString("2:");
        stamp.Append(checksum);
    }
    return stamp;
}

bool NotificationHandler::SameStamp(const IMString& a, const IMString& b) { return a.Equals(b, false); }

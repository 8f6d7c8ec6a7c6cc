/*
 * Turns presence payloads into changes of stored contacts and reports them through the response
 * delegate. A status change or a log-off loads the contact, edits it and hands it to
 * SaveAndReport, while a buddy request goes to the delegate without touching the contact store. An
 * id that is not stored ends a presence change or an answer silently, so no contact is created
 * here.
 */
#include "handlers/PresenceHandlers.h"

#include <memory>

#include "YahooRequestController.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"

void BuddyStatusHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Take(notification, c) || c.delegate == nullptr || c.contacts == nullptr || c.payload == nullptr) return;
    JSONObject* payload = c.payload;
    IMString* sender = c.sender;
    if (sender == nullptr || sender->IsEmpty()) return;
    unsigned long r = 0;
    IMString key("presenceState");
    int state = payload->getInt(&key, &r);
    // A missing state ends the handling before the contact is loaded, so its old presence stays.
    if (r != 0) return;
    IMString message = Text(payload, "presenceMessage");
    int dnd = payload->optInt("customDNDStatus");
    std::unique_ptr<Contact> contact(c.contacts->GetContactById(*sender));
    if (!contact) return;
    // State 99 is settled by the DND value: with 0 it becomes 0, with 1 it becomes 2, and with
    // another value it stays 99.
    if (state == 99) state = dnd == 0 ? 0 : dnd == 1 ? 2 : 99;
    contact->SetDeviceType(DeviceType(payload));
    contact->SetPresenceType(state);
    contact->SetCustomMessage(message);
    contact->SetIsBusy(dnd != 0);
    SaveAndReport(c, contact.release());
}

void BuddyLoggedOffHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Take(notification, c) || c.delegate == nullptr || c.contacts == nullptr || c.payload == nullptr) return;
    unsigned long r = 0;
    IMString key("buddy");
    IMString* buddy = c.payload->getString(&key, &r);
    if (r != 0 || buddy == nullptr || buddy->IsEmpty()) return;
    std::unique_ptr<Contact> contact(c.contacts->GetContactById(*buddy));
    if (!contact) return;
    contact->SetPresenceType(-1);
    contact->SetCustomMessage(IMString());
    contact->SetIsBusy(false);
    SaveAndReport(c, contact.release());
}

void BuddyAuthorizeHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    ContactDAO* contacts = yahoo->GetContactDAO();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("sender");
    IMString* sender = payload->getString(&key, &r);
    if (sender == nullptr) return;
    int authState = payload->optInt("authState");
    if (authState == 1 || authState == 2) {
        // Without a contact store the pointer stays empty and the check below returns, so the
        // store is known to exist when the contact is saved.
        std::unique_ptr<Contact> contact(contacts != nullptr ? contacts->GetContactById(*sender) : nullptr);
        // An answer from someone who is not a contact is not ours to report.
        if (!contact) return;
        if (authState == 2) {
            delegate->OnContactDeletedFromServer(contact.release(), nullptr);
            return;
        }
        contact->SetOnBuddyList(true);
        contact->SetCustomMessage(IMString());
        contacts->SaveOrUpdate(contact.get());
        // The save works on the contact through get(); release() comes last because it ends this
        // function's ownership.
        delegate->OnContactUpdated(contact.release());
        return;
    }
    delegate->OnPresenceSubscriptionRequested(sender, payload->optString("nickName"), payload->optString("msg"));
}

/*
 * Applies presence records to stored contacts, to the user's own saved settings, and to a
 * subscription prompt. ParsePresenceStatus is the shared step that turns a record into a
 * PresenceStatus for both contact and own updates. The full presence answer takes the same path as
 * a contact update and adds one closing notice. Contact changes are collected and saved together
 * before the delegate hears of them, while own presence is saved and reported record by record.
 */
#include "responses/PresenceResponses.h"

#include <vector>

#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"

using Qel::Base::String;

// A missing key yields a default instead of leaving the field alone, so one status object can be
// reused for record after record without carrying values over.
void PresenceUpdateResponse::ParsePresenceStatus(String& record, PresenceStatus* status)
{
    status->SetPresenceStatus(IntValue(record, "ps=", -1));
    status->SetCustomStatusMessage(Value(record, "pm="));
    status->SetDoNotDisturb(BoolValue(record, "dnd=", false));
    status->SetDeviceType(IntValue(record, "dt=", 0));
}

// Both 4002 and 4020 end in the same contact update; an action not listed here fails without
// reading any record.
result PresenceUpdateResponse::Respond()
{
    switch (action_) {
    case 4002: return ProcessContactPresenceUpdateResponse();
    case 4020: return ProcessAllPresenceResponse();
    case 4040: return ProcessClientPresenceUpdateResponse();
    default: return E_FAILURE;
    }
}

result PresenceUpdateResponse::ProcessContactPresenceUpdateResponse()
{
    ContactDAO* contacts = client_->GetConDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (contacts == nullptr || delegate == nullptr) return E_FAILURE;
    PresenceStatus presence(-2);
    // Stored in one transaction, then each contact told.
    std::vector<Contact*> changed;
    InitRecord();
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        String id = Value(record, "id=");
        id.ToLowerCase();
        // Looked up with the lowered id, matching the form in which the lists store user names.
        Contact* contact = contacts->GetContactByUsername(IMString(id));
        // Users not in the store are skipped; presence never creates a contact here.
        if (contact == nullptr) continue;
        ParsePresenceStatus(record, &presence);
        contact->SetPresenceType(presence.GetPresenceStatus());
        contact->SetCustomMessage(IMString(presence.GetCustomStatusMessage()));
        contact->SetIsBusy(presence.GetDoNotDisturb());
        contact->SetDeviceType(presence.GetDeviceType());
        changed.push_back(contact);
    }
    // Saving comes before the notices, so a delegate that reads the store during its call finds
    // the new presence.
    contacts->SaveAll(changed);
    for (Contact* contact : changed) delegate->OnContactUpdated(contact);   // the delegate takes each
    return E_SUCCESS;
}

result PresenceUpdateResponse::ProcessAllPresenceResponse()
{
    result r = ProcessContactPresenceUpdateResponse();
    // A failure stops here, so the closing notice is not sent. Success also proves the delegate
    // was not null, which the unchecked call below relies on.
    if (IsFailed(r)) return r;
    client_->GetDelegate()->OnAllPresenceReceived();
    return E_SUCCESS;
}

result PresenceUpdateResponse::ProcessClientPresenceUpdateResponse()
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return E_FAILURE;
    InitRecord();
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        // Built anew for each record, unlike the contact loop, which reuses one object.
        PresenceStatus presence(-2);
        ParsePresenceStatus(record, &presence);
        Qel::Io::Registry* registry = client_->GetProperty();
        if (registry != nullptr) {
            String section("msn");
            // The three values are written in turn and the chain stops at the first failure, so
            // the flush happens only when all were set.
            if (!IsFailed(registry->SetValue(section, String("my_ps"), presence.GetPresenceStatus())) &&
                !IsFailed(registry->SetValue(section, String("my_pm"), presence.GetCustomStatusMessage())) &&
                !IsFailed(registry->SetValue(section, String("my_pi"), presence.GetInvisible() ? 1 : 0)))
                client_->FlushProperty();
        }
        // Outside the registry check, so the delegate hears of the own presence even when it could
        // not be saved. It receives its own copy.
        delegate->OnClientPresenceUpdated(PresenceStatus(presence));
    }
    return E_SUCCESS;
}

result PresenceSubscription::Respond()
{
    if (action_ != 4004) return E_FAILURE;
    return HandlePresenceSubscriptionRequest();
}

result PresenceSubscription::HandlePresenceSubscriptionRequest()
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return E_FAILURE;
    InitRecord();
    IMString id, nickName, text;
    // The first record carries the id and nickname; a later one is taken whole as the request
    // text, without key lookup. If several follow, the last one stays.
    bool first = true;
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        if (first) {
            String value = Value(record, "id=");
            value.ToLowerCase();
            id = IMString(value);
            nickName = IMString(Value(record, "snn="));
            first = false;
        } else {
            text = IMString(record);
        }
    }
    // The three strings are locals, so a prompt shown after this call returns needs copies of
    // them.
    delegate->OnPresenceSubscriptionRequested(&id, &nickName, &text);
    return E_SUCCESS;
}

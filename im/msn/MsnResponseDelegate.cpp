/*
 * Routes what the client reports to one of two receivers, on the caller's thread and without
 * queueing. Session events and most failures go to the non-model receiver; changes to lists,
 * contacts, icons and messages go to the model receiver. Either may be unset, and then the report
 * is dropped. Contact and message records sent towards the model are handed over for good, so the
 * reporter must not touch them after the call.
 */
#include "MsnResponseDelegate.h"

#include "store/Contact.h"
#include "store/Message.h"

// Expands to a bare if without braces, so use it as a whole statement; an else written after it
// would attach to this if. The arguments are not evaluated when the receiver is unset.
#define TO_NON_MODEL(call) \
    if (nonModel_ != nullptr) nonModel_->call
#define TO_MODEL(call) \
    if (model_ != nullptr) model_->call

void MsnResponseDelegate::OnSignInSuccess() { TO_NON_MODEL(OnSignInSuccess()); }
void MsnResponseDelegate::OnSignInError(int code, const IMString* text) { TO_NON_MODEL(OnSignInError(code, text)); }
void MsnResponseDelegate::OnClientPresenceUpdated(PresenceStatus presence)
{
    // The receiver gets a copy of its own, separate from this parameter.
    TO_NON_MODEL(OnClientPresenceUpdated(PresenceStatus(presence)));
}
void MsnResponseDelegate::OnMyDisplayNameChanged(const IMString* name) { TO_NON_MODEL(OnMyDisplayNameChanged(name)); }
void MsnResponseDelegate::OnServerInitiatedSignOut(const IMString* text) { TO_NON_MODEL(OnServerInitiatedSignOut(text)); }
void MsnResponseDelegate::OnSignOutSuccess() { TO_NON_MODEL(OnSignOutSuccess()); }
void MsnResponseDelegate::OnError(const IMString* text) { TO_NON_MODEL(OnError(text)); }
void MsnResponseDelegate::OnConnectionLost() { TO_NON_MODEL(OnConnectionLost()); }
// Success goes to the model, while the matching OnListsRefreshedFailed goes to the non-model
// receiver. The presence and ignore-list refreshes are split the same way.
void MsnResponseDelegate::OnListsRefreshed() { TO_MODEL(OnListsRefreshed()); }
void MsnResponseDelegate::OnAllPresenceReceived() { TO_MODEL(OnAllPresenceReceived()); }

void MsnResponseDelegate::OnContactUpdated(Contact* contact)
{
    // Exactly one side frees the contact: the receiver if there is one, otherwise this branch.
    if (model_ != nullptr) model_->OnContactUpdated(contact);
    else delete contact;
}

void MsnResponseDelegate::OnContactImageUpdated(Contact* contact)
{
    if (model_ != nullptr) model_->OnContactImageUpdated(contact);
    else delete contact;
}

void MsnResponseDelegate::OnMessageSentToChat(Message* message)
{
    // The message is the record of one that was sent; once passed on it belongs to the model.
    if (model_ != nullptr) model_->OnMessageSentToChat(message);
    else delete message;
}

void MsnResponseDelegate::OnMessageReceivedToChat(Message* message, Contact* contact)
{
    // Message and contact travel as a pair: either both go to the model or both are deleted below.
    // The return keeps the deletes from running on records already given away.
    if (model_ != nullptr) {
        model_->OnMessageReceivedToChat(message, contact);
        return;
    }
    delete message;
    delete contact;
}

void MsnResponseDelegate::OnPresenceSubscriptionRequested(IMString* id, IMString*, IMString*)
{
    // The name and text of the request go no further than this call; the receiver learns only who
    // asked.
    TO_NON_MODEL(OnPresenceSubscriptionRequested(id));
}

void MsnResponseDelegate::OnContactDeletedFromServer(Contact* contact, Group* group)
{
    if (model_ != nullptr) model_->onContactDeletedFromServer(contact, group);
    else delete contact;
}

void MsnResponseDelegate::OnMyIconChanged() { TO_MODEL(OnMyIconChanged()); }
void MsnResponseDelegate::OnIgnoreListRefreshed() { TO_MODEL(OnIgnoreListRefreshed()); }
void MsnResponseDelegate::OnAddToIgnoreListFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnAddToIgnoreListFailed(id, text, code));
}
void MsnResponseDelegate::OnClientPresenceUpdateFailed(PresenceStatus* presence, IMString* text, int code)
{
    TO_NON_MODEL(OnClientPresenceUpdateFailed(presence, text, code));
}
void MsnResponseDelegate::OnIgnoreListRefreshFailed(IMString* text, int code) { TO_NON_MODEL(OnIgnoreListRefreshFailed(text, code)); }
void MsnResponseDelegate::OnAllPresenceReceivedFailed(IMString* text, int code)
{
    TO_NON_MODEL(OnAllPresenceReceivedFailed(text, code));
}
void MsnResponseDelegate::OnDeleteContactFailed(Contact* contact, IMString* text, int code)
{
    TO_NON_MODEL(OnDeleteContactFailed(contact, text, code));
}
void MsnResponseDelegate::OnDenyPresenceSubscriptionFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnDenyPresenceSubscriptionFailed(id, text, code));
}
void MsnResponseDelegate::OnListsRefreshedFailed(IMString* text, int code) { TO_NON_MODEL(OnListsRefreshedFailed(text, code)); }

void MsnResponseDelegate::OnMessageSentToChatFailed(Message* message, IMString* text, int code)
{
    // Unlike the other failures this one goes to the model, which is also told of successful sends
    // and so sees both outcomes of a message.
    if (model_ != nullptr) model_->OnMessageSentToChatFailed(message, text, code);
    else delete message;
}

void MsnResponseDelegate::OnRemoveFromIgnoreListFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnRemoveFromIgnoreListFailed(id, text, code));
}
void MsnResponseDelegate::onCreateContactInExistingGroupFailed(Group* group, IMString* id, int code, IMString* text)
{
    // The code comes before the text here, the other way round from the other failure reports.
    TO_NON_MODEL(onCreateContactInExistingGroupFailed(group, id, code, text));
}

/*
 * Sorts the reports of the binding between two receivers: sign-in, sign-out, own presence, errors
 * and most failed changes go to the non-model one; list, contact, icon, message and token calls go
 * to the model one. The methods run straight through on the caller's thread and keep nothing of a
 * report. The two macros carry the null test for nearly all of them; the methods that take over a
 * contact or return a value write it out, since they have something to do without a receiver.
 */
#include "YahooResponseDelegate.h"

#include "seam/PresenceStatus.h"
#include "store/Contact.h"

// The model-side receiver is the framework's one ModelResponseImpl, owned by
// the IM manager; the delegate does not delete it.
YahooResponseDelegate::~YahooResponseDelegate() = default;

// Expands to an if without its semicolon, which the call site adds. An else written after a use
// would bind to this hidden test.
#define TO_NON_MODEL(call) \
    if (nonModel_ != nullptr) nonModel_->call
// The arguments stand inside the if, so they are evaluated only when a model receiver is set.
#define TO_MODEL(call) \
    if (model_ != nullptr) model_->call

void YahooResponseDelegate::OnSignInSuccess() { TO_NON_MODEL(OnSignInSuccess()); }
void YahooResponseDelegate::OnSignInError(int code, const IMString* text) { TO_NON_MODEL(OnSignInError(code, text)); }
void YahooResponseDelegate::OnClientPresenceUpdated(PresenceStatus presence)
{
    TO_NON_MODEL(OnClientPresenceUpdated(PresenceStatus(presence)));
}
void YahooResponseDelegate::OnMyDisplayNameChanged(const IMString* name) { TO_NON_MODEL(OnMyDisplayNameChanged(name)); }
void YahooResponseDelegate::OnServerInitiatedSignOut(const IMString* text)
{
    TO_NON_MODEL(OnServerInitiatedSignOut(text));
}
void YahooResponseDelegate::OnSignOutSuccess() { TO_NON_MODEL(OnSignOutSuccess()); }
void YahooResponseDelegate::OnError(const IMString* text) { TO_NON_MODEL(OnError(text)); }
void YahooResponseDelegate::OnConnectionLost() { TO_NON_MODEL(OnConnectionLost()); }
void YahooResponseDelegate::OnListsRefreshed() { TO_MODEL(OnListsRefreshed()); }
void YahooResponseDelegate::OnAllPresenceReceived() { TO_MODEL(OnAllPresenceReceived()); }

// The contact passes to this call for good: the receiver takes it, or it is deleted here. The
// caller must not use it afterwards in either case.
void YahooResponseDelegate::OnContactUpdated(Contact* contact)
{
    if (model_ != nullptr) model_->OnContactUpdated(contact);
    else delete contact;   // the receiver would have taken it
}

void YahooResponseDelegate::OnContactImageUpdated(Contact* contact) { TO_MODEL(OnContactImageUpdated(contact)); }
void YahooResponseDelegate::OnMessageSentToChat(Message* message) { TO_MODEL(OnMessageSentToChat(message)); }
void YahooResponseDelegate::OnMessageReceivedToChat(Message* message, Contact* contact)
{
    TO_MODEL(OnMessageReceivedToChat(message, contact));
}
// Only the id goes on; the other two strings end here.
void YahooResponseDelegate::OnPresenceSubscriptionRequested(IMString* id, IMString*, IMString*)
{
    TO_NON_MODEL(OnPresenceSubscriptionRequested(id));
}

// Without a receiver only the contact is freed, the group is left alone. The receiver's method
// starts with a small letter, unlike this one.
void YahooResponseDelegate::OnContactDeletedFromServer(Contact* contact, Group* group)
{
    if (model_ != nullptr) model_->onContactDeletedFromServer(contact, group);
    else delete contact;
}

void YahooResponseDelegate::OnMyIconChanged() { TO_MODEL(OnMyIconChanged()); }
void YahooResponseDelegate::OnIgnoreListRefreshed() { TO_MODEL(OnIgnoreListRefreshed()); }
void YahooResponseDelegate::OnAddToIgnoreListFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnAddToIgnoreListFailed(id, text, code));
}
void YahooResponseDelegate::OnClientPresenceUpdateFailed(PresenceStatus* presence, IMString* text, int code)
{
    TO_NON_MODEL(OnClientPresenceUpdateFailed(presence, text, code));
}
// The two ends of a refresh go to different receivers: success to the model one, failure to this
// one. Both must be set for a refresh to be seen to end either way.
void YahooResponseDelegate::OnIgnoreListRefreshFailed(IMString* text, int code)
{
    TO_NON_MODEL(OnIgnoreListRefreshFailed(text, code));
}
void YahooResponseDelegate::OnAllPresenceReceivedFailed(IMString* text, int code)
{
    TO_NON_MODEL(OnAllPresenceReceivedFailed(text, code));
}
void YahooResponseDelegate::OnDeleteContactFailed(Contact* contact, IMString* text, int code)
{
    TO_NON_MODEL(OnDeleteContactFailed(contact, text, code));
}
void YahooResponseDelegate::OnDenyPresenceSubscriptionFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnDenyPresenceSubscriptionFailed(id, text, code));
}
void YahooResponseDelegate::OnListsRefreshedFailed(IMString* text, int code)
{
    TO_NON_MODEL(OnListsRefreshedFailed(text, code));
}
// Unlike the other failures this one goes to the model receiver, which also gets
// OnMessageSentToChat, so one receiver learns both outcomes of a send.
void YahooResponseDelegate::OnMessageSentToChatFailed(Message* message, IMString* text, int code)
{
    TO_MODEL(OnMessageSentToChatFailed(message, text, code));
}
void YahooResponseDelegate::OnRemoveFromIgnoreListFailed(IMString* id, IMString* text, int code)
{
    TO_NON_MODEL(OnRemoveFromIgnoreListFailed(id, text, code));
}
// The id comes last here, after the code, not before the text as in the ignore-list failures.
void YahooResponseDelegate::onCreateContactInExistingGroupFailed(Group* group, IMString* text, int code, IMString* id)
{
    TO_NON_MODEL(onCreateContactInExistingGroupFailed(group, text, code, id));
}
void YahooResponseDelegate::SetTokenInDB(IMString token) { TO_MODEL(SetTokenInDB(Qel::Base::String(token))); }

// Without a model receiver the answer is an empty string, so a caller has to be ready for an empty
// token.
IMString YahooResponseDelegate::GetTokenFrmDB()
{
    return model_ != nullptr ? IMString(model_->GetTokenFrmDB()) : IMString();
}

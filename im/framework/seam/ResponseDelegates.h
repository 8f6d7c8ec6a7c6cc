#pragma once
// What a binding reports. ResponseDelegate is the binding's own interface;
// it splits the callbacks into the model-side results (ModelResponseImpl
// writes the stores and notifies the screens) and the session results and
// failures (IMManager turns them into UI events).

#include "Qel/Base/String.h"
#include "runtime/IMString.h"
#include "seam/PresenceStatus.h"


// The codes of a failed send or change: its request may have reached the
// service (sent, and no whole answer came: the service may have acted on
// it), or it never did (no connection stood). Any other code: the service
// answered and refused it.
constexpr int kMayHaveArrived = 6;
constexpr int kNeverReached = 1;
class Contact;
class Group;
class Message;

class ResponseDelegate {
public:
    virtual ~ResponseDelegate() = default;
    virtual void OnSignInSuccess() = 0;
    virtual void OnSignInError(int code, const IMString* text) = 0;
    virtual void OnClientPresenceUpdated(PresenceStatus presence) = 0;
    virtual void OnMyDisplayNameChanged(const IMString* name) = 0;
    virtual void OnServerInitiatedSignOut(const IMString* text) = 0;
    virtual void OnSignOutSuccess() = 0;
    virtual void OnError(const IMString* text) = 0;
    virtual void OnConnectionLost() = 0;
    virtual void OnListsRefreshed() = 0;
    virtual void OnAllPresenceReceived() = 0;
    virtual void OnContactUpdated(Contact* contact) = 0;
    virtual void OnContactImageUpdated(Contact* contact) = 0;
    virtual void OnMessageSentToChat(Message* message) = 0;
    virtual void OnMessageReceivedToChat(Message* message, Contact* contact) = 0;
    virtual void OnPresenceSubscriptionRequested(IMString* id, IMString* name, IMString* text) = 0;
    virtual void OnContactDeletedFromServer(Contact* contact, Group* group) = 0;
    virtual void OnMyIconChanged() = 0;
    virtual void OnIgnoreListRefreshed() = 0;
    virtual void OnAddToIgnoreListFailed(IMString* id, IMString* text, int code) = 0;
    virtual void OnClientPresenceUpdateFailed(PresenceStatus* presence, IMString* text, int code) = 0;
    virtual void OnIgnoreListRefreshFailed(IMString* text, int code) = 0;
    virtual void OnAllPresenceReceivedFailed(IMString* text, int code) = 0;
    virtual void OnAddContactSuccess() = 0;
    virtual void OnDeleteContactFailed(Contact* contact, IMString* text, int code) = 0;
    virtual void OnDenyPresenceSubscriptionFailed(IMString* id, IMString* text, int code) = 0;
    virtual void OnListsRefreshedFailed(IMString* text, int code) = 0;
    // code kMayHaveArrived: the post may have reached the service (no
    // answer, or none that says it was taken); any other: not sent.
    virtual void OnMessageSentToChatFailed(Message* message, IMString* text, int code) = 0;
    // The failures of a change (block, unblock, own presence, delete and add
    // a contact) take the codes above: with kMayHaveArrived the binding asks
    // again for what it may have changed.
    virtual void OnRemoveFromIgnoreListFailed(IMString* id, IMString* text, int code) = 0;
    virtual void onCreateContactInExistingGroupFailed(Group* group, IMString* text, int code, IMString* id) = 0;
    // The Yahoo binding keeps its push token in the settings store.
    virtual void SetTokenInDB(IMString token) {}
    virtual IMString GetTokenFrmDB() { return IMString(); }
};

class NonModelResponseDelegate {
public:
    virtual ~NonModelResponseDelegate() = default;
    virtual void OnSignInSuccess() = 0;
    virtual void OnSignInError(int code, const Qel::Base::String* text) = 0;
    virtual void OnClientPresenceUpdated(PresenceStatus presence) = 0;
    virtual void OnMyDisplayNameChanged(const Qel::Base::String* name) = 0;
    virtual void OnServerInitiatedSignOut(const Qel::Base::String* text) = 0;
    virtual void OnSignOutSuccess() = 0;
    virtual void OnError(const Qel::Base::String* text) = 0;
    virtual void OnConnectionLost() = 0;
    virtual void OnPresenceSubscriptionRequested(Qel::Base::String* id) = 0;
    virtual void OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) = 0;
    virtual void OnClientPresenceUpdateFailed(PresenceStatus* presence, Qel::Base::String* text, int code) = 0;
    virtual void OnIgnoreListRefreshFailed(Qel::Base::String* text, int code) = 0;
    virtual void OnAllPresenceReceivedFailed(Qel::Base::String* text, int code) = 0;
    virtual void OnDeleteContactFailed(Contact* contact, Qel::Base::String* text, int code) = 0;
    virtual void OnDenyPresenceSubscriptionFailed(Qel::Base::String* id, Qel::Base::String* text, int code) = 0;
    virtual void OnListsRefreshedFailed(Qel::Base::String* text, int code) = 0;
    virtual void OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) = 0;
    virtual void onCreateContactInExistingGroupFailed(Group* group, IMString* text, int code, IMString* id) = 0;
};

class ModelResponseDelegate {
public:
    virtual ~ModelResponseDelegate() = default;
    virtual void OnListsRefreshed() = 0;
    virtual void OnIgnoreListRefreshed() = 0;
    virtual void OnAllPresenceReceived() = 0;
    virtual void OnContactUpdated(Contact* contact) = 0;
    virtual void onContactDeletedFromServer(Contact* contact, Group* group) = 0;
    virtual void OnMyIconChanged() = 0;
    virtual void OnMessageSentToChat(Message* message) = 0;
    virtual void OnMessageReceivedToChat(Message* message, Contact* contact) = 0;
    virtual void OnMessageSentToChatFailed(Message* message, Qel::Base::String* text, int code) = 0;
    virtual void SetTokenInDB(Qel::Base::String token) = 0;
    virtual Qel::Base::String GetTokenFrmDB() = 0;
    virtual void OnContactImageUpdated(Contact* contact) = 0;
};

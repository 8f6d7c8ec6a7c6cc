#pragma once
// The MSN binding's response delegate: passes each report to the framework's
// model-side receiver (stores and screens) or its non-model receiver (the IM
// manager). Records handed over belong to the receiver; one whose receiver
// is not set is deleted here. Called on the thread of the reporter.

#include "seam/ResponseDelegates.h"

class MsnResponseDelegate : public ResponseDelegate {
public:
    MsnResponseDelegate() = default;
    ~MsnResponseDelegate() override = default;

    void SetModelResponseDelegate(ModelResponseDelegate* delegate) { model_ = delegate; }
    void SetNonModelResponseDelegate(NonModelResponseDelegate* delegate) { nonModel_ = delegate; }

    void OnSignInSuccess() override;
    void OnSignInError(int code, const IMString* text) override;
    void OnClientPresenceUpdated(PresenceStatus presence) override;
    void OnMyDisplayNameChanged(const IMString* name) override;
    void OnServerInitiatedSignOut(const IMString* text) override;
    void OnSignOutSuccess() override;
    void OnError(const IMString* text) override;
    void OnConnectionLost() override;
    void OnListsRefreshed() override;
    void OnAllPresenceReceived() override;
    void OnContactUpdated(Contact* contact) override;
    void OnContactImageUpdated(Contact* contact) override;
    void OnMessageSentToChat(Message* message) override;
    void OnMessageReceivedToChat(Message* message, Contact* contact) override;
    // The non-model receiver is given the contact id only.
    void OnPresenceSubscriptionRequested(IMString* id, IMString* name, IMString* text) override;
    void OnContactDeletedFromServer(Contact* contact, Group* group) override;
    void OnMyIconChanged() override;
    void OnIgnoreListRefreshed() override;
    void OnAddToIgnoreListFailed(IMString* id, IMString* text, int code) override;
    void OnClientPresenceUpdateFailed(PresenceStatus* presence, IMString* text, int code) override;
    void OnIgnoreListRefreshFailed(IMString* text, int code) override;
    void OnAllPresenceReceivedFailed(IMString* text, int code) override;
    // Reaches neither receiver.
    void OnAddContactSuccess() override {}
    void OnDeleteContactFailed(Contact* contact, IMString* text, int code) override;
    void OnDenyPresenceSubscriptionFailed(IMString* id, IMString* text, int code) override;
    void OnListsRefreshedFailed(IMString* text, int code) override;
    void OnMessageSentToChatFailed(Message* message, IMString* text, int code) override;
    void OnRemoveFromIgnoreListFailed(IMString* id, IMString* text, int code) override;
    void onCreateContactInExistingGroupFailed(Group* group, IMString* id, int code, IMString* text) override;

private:
    ModelResponseDelegate* model_ = nullptr;
    NonModelResponseDelegate* nonModel_ = nullptr;
};

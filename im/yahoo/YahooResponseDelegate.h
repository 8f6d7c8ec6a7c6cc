/*
 * Gives reporters a single ResponseDelegate to call while the real receivers stay two separate,
 * optional objects. Each receiver can be set, replaced or cleared with null on its own, and the
 * next report follows the new pointer. The pointers are plain members, so they have to be in place
 * before other threads begin to report.
 */
#pragma once
// The binding's response delegate: passes every report unchanged to the
// model-side receiver (stores and screens) or the non-model receiver (the
// IM manager). A report whose receiver is not set is dropped. Called on
// the thread of the reporter; holds no lock.

#include "seam/ResponseDelegates.h"

class YahooResponseDelegate : public ResponseDelegate {
public:
    YahooResponseDelegate() = default;
    ~YahooResponseDelegate() override;

    // The pointer is borrowed: the receiver has to outlive its use here, or be cleared with null
    // first.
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
    // Takes over the contact, whether or not a receiver is set.
    void OnContactUpdated(Contact* contact) override;
    void OnContactImageUpdated(Contact* contact) override;
    void OnMessageSentToChat(Message* message) override;
    void OnMessageReceivedToChat(Message* message, Contact* contact) override;
    void OnPresenceSubscriptionRequested(IMString* id, IMString* name, IMString* text) override;
    // Takes over the contact as OnContactUpdated does, but not the group.
    void OnContactDeletedFromServer(Contact* contact, Group* group) override;
    void OnMyIconChanged() override;
    void OnIgnoreListRefreshed() override;
    void OnAddToIgnoreListFailed(IMString* id, IMString* text, int code) override;
    void OnClientPresenceUpdateFailed(PresenceStatus* presence, IMString* text, int code) override;
    void OnIgnoreListRefreshFailed(IMString* text, int code) override;
    void OnAllPresenceReceivedFailed(IMString* text, int code) override;
    // Ends here: neither receiver hears of an added contact through this report.
    void OnAddContactSuccess() override {}
    void OnDeleteContactFailed(Contact* contact, IMString* text, int code) override;
    void OnDenyPresenceSubscriptionFailed(IMString* id, IMString* text, int code) override;
    void OnListsRefreshedFailed(IMString* text, int code) override;
    void OnMessageSentToChatFailed(Message* message, IMString* text, int code) override;
    void OnRemoveFromIgnoreListFailed(IMString* id, IMString* text, int code) override;
    void onCreateContactInExistingGroupFailed(Group* group, IMString* text, int code, IMString* id) override;
    void SetTokenInDB(IMString token) override;
    IMString GetTokenFrmDB() override;

private:
    // Null until set; every forwarding method tests its pointer at each call, so there is no order
    // in which the two must be set.
    ModelResponseDelegate* model_ = nullptr;
    NonModelResponseDelegate* nonModel_ = nullptr;
};

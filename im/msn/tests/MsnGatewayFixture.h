#pragma once
// The MSN binding against the gateway emulator (testing/peers/msn-gateway):
// a fresh host root with the framework's contact, picture, group and message
// stores, the emulator's roles on loopback (provisioning over HTTPS with the
// test CA) and a request controller whose reports are recorded as lines.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MsnRequestController.h"
#include "QelPeer/HttpPeer.h"
#include "qeltest/PythonPeerProcess.h"
#include "qeltest/QelTest.h"
#include "seam/ResponseDelegates.h"

namespace msntest {

// Every report of both receivers as one line ("OnSignInError 0 <text>").
class Reports : public ModelResponseDelegate, public NonModelResponseDelegate {
public:
    void Add(const std::string& line);
    // Waits until that many reports start with the text; false after the time-out.
    bool WaitFor(const std::string& prefix, int count = 1, int seconds = 20);
    int Count(const std::string& prefix);
    void Clear();
    std::vector<std::string> All();

    void OnSignInSuccess() override { Add("OnSignInSuccess"); }
    void OnSignInError(int code, const Qel::Base::String* text) override;
    void OnClientPresenceUpdated(PresenceStatus presence) override;
    void OnMyDisplayNameChanged(const Qel::Base::String*) override { Add("OnMyDisplayNameChanged"); }
    void OnServerInitiatedSignOut(const Qel::Base::String* text) override;
    void OnSignOutSuccess() override { Add("OnSignOutSuccess"); }
    void OnError(const Qel::Base::String* text) override;
    void OnConnectionLost() override { Add("OnConnectionLost"); }
    void OnPresenceSubscriptionRequested(Qel::Base::String* id) override;
    void OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) override;
    void OnClientPresenceUpdateFailed(PresenceStatus*, Qel::Base::String*, int code) override;
    void OnIgnoreListRefreshFailed(Qel::Base::String*, int code) override;
    void OnAllPresenceReceivedFailed(Qel::Base::String*, int code) override;
    void OnDeleteContactFailed(Contact*, Qel::Base::String* text, int code) override;
    void OnDenyPresenceSubscriptionFailed(Qel::Base::String*, Qel::Base::String*, int code) override;
    void OnListsRefreshedFailed(Qel::Base::String* text, int code) override;
    void OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) override;
    void onCreateContactInExistingGroupFailed(Group*, IMString* id, int code, IMString* text) override;

    void OnListsRefreshed() override { Add("OnListsRefreshed"); }
    void OnIgnoreListRefreshed() override { Add("OnIgnoreListRefreshed"); }
    void OnAllPresenceReceived() override { Add("OnAllPresenceReceived"); }
    void OnContactUpdated(Contact* contact) override;
    void onContactDeletedFromServer(Contact* contact, Group*) override;
    void OnMyIconChanged() override { Add("OnMyIconChanged"); }
    void OnMessageSentToChat(Message* message) override;
    void OnMessageReceivedToChat(Message* message, Contact* contact) override;
    void OnMessageSentToChatFailed(Message* message, Qel::Base::String* text, int code) override;
    void SetTokenInDB(Qel::Base::String) override {}
    Qel::Base::String GetTokenFrmDB() override { return Qel::Base::String(); }
    void OnContactImageUpdated(Contact* contact) override;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

class MsnGatewayTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the emulator with the user "pat@lumora.example" (password
    // "secret") and points the binding's settings at it.
    void StartGateway(const std::string& userJson = "");
    void StartController();
    void StopController();
    std::string Control(const std::string& json);
    // The gateway messages the client posted, as "type body" lines (the
    // separators shown as | ^ ~ for 0x01 0x02 0x03).
    std::vector<std::string> Posted();
    // Waits until a posted message starts with the text (count times).
    bool WaitPosted(const std::string& prefix, int count = 1);
    // The emulator's complaints about what it received.
    std::string Errors();
    // How many provisioning requests the emulator has had.
    int Provisions();
    // Signs pat in and waits for the outcome.
    bool SignIn(const char* password = "secret");
    bool SignInWithLists();
    std::string Sql(const char* virtualPath, const std::string& sql);
    std::string Settings();

    std::unique_ptr<QelPeer::TestCa> ca_;
    std::unique_ptr<qeltest::PythonPeerProcess> gateway_;
    std::unique_ptr<MsnRequestController> controller_;
    Reports reports_;
    int controlPort_ = 0;
};

// 0x01-0x03 shown as | ^ ~.
std::string Visible(const std::string& text);

// A message as the chat screen stores it before sending (its id is its
// hash code, as the store keys it), and that id.
Message* StoredMessage(const std::string& to, const std::string& text, int& id);

}  // namespace msntest

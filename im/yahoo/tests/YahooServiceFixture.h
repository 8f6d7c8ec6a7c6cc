#pragma once
// The Yahoo binding against the service emulator (testing/peers/yahoo): a
// fresh host root with the contact, picture, group and message stores, the
// emulator's four roles on loopback (the login host over HTTPS with the
// test CA), and a request controller whose reports are recorded.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QelPeer/HttpPeer.h"
#include "YahooRequestController.h"
#include "qeltest/PythonPeerProcess.h"
#include "qeltest/QelTest.h"
#include "seam/ResponseDelegates.h"

namespace yahootest {

// Every report of both receivers as one line ("OnSignInError 31 <text>").
class Reports : public ModelResponseDelegate, public NonModelResponseDelegate {
public:
    void Add(const std::string& line);
    // Waits until a report starts with the text; false after the time-out.
    bool WaitFor(const std::string& prefix, int seconds = 20);
    int Count(const std::string& prefix);
    // Waits until that many reports start with the text.
    bool WaitForCount(const std::string& prefix, int count, int seconds = 20);
    // Waits until a report after the first `skip` starts with one of the
    // texts; that report, or "" after the time-out.
    std::string WaitForAnyAfter(size_t skip, const std::vector<std::string>& prefixes, int seconds = 20);
    size_t Size();
    void Clear();
    std::vector<std::string> All();
    // Called with each report as it is made, on the thread that makes it.
    void OnEach(std::function<void(const std::string&)> hook);

    void OnSignInSuccess() override { Add("OnSignInSuccess"); }
    void OnSignInError(int code, const Qel::Base::String* text) override;
    void OnClientPresenceUpdated(PresenceStatus presence) override;
    void OnMyDisplayNameChanged(const Qel::Base::String*) override { Add("OnMyDisplayNameChanged"); }
    void OnServerInitiatedSignOut(const Qel::Base::String* text) override;
    void OnSignOutSuccess() override { Add("OnSignOutSuccess"); }
    void OnError(const Qel::Base::String*) override { Add("OnError"); }
    void OnConnectionLost() override { Add("OnConnectionLost"); }
    void OnPresenceSubscriptionRequested(Qel::Base::String* id) override;
    void OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String*, int code) override;
    void OnClientPresenceUpdateFailed(PresenceStatus*, Qel::Base::String*, int code) override;
    void OnIgnoreListRefreshFailed(Qel::Base::String*, int code) override;
    void OnAllPresenceReceivedFailed(Qel::Base::String*, int code) override;
    void OnDeleteContactFailed(Contact* contact, Qel::Base::String* text, int code) override;
    void OnDenyPresenceSubscriptionFailed(Qel::Base::String*, Qel::Base::String*, int code) override;
    void OnListsRefreshedFailed(Qel::Base::String*, int code) override;
    void OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String*, int code) override;
    void onCreateContactInExistingGroupFailed(Group*, IMString* text, int code, IMString* id) override;

    void OnListsRefreshed() override { Add("OnListsRefreshed"); }
    void OnIgnoreListRefreshed() override { Add("OnIgnoreListRefreshed"); }
    void OnAllPresenceReceived() override { Add("OnAllPresenceReceived"); }
    void OnContactUpdated(Contact* contact) override;
    void onContactDeletedFromServer(Contact* contact, Group*) override;
    void OnMyIconChanged() override { Add("OnMyIconChanged"); }
    void OnMessageSentToChat(Message* message) override;
    void OnMessageReceivedToChat(Message* message, Contact* contact) override;
    void OnMessageSentToChatFailed(Message* message, Qel::Base::String*, int code) override;
    void SetTokenInDB(Qel::Base::String) override {}
    Qel::Base::String GetTokenFrmDB() override { return Qel::Base::String(); }
    void OnContactImageUpdated(Contact* contact) override;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> hook_;
};

class YahooServiceTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the emulator (all roles over HTTPS when httpsAll; a poll with
    // nothing to bring answered after idleSeconds) and points the binding's
    // settings at it.
    void StartService(bool httpsAll = false, int idleSeconds = 1);
    // A new controller on the stores, as the IM manager sets one up.
    void StartController();
    void StopController();
    // The stores opened, and closed with the controller stopped first (as a
    // process starts and ends).
    void OpenStores();
    void CloseStores();
    // Defines the user "pat" (password "secret") with a small list.
    void AddUser(const std::string& json);
    // A control operation; its JSON answer.
    std::string Control(const std::string& json);
    // The recorded requests as lines "role METHOD path?query" (and, with
    // details, the headers and the body).
    std::vector<std::string> Requests(bool details = false);
    // Signs pat in and waits for the outcome: false at once when the
    // sign-in reports its failure, or after the time-out.
    bool SignIn(const char* password = "secret");
    // As after a restart that reset the databases: a new controller asked
    // to sign pat in from scratch (its outcome is not waited for).
    void RestartAndSignInFresh();
    // Signs in and refreshes the lists until the channel runs.
    bool SignInWithLists();
    // Makes the message path's next answer an expired session (the recorded
    // requests cleared first) and sends text to bob.
    void SendToBobAsTheMessagePathExpires(const char* text);
    // sqlite3 on a store file.
    std::string Sql(const char* virtualPath, const std::string& sql);

    std::unique_ptr<QelPeer::TestCa> ca_;
    std::unique_ptr<qeltest::PythonPeerProcess> service_;
    std::unique_ptr<YahooRequestController> controller_;
    Reports reports_;
    int controlPort_ = 0;
};

}  // namespace yahootest

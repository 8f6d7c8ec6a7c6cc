#pragma once
// A host root holding the store client's package resources and settings,
// the loopback store server (answering from the demo replies unless a test
// sets its own) and the download agent peer on free ports, and helpers that
// run the real application class and look at its form stack.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QelPeer/DownloadAgentPeer.h"
#include "QelPeer/StoreServer.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Ui/UiDriver.h"

class MirelFormBase;
class MirelProductDetailFormBase;

class MirelShellTest : public qeltest::HostRootTest {
public:
    // A reply document with one list of name/value pairs.
    static std::string Reply(const std::string& function, const std::vector<std::pair<std::string, std::string>>& values,
                             int errorCode = 0);
    // The store's answers to a premium-SMS purchase of P-1 that goes
    // through (order O-9): function and document each.
    static std::vector<std::pair<std::string, std::string>> PremiumSmsPurchaseReplies();

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the store client (argv[0] "Mirel", then `launch`) with `body` on
    // its main loop after start-up.
    result RunStore(const std::function<void()>& body, const std::vector<std::string>& launch = {});
    // Sets a reply of the store server from a demo document or a text.
    void SetDemoReply(const std::string& function);
    // A demo reply file's document (its name in the demo's replies folder),
    // its addresses pointing at the store in use.
    std::string DemoReply(const std::string& file) const;
    // The demo replies of the start-up and of the featured tab.
    void SetDemoReplies();
    void SetReplyText(const std::string& function, const std::string& document);
    // Settings values before the run (key number → text).
    void SetSetting(int key, const std::string& value);
    void SetProfile(const std::string& key, const std::string& value);
    // The store is reached by name ("store.example", default ports): plain
    // requests at `server`, secure ones (sign-in, purchases) at `secureServer`
    // over TLS with a certificate of a per-test CA. Call before setting replies.
    void UseSecureStore();
    // After UseSecureStore: the secure port reached through a fault proxy
    // (counting HTTP requests) that ends the client's TLS with the store's
    // certificate and hands the requests on to `server`; null when it did
    // not start.
    std::unique_ptr<qeltest::FaultProxy> SecureStoreThroughFaultProxy();
    // The whole demo store (every reply and picture of tools/run's demo), on
    // the plain and, when in use, the secure server; the agent peer carries
    // out downloads with progress and installs them into packages.txt.
    void UseDemoStore();
    // The last SIM values are the device's: the cached host and the terms stay.
    void KeepSim();
    // Each run starts with the terms file as after accepting `version`
    // (1.0.0 unless set) in the phone's country; FirstStart removes it and
    // leaves the file to what the runs write.
    void AcceptedTerms(const std::string& version);
    void FirstStart();
    // The agent is installed (packages.txt) at this version.
    void InstallAgent(const std::string& version);

    // During a run.
    static int TopFormId();
    static int CurrentPopupId();
    static bool WaitForTopForm(int formId, std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));
    static bool WaitForPopup(int popupId, std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));
    // Puts a form of the test's own on top of the stack as the view manager
    // does with the forms of its factory (create, show, load, attach); the
    // stack owns it from then on.
    static result StackTestForm(MirelFormBase* form, int formId = TEST_FORM_ID);
    static constexpr int TEST_FORM_ID = 1900;
    // Taps the button of the open popup labelled `text` and gives the value
    // the popup closed with: -1 still open, -2 no such button, -3 another popup closed.
    static int PressPopupButton(int popupId, const char* text);
    // The UI tree shows the text.
    static bool Shows(const std::string& text);
    // Turns the loop until the application has asked to end.
    static bool WaitForTheEnd(std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));
    std::vector<std::string> Functions() const;
    // How often the function reached the store, plain and secure servers together.
    int SentToStore(const std::string& function) const;
    // Signed in and confirmed, with a card on file: Buy goes to the purchase screen.
    static void SignedInWithACard();
    // Opens a product's page by its id, as a link to it does, and waits for
    // its button; null when it did not come.
    static MirelProductDetailFormBase* OpenProduct(const char* id);
    bool WaitForFunction(const std::string& function, std::chrono::milliseconds timeout = std::chrono::milliseconds(8000)) const;

    QelPeer::StoreServer server;
    std::unique_ptr<QelPeer::TestCa> storeCa;
    std::unique_ptr<QelPeer::StoreServer> secureServer;
    std::unique_ptr<QelPeer::DownloadAgentPeer> agent;

private:
    void WriteAcceptedTerms();

    qeltest::ClosedPort unreachable_;   // the ad service and the product pictures' host
    std::string settings_;
    std::string termsVersion_ = "1.0.0";
    std::string storeBase_;
};

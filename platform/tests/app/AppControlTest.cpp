/*
 * These tests drive AppManager and AppControl from finding a control, through starting it, to the
 * answer its listener gets. Code that touches the manager's controls runs inside RunOnMainLoop,
 * and an answer comes only while that loop is pumped, so a test starts a control and then runs the
 * loop until the listener's count rises. Providers come from three places: AppControlProviders set
 * up in the test, a text file in the host root, and the host itself for the account sign-out. What
 * was started, launched or sent back is then checked in the records kept in memory and in
 * appmanager.jsonl.
 */
#include "Qel/App/AppControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "qeltest/QelTest.h"

using namespace Qel::App;
using namespace Qel::Base;

namespace {

// Keeps a count of all answers but the contents of the last one only, so a test that expects two
// answers must check the first before it waits for the second.
class Listener : public IAppControlEventListener {
public:
    // Copies the strings out, so the test can read them after the call has returned. A null list
    // leaves values empty, and the cast relies on every element being a String.
    void OnAppControlCompleted(const String& id, const String& operation, const Collection::IList* results) override {
        ++calls;
        lastId = id;
        lastOperation = operation;
        values.clear();
        for (int i = 0; results != nullptr && i < results->GetCount(); ++i) {
            values.push_back(*static_cast<const String*>(results->GetAt(i)));
        }
    }
    int calls = 0;
    String lastId, lastOperation;
    std::vector<String> values;
};

// The list owns the strings made here and the caller owns the list, so one unique_ptr frees them
// all.
std::unique_ptr<Collection::IList> Args(std::initializer_list<const char*> texts) {
    auto list = std::make_unique<Collection::ArrayList>(Collection::ElementOwnership::Owned);
    for (const char* text : texts) list->Add(new String(text));
    return list;
}

class AppControlTest : public qeltest::HostRootTest {};

TEST_F(AppControlTest, ProviderAnswersAsynchronouslyAfterTheControlIsDeleted) {
    qeltest::AppControlProviders providers;
    providers.Answer(APPCONTROL_CAMERA, OPERATION_CAPTURE, {String(APPCONTROL_RESULT_SUCCEEDED), String("/Media/Images/a.jpg")});
    Listener listener;
    // The lambda works on the test's own locals by reference. A failed ASSERT inside it leaves the
    // lambda, not the test body.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        AppControl* control = AppManager::GetInstance()->FindAppControlN(APPCONTROL_CAMERA, OPERATION_CAPTURE);
        ASSERT_NE(control, nullptr);
        auto args = Args({"type:camera"});
        EXPECT_EQ(control->Start(args.get(), &listener), E_SUCCESS);
        delete control;   // callers delete it right after Start
        // Nothing has pumped the loop since Start, so a count above zero here would mean the
        // listener was called from within Start.
        EXPECT_EQ(listener.calls, 0);   // never inside Start
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 1; }));
    }), E_SUCCESS);
    EXPECT_EQ(listener.lastId, String(APPCONTROL_CAMERA));
    EXPECT_EQ(listener.lastOperation, String(OPERATION_CAPTURE));
    // The size is asserted before indexing, so a short answer ends the test instead of reading
    // past the end.
    ASSERT_EQ(listener.values.size(), 2u);
    EXPECT_EQ(listener.values[0], String("Succeeded"));
    EXPECT_EQ(listener.values[1], String("/Media/Images/a.jpg"));
    // The argument list died with the lambda, so the record has to hold strings of its own.
    std::vector<AppControlRequest> started = providers.Started();
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].arguments.size(), 1u);
    EXPECT_EQ(started[0].arguments[0], String("type:camera"));
    EXPECT_TRUE(started[0].hasListener);
}

TEST_F(AppControlTest, FindingAndStartingOutcomes) {
    qeltest::AppControlProviders providers;
    // The refusal shows at Start: finding this control still succeeds.
    providers.Refuse(APPCONTROL_PROVIDER_SIGNIN, APPCONTROL_OPERATION_SIGNIN, E_PRIVILEGE_DENIED);
    providers.Silent(APPCONTROL_BROWSER, String("*"));
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        AppManager* manager = AppManager::GetInstance();
        // Nobody provides it: null, nothing to start.
        EXPECT_EQ(manager->FindAppControlN(APPCONTROL_CALL, OPERATION_DEFAULT), nullptr);
        EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);

        std::unique_ptr<AppControl> signIn(manager->FindAppControlN(APPCONTROL_PROVIDER_SIGNIN, APPCONTROL_OPERATION_SIGNIN));
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->Start(nullptr, &listener), E_PRIVILEGE_DENIED);

        // A wildcard operation; started without a listener or never answered.
        std::unique_ptr<AppControl> browser(manager->FindAppControlN(APPCONTROL_BROWSER, OPERATION_VIEW));
        ASSERT_NE(browser, nullptr);
        auto args = Args({"url:http://example.invalid/"});
        EXPECT_EQ(browser->Start(args.get(), nullptr), E_SUCCESS);
        EXPECT_EQ(browser->Start(args.get(), &listener), E_SUCCESS);
        // A call that must not come cannot be waited for, so the loop runs for a fixed time and
        // the count is checked afterwards.
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
    }), E_SUCCESS);
    EXPECT_EQ(listener.calls, 0);
    // The refused sign-in counts as started, as do both browser starts: 1 + 2 = 3. The control
    // that was not found adds nothing.
    EXPECT_EQ(providers.Started().size(), 3u);
}

TEST_F(AppControlTest, ProvidersFromTheHostRootFile) {
    // The fields are control, operation, then the values of the answer: the MEDIA line gives two
    // values, the SETTINGS line one.
    WriteFile("appcontrols.txt",
              "# stand-ins\n"
              "qel.appcontrol.MEDIA|*|Succeeded|/Media/Images/pick.jpg\n"
              "qel.appcontrol.SETTINGS||Canceled\n");
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        AppManager* manager = AppManager::GetInstance();
        std::unique_ptr<AppControl> media(manager->FindAppControlN(APPCONTROL_MEDIA, OPERATION_PICK));
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->Start(nullptr, &listener), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 1; }));
        // Checked before the next Start, because the second answer replaces these values.
        EXPECT_EQ(listener.values.size(), 2u);
        // The empty operation is a real operation, matched exactly.
        std::unique_ptr<AppControl> settings(manager->FindAppControlN(APPCONTROL_SETTINGS, String("")));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->Start(nullptr, &listener), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 2; }));
        // An empty operation in the file is no wildcard: asking for another one finds nothing.
        EXPECT_EQ(manager->FindAppControlN(APPCONTROL_SETTINGS, OPERATION_VIEW), nullptr);
    }), E_SUCCESS);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values[0], String("Canceled"));
    EXPECT_NE(ReadFile("appmanager.jsonl").find("\"kind\":\"appcontrol-start\""), std::string::npos);
}

// The account application's sign-out is the host's own: the device's
// account stays, and the answer says the person kept it.
TEST_F(AppControlTest, TheAccountSignOutKeepsTheDeviceAccount) {
    WriteFile("device-profile.ini", "[account]\nlogin_id=pat@example.com\npassword=secret\n");
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        AppManager* manager = AppManager::GetInstance();
        for (const char* operation : {"qel.appcontrol.operation.DELETE_ACCOUNT", "qel.appcontrol.operation.deleteaccount"}) {
            std::unique_ptr<AppControl> signOut(manager->FindAppControlN(APPCONTROL_SIGNIN, String(operation)));
            ASSERT_NE(signOut, nullptr) << operation;
            // Each control is deleted at the end of its turn, before the loop is pumped for the
            // answers.
            EXPECT_EQ(signOut->Start(nullptr, &listener), E_SUCCESS);
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 2; }));
        // Only the sign-out: the sign-in itself is not the host's.
        EXPECT_EQ(manager->FindAppControlN(APPCONTROL_SIGNIN, APPCONTROL_OPERATION_SIGNIN), nullptr);
    }), E_SUCCESS);
    EXPECT_EQ(listener.lastId, String(APPCONTROL_SIGNIN));
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values[0], String(APPCONTROL_RESULT_CANCELED));
    // The whole text is compared, so any rewrite of the profile by the sign-out would show.
    EXPECT_EQ(ReadFile("device-profile.ini"), "[account]\nlogin_id=pat@example.com\npassword=secret\n");
}

TEST_F(AppControlTest, LaunchesRunningAndResultsAreRecorded) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        AppManager* manager = AppManager::GetInstance();
        EXPECT_TRUE(manager->IsRunning(String("qeltest")));   // this application
        EXPECT_FALSE(manager->IsRunning(String("t9vx3hn6pa")));
        manager->SetRunning(String("t9vx3hn6pa"), true);
        EXPECT_TRUE(manager->IsRunning(String("t9vx3hn6pa")));
        EXPECT_EQ(manager->LaunchApplication(String("t9vx3hn6pa")), E_SUCCESS);
        // The empty id is refused and leaves no record, which is why one launch is expected below.
        EXPECT_EQ(manager->LaunchApplication(String("")), E_INVALID_ARG);
        auto reply = Args({"0", "saved \"x\""});
        EXPECT_EQ(manager->SendAppControlResult(String("caller"), reply.get()), E_SUCCESS);
    }), E_SUCCESS);
    std::vector<AppLaunchRecord> launches = AppManager::GetInstance()->GetLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].appId, String("t9vx3hn6pa"));
    std::vector<AppControlResultRecord> results = AppManager::GetInstance()->GetSentResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].results[1], String("saved \"x\""));
    std::string file = ReadFile("appmanager.jsonl");
    EXPECT_NE(file.find("{\"kind\":\"launch\",\"appId\":\"t9vx3hn6pa\",\"arguments\":[]}"), std::string::npos);
    // In the file the inner quotes carry a JSON backslash, while the record in memory holds the
    // plain text.
    EXPECT_NE(file.find("\"saved \\\"x\\\"\""), std::string::npos);
}

}  // namespace

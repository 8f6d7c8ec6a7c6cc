// Launches for tests and people: a chosen notification relaunches the
// application with its launch arguments, an application-control launch
// carries the list its receiver reads, and a stand-in provider may answer
// a start it refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlLaunch.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/AppTypes.h"
#include "Qel/App/Application.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/ControlChannel.h"
#include "qeltest/QelTest.h"

using namespace Qel::App;
using Qel::Base::RequestId;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using Qel::Host::ControlChannel;

namespace {

// One list of words for each relaunch event, in order of arrival. It lives outside the
// application, which is deleted before the tests read it.
std::vector<std::vector<std::string>> launches;

// Records the arguments of relaunch events only, but frees the list of every event it receives.
class LaunchedApp : public Application {
public:
    static Application* CreateInstance() { return new LaunchedApp(); }
    bool OnAppInitializing(AppRegistry&) override { return true; }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(RequestId id, IList* args) override {
        if (id == APP_LAUNCH_REQUEST_ID) {
            std::vector<std::string> words;
            // The words are copied out here, because the strings are deleted with the list below.
            for (int i = 0; args != nullptr && i < args->GetCount(); ++i)
                words.push_back(static_cast<const String*>(args->GetAt(i))->ToUtf8());
            launches.push_back(words);
        }
        if (args != nullptr) args->RemoveAll(true);
        delete args;
    }
};

class LaunchSeamTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        launches.clear();
    }
};

TEST_F(LaunchSeamTest, ANotificationChosenRelaunchesWithItsArguments) {
    ASSERT_EQ(qeltest::RunOnMainLoop(&LaunchedApp::CreateInstance, [] {
        // With nothing posted yet there is nothing to choose, and no relaunch follows.
        EXPECT_EQ(NotificationManager::SelectNotification(), E_OBJ_NOT_FOUND);
        NotificationManager notifications;
        ASSERT_EQ(notifications.Construct(), E_SUCCESS);
        ASSERT_EQ(notifications.Notify(String("new friend"), 1, String("action=n;id=7")), E_SUCCESS);
        ASSERT_EQ(notifications.Notify(3), E_SUCCESS);   // a badge is no notification to choose
        ASSERT_EQ(notifications.NotifyOngoingActivity(String("playing"), String("track=9")), E_SUCCESS);
        // Without a number the newest is chosen, here the ongoing activity with "track=9".
        EXPECT_EQ(ControlChannel::Dispatch("notification select"), "ok");
        // Counts from the newest, so 2 is the first one posted. That it is still number 2 shows
        // that the choice before did not remove an entry.
        EXPECT_EQ(ControlChannel::Dispatch("notification select 2"), "ok");
        // The badge does not count, so two entries exist and 3 is out of range.
        EXPECT_EQ(ControlChannel::Dispatch("notification select 3"), "error E_OBJ_NOT_FOUND");
        // rfind with position 0 matches only at the start, so this fixes how the reply begins and
        // leaves the rest of the usage text open.
        EXPECT_EQ(ControlChannel::Dispatch("notification pick").rfind("error usage", 0), 0u);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return launches.size() == 2; }));
    }), E_SUCCESS);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"qel.launch.NORMAL", "qel.operation.MAIN", "track=9"}));
    EXPECT_EQ(launches[1], (std::vector<std::string>{"qel.launch.NORMAL", "qel.operation.MAIN", "action=n;id=7"}));
}

TEST_F(LaunchSeamTest, AnAppControlLaunchCarriesOperationCallerRequestAndArguments) {
    // Two words are too few for a launch, which is reported as an empty list.
    EXPECT_TRUE(AppControlLaunchArguments({"a", "b"}).empty());
    ASSERT_EQ(qeltest::RunOnMainLoop(&LaunchedApp::CreateInstance, [] {
        // The command names the app control, the operation, the caller and one argument. The
        // receiver's list has another order: launch kind, operation, app control, caller, request
        // number, then the arguments. Four words therefore become six elements.
        EXPECT_EQ(ControlChannel::Dispatch("app.appcontrol lumora.appcontrol.SHARE "
                                           "lumora.appcontrol.operation.SAVECONTENT caller.app 4711"),
                  "ok");
        EXPECT_EQ(ControlChannel::Dispatch("app.appcontrol only two").rfind("error usage", 0), 0u);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return launches.size() == 1; }));
    }), E_SUCCESS);
    const std::vector<std::string>& list = launches[0];
    // Must stop the test on a mismatch, since the elements are read by index below.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], "qel.launch.APPCONTROL");
    EXPECT_EQ(list[1], "lumora.appcontrol.operation.SAVECONTENT");
    EXPECT_EQ(list[2], "lumora.appcontrol.SHARE");
    EXPECT_EQ(list[3], "caller.app");
    // The request number is not part of the command, so only its being positive is checked.
    EXPECT_GT(std::stol(list[4]), 0);
    EXPECT_EQ(list[5], "4711");
}

class Completed : public IAppControlEventListener {
public:
    std::vector<std::string> results;
    // The list is const and stays with the caller, so its texts are copied and nothing is freed.
    void OnAppControlCompleted(const String&, const String&, const IList* list) override {
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            results.push_back(static_cast<const String*>(list->GetAt(i))->ToUtf8());
    }
};

TEST_F(LaunchSeamTest, AProviderMayAnswerAStartItRefused) {
    // Declared outside the run, so the listener outlives the application that calls it.
    Completed completed;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // Registered under "*", the provider is also found for the id "x" asked for below.
        AppManager::GetInstance()->RegisterAppControlProvider(
            "qel.appcontrol.provider.SIGNIN", "*", [](const AppControlRequest&) {
                AppControlAnswer answer;
                answer.startResult = E_PRIVILEGE_DENIED;
                // Asks for the results to be delivered although startResult is a failure.
                answer.replyWhenRefused = true;
                answer.results = {String("Succeeded")};
                return answer;
            });
        AppControl* control = AppManager::GetInstance()->FindAppControlN("qel.appcontrol.provider.SIGNIN", "x");
        ASSERT_NE(control, nullptr);
        // The refusal is returned at once, while the results reach the listener separately.
        EXPECT_EQ(control->Start(nullptr, &completed), E_PRIVILEGE_DENIED);
        // Deleted before the wait, so the answer must reach the listener without the control
        // object.
        delete control;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !completed.results.empty(); }));
    }), E_SUCCESS);
    EXPECT_EQ(completed.results, std::vector<std::string>{"Succeeded"});
}

}  // namespace

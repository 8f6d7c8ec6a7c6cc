/*
 * Runs small applications and services on the main loop, one run after another, and checks what
 * the platform calls on them and in which order. Each callback appends a string to the shared
 * journal, and a test compares that journal once the run has returned, because the application
 * object is deleted by then. The test body runs inside the loop after start-up, so it can send
 * events, dispatch control commands or end the application itself. The fixture clears the journal
 * before each test; a test that repeats a run must clear it again.
 */
#include "Qel/App/Application.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Qel/App/AppFrame.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/Service.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/ControlChannel.h"
#include "qeltest/QelTest.h"

using namespace Qel::App;
using namespace Qel::Base;
using Qel::Host::ControlChannel;

namespace {

// What the lifecycle application saw, in order; static because Execute
// creates and deletes the object itself.
std::vector<std::string> journal;
// The value LifecycleApp returns from OnAppInitializing. SetUp puts it back to true, so a test
// that sets it to false does not affect the next one.
bool initAnswer = true;

// Joins the id and the arguments with single blanks: id 300 with the list {"done"} gives "event
// 300 done", and a null list gives just "event 300". Elements are cast to String unchecked, so a
// list that gets delivered here may hold nothing else.
std::string Describe(RequestId id, Collection::IList* args) {
    std::string entry = "event " + std::to_string(id);
    if (args != nullptr) {
        for (int i = 0; i < args->GetCount(); ++i) {
            entry += " " + static_cast<String*>(args->GetAt(i))->ToUtf8();
        }
    }
    return entry;
}

// Turns every callback it overrides into one journal entry. It is its own timer listener, so a
// test can end the loop from inside a callback.
class LifecycleApp : public Application, public Runtime::ITimerEventListener {
public:
    static Application* CreateInstance() { return new LifecycleApp(); }
    // The entry makes the moment of deletion visible, so a test can check that nothing is called
    // on the object afterwards.
    ~LifecycleApp() override { journal.push_back("deleted"); }

    bool OnAppInitializing(AppRegistry& registry) override {
        journal.push_back("initializing");
        // Kept so that a test can check that GetAppRegistry later returns this same object.
        registryInInit = &registry;
        return initAnswer;
    }
    bool OnAppTerminating(AppRegistry& registry, bool urgent) override {
        journal.push_back(std::string("terminating") + (urgent ? " urgent" : ""));
        return true;
    }
    void OnForeground() override { journal.push_back("foreground"); }
    void OnBackground() override { journal.push_back("background"); }
    void OnLowMemory() override { journal.push_back("lowmemory"); }
    void OnBatteryLevelChanged(BatteryLevel level) override { journal.push_back("battery " + std::to_string(level)); }
    void OnScreenOff() override { journal.push_back("screen off"); }
    // The receiver owns the list. The entry is built first, because RemoveAll(true) deletes the
    // strings it is made from; the list itself goes last.
    void OnUserEventReceivedN(RequestId id, Collection::IList* args) override {
        journal.push_back(Describe(id, args));
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    }
    // Terminating from a timer callback ends the main loop.
    void OnTimerExpired(Runtime::Timer&) override {
        journal.push_back("timer");
        Terminate();
    }

    AppRegistry* registryInInit = nullptr;
    Runtime::Timer timer;
};

class ApplicationTest : public qeltest::HostRootTest {
protected:
    // The journal and the answer are globals that outlive a test, so both are reset here, after
    // the base class has set up its own part.
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        journal.clear();
        initAnswer = true;
    }
};

TEST_F(ApplicationTest, LifecycleRunsInOrderAndTerminateFromACallbackEndsIt) {
    // An ASSERT in this lambda returns from the lambda only, so the checks after RunOnMainLoop
    // still run.
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [] {
        auto* app = static_cast<LifecycleApp*>(Application::GetInstance());
        ASSERT_NE(app, nullptr);
        // Start-up is complete when the body begins: OnForeground has already been called, which
        // is why "foreground" comes before "timer" in the journal.
        EXPECT_EQ(app->GetAppUiState(), APP_UI_STATE_FOREGROUND);
        EXPECT_EQ(app->GetAppRegistry(), app->registryInInit);
        app->timer.Construct(*app);
        app->timer.Start(1);
        // The timer terminates; the loop ends even though this body waits.
        qeltest::RunLoopUntil([] { return false; }, std::chrono::milliseconds(5000));
    });
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(journal, (std::vector<std::string>{"initializing", "foreground", "timer", "terminating", "deleted"}));
    EXPECT_EQ(Application::GetInstance(), nullptr);
}

// A TERM or an INT to the process (a stop from a shell or a supervisor)
// ends the application as Terminate does, even one sent before its loop
// runs; a second one while it ends changes nothing, and once it has ended
// the process's own handler is back.
std::atomic<int> earlierHandlerRan{0};
// Runs in signal context, so it does no more than increment an atomic; pushing to the journal here
// could allocate memory inside a signal handler.
void EarlierHandler(int) { ++earlierHandlerRan; }

TEST_F(ApplicationTest, ATermOrAnIntEndsTheApplicationAsTerminateDoes) {
    // SetUp runs once for the whole test, so each pass clears the journal and the counter itself.
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        journal.clear();
        earlierHandlerRan = 0;
        // Both start zeroed, so the handler is installed without flags and stays in place when it
        // has run once. The action found before the test is kept in saved and put back at the end
        // of the pass.
        struct sigaction earlier = {}, saved = {};
        earlier.sa_handler = EarlierHandler;
        sigemptyset(&earlier.sa_mask);
        ASSERT_EQ(sigaction(number, &earlier, &saved), 0);
        result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [number] {
            // The signal comes before this body turns the loop, so the request to end must be
            // remembered until the wait below begins.
            ASSERT_EQ(raise(number), 0);
            qeltest::RunLoopUntil([] { return false; }, std::chrono::milliseconds(10000));
            // Shows where the wait ends: the signal stops the loop, but OnAppTerminating is called
            // only after the body has returned, so this entry comes before "terminating".
            journal.push_back("after the wait");
            ASSERT_EQ(raise(number), 0);
        });
        EXPECT_EQ(r, E_SUCCESS);
        EXPECT_EQ(journal, (std::vector<std::string>{"initializing", "foreground", "after the wait", "terminating",
                                                     "deleted"}));
        // Still zero after two signals, so neither of them reached the handler installed before
        // the run.
        EXPECT_EQ(earlierHandlerRan, 0);
        // The run is over, so this one has to reach EarlierHandler. With the default action in
        // place it would end the test process.
        ASSERT_EQ(raise(number), 0);
        EXPECT_EQ(earlierHandlerRan, 1);
        sigaction(number, &saved, nullptr);
    }
}

TEST_F(ApplicationTest, InitializingFalseEndsWithoutTerminatingOrLoop) {
    initAnswer = false;
    bool bodyRan = false;
    // A refused start skips the body, the foreground callback and the terminating callback, yet
    // the object is still deleted, and the caller learns of it through E_FAILURE.
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [&] { bodyRan = true; });
    EXPECT_EQ(r, E_FAILURE);
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(journal, (std::vector<std::string>{"initializing", "deleted"}));
}

TEST_F(ApplicationTest, UserEventsFromOtherThreadsArriveInOrderOnTheMainThread) {
    std::vector<std::string> seen;
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [&] {
        Application* app = Application::GetInstance();
        constexpr int kPerThread = 200;
        std::thread a([&] {
            for (int i = 0; i < kPerThread; ++i) {
                // A successful send hands the list over, and OnUserEventReceivedN frees it, so
                // this thread must not touch it afterwards.
                auto* list = new Collection::ArrayList(Collection::ElementOwnership::Owned);
                list->Add(new String("a"));
                ASSERT_EQ(app->SendUserEvent(i, list), E_SUCCESS);
            }
        });
        std::thread b([&] {
            // Ids 1000 to 1199 with a null list cannot be confused with the other thread's ids 0
            // to 199, whose entries also end in " a".
            for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(app->SendUserEvent(1000 + i, nullptr), E_SUCCESS);
        });
        // The main thread blocks in these joins and does not run the loop, so SendUserEvent must
        // queue without waiting for delivery; a send that waited would deadlock here.
        a.join();
        b.join();
        // Two start-up entries plus 2 * 200 events make 402. The loop below starts at index 2 to
        // skip "initializing" and "foreground".
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return journal.size() >= 2 + 2 * kPerThread; }));
        // Each sender's events keep their order.
        int nextA = 0, nextB = 1000;
        // The two senders may interleave in any way, so each has its own counter: an entry with "
        // a" must carry the next id of the first thread, any other the next id of the second.
        for (std::size_t i = 2; i < journal.size(); ++i) {
            if (journal[i].find(" a") != std::string::npos) {
                EXPECT_EQ(journal[i], "event " + std::to_string(nextA++) + " a");
            } else {
                EXPECT_EQ(journal[i], "event " + std::to_string(nextB++));
            }
        }
        // Counters at 200 and 1200 show that no event was lost or delivered twice.
        EXPECT_EQ(nextA, kPerThread);
        EXPECT_EQ(nextB, 1000 + kPerThread);
    });
    EXPECT_EQ(r, E_SUCCESS);
}

TEST_F(ApplicationTest, EventsQueuedAtTheEndAreDroppedWithTheirLists) {
    // An event posted after Terminate is never delivered; its list is freed
    // by the platform (LeakSanitizer checks).
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [] {
        Application* app = Application::GetInstance();
        app->Terminate();
        auto* list = new Collection::ArrayList(Collection::ElementOwnership::Owned);
        list->Add(new String("late"));
        // Both outcomes are accepted: after a refusal the sender still owns the list and frees it,
        // after a success it must leave the list alone.
        if (IsFailed(app->SendUserEvent(7, list))) {
            list->RemoveAll(true);   // refused: still ours
            delete list;
        }
    });
    EXPECT_EQ(r, E_SUCCESS);
    for (const std::string& entry : journal) EXPECT_EQ(entry.find("late"), std::string::npos);
}

TEST_F(ApplicationTest, AnEventStillQueuedAtTheEndGoesBeforeTheApplicationObject) {
    // The application's destructor may free what a queued list refers to.
    struct Witness : Object {
        // Runs when the owning list is deleted, which puts the moment the queued event is dropped
        // into the journal.
        ~Witness() override { journal.push_back("list dropped"); }
    };
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [] {
        auto* list = new Collection::ArrayList(Collection::ElementOwnership::Owned);
        list->Add(new Witness());
        // The body returns straight after the send without turning the loop, so the event is still
        // queued when the application ends. It must not be delivered: Describe would cast the
        // Witness to a String.
        ASSERT_EQ(Application::GetInstance()->SendUserEvent(5, list), E_SUCCESS);
    });
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(journal, (std::vector<std::string>{"initializing", "foreground", "terminating", "list dropped", "deleted"}));
}

TEST_F(ApplicationTest, LaunchArgumentsAndRelaunchEvent) {
    result r = qeltest::RunOnMainLoop(
        &LifecycleApp::CreateInstance,
        [] {
            Application* app = Application::GetInstance();
            // The first word of the launch is the application's name and is left out of the
            // argument list, so the three words given below make a list of two.
            EXPECT_EQ(app->GetAppName(), String("Pelago"));
            Collection::IList* args = app->GetAppArgumentListN();
            ASSERT_NE(args, nullptr);
            ASSERT_NE(dynamic_cast<Collection::ArrayList*>(args), nullptr);
            ASSERT_EQ(args->GetCount(), 2);
            EXPECT_EQ(*static_cast<String*>(args->GetAt(0)), String(APP_LAUNCH_NORMAL));
            EXPECT_EQ(*static_cast<String*>(args->GetAt(1)), String(OPERATION_MAIN));
            delete args;   // owns its strings
            // A new launch while running: user event 0xFFFF0001 with the arguments.
            EXPECT_EQ(ControlChannel::Dispatch("app.launch qel.launch.NORMAL qel.operation.MAIN \"Parlo:PUSH x\""), "ok");
            // Two start-up entries and the relaunch event make three. The event is queued, so the
            // loop has to turn before it arrives.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return journal.size() == 3; }));
        },
        {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"});
    EXPECT_EQ(r, E_SUCCESS);
    // Guards the index below: a body that stopped early would leave fewer than three entries.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[2], "event " + std::to_string(APP_LAUNCH_REQUEST_ID) + " qel.launch.NORMAL qel.operation.MAIN Parlo:PUSH x");
}

TEST_F(ApplicationTest, SystemEventsThroughTheControlCommands) {
    struct Case {
        const char* command;
        const char* reply;
        const char* entry;   // what the application receives, or null
    };
    // The rows depend on their order, since each starts from the state the row before left. The
    // second "app.background" finds the application already in the background, so it is answered
    // but makes no callback.
    const Case cases[] = {
        {"app.background", "ok", "background"},
        {"app.background", "ok", nullptr},   // no change, no callback
        {"app.state", "ok background", nullptr},
        {"app.foreground", "ok", "foreground"},
        {"app.lowmemory", "ok", "lowmemory"},
        {"app.battery critical", "ok", "battery 3"},
        {"app.battery 9", "error usage: app.battery full|high|low|critical|empty", nullptr},
        {"app.screen off", "ok", "screen off"},
        {"app.screen sideways", "error usage: app.screen on|off", nullptr},
        {"app.event 300 done", "ok", nullptr},
        {"app.event x", "error bad event id", nullptr},
    };
    result r = qeltest::RunOnMainLoop(&LifecycleApp::CreateInstance, [&] {
        for (const Case& c : cases) {
            // The entry must be there as soon as Dispatch returns, so these callbacks run within
            // the command. Rows with a null entry check the reply alone.
            std::size_t before = journal.size();
            EXPECT_EQ(ControlChannel::Dispatch(c.command), c.reply) << c.command;
            if (c.entry != nullptr) {
                ASSERT_EQ(journal.size(), before + 1) << c.command;
                EXPECT_EQ(journal.back(), c.entry);
            }
        }
        // Unlike the callbacks above, a user event goes through the queue, so its row has no entry
        // and the loop is run here until it arrives.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return journal.back() == "event 300 done"; }));
        EXPECT_EQ(ControlChannel::Dispatch("app.terminate"), "ok");
    });
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(journal.back(), "deleted");
}

// A service that ends itself: it sends itself an event while initializing, and the delivery of
// that event calls Terminate. Its one event carries no list, so there is nothing to free.
class EngineService : public Service {
public:
    static Service* CreateInstance() { return new EngineService(); }
    bool OnAppInitializing(AppRegistry&) override {
        journal.push_back("service initializing");
        // Sent before the loop runs, so the event waits in the queue and is delivered only after
        // this method has returned.
        SendUserEvent(1, nullptr);
        return true;
    }
    bool OnAppTerminating(AppRegistry&, bool) override {
        journal.push_back("service terminating");
        return true;
    }
    // Recorded so that a foreground callback to a service would show up as an extra entry and fail
    // the comparison.
    void OnForeground() override { journal.push_back("foreground"); }
    void OnUserEventReceivedN(RequestId id, Collection::IList* args) override {
        journal.push_back(Describe(id, args));
        Terminate();
    }
};

TEST_F(ApplicationTest, ExecuteRefusesNestingAndNullFactory) {
    EXPECT_EQ(Application::Execute(nullptr, nullptr), E_INVALID_ARG);
    // Both start as E_SUCCESS, so the checks below also fail if the body never ran.
    result inner = E_SUCCESS;
    result innerService = E_SUCCESS;
    result r = qeltest::RunOnMainLoop([&] {
        // One running application blocks a second application and a service alike, and the refusal
        // leaves the outer run unharmed: it still ends with E_SUCCESS.
        inner = Application::Execute(&LifecycleApp::CreateInstance, nullptr);
        innerService = Service::Execute(&EngineService::CreateInstance, nullptr);
    });
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(inner, E_INVALID_STATE);
    EXPECT_EQ(innerService, E_INVALID_STATE);
    // Outside an application nothing can be sent.
    EXPECT_EQ(Application::GetInstance(), nullptr);
}

TEST_F(ApplicationTest, ServiceRunsWithoutForegroundOrFrame) {
    Collection::IList* args = qeltest::NewArgumentListN({"jexclientengine"});
    result r = Service::Execute(&EngineService::CreateInstance, args, 1);
    // Execute leaves the list with its caller, so the strings and then the list are freed here
    // after the run.
    args->RemoveAll(true);
    delete args;
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(journal, (std::vector<std::string>{"service initializing", "event 1", "service terminating"}));
}

// Stand-ins for the UI layer's frame factory: the pointer is never used.
int framesMade = 0;
// The pointer last handed to DeleteFrame; null means that no frame was deleted.
Qel::Ui::Controls::Frame* frameDeleted = nullptr;
int frameStorage = 0;
// The address of a static int serves as a non-null value that stays the same, so it can be
// compared with what the application returns and deletes.
Qel::Ui::Controls::Frame* FakeFrame() { return reinterpret_cast<Qel::Ui::Controls::Frame*>(&frameStorage); }
Qel::Ui::Controls::Frame* MakeFrame() {
    ++framesMade;
    return FakeFrame();
}
void DeleteFrame(Qel::Ui::Controls::Frame* frame) { frameDeleted = frame; }

TEST_F(ApplicationTest, FrameComesFromTheInstalledHooksAndGoesAfterTerminating) {
    // The hooks outlast a run, so the earlier ones are kept and put back before the checks.
    AppFrame::FrameFactory previousFactory = AppFrame::GetFrameFactory();
    AppFrame::FrameDeleter previousDeleter = AppFrame::GetFrameDeleter();
    AppFrame::SetFrameHooks(&MakeFrame, &DeleteFrame);
    framesMade = 0;
    frameDeleted = nullptr;
    Qel::Ui::Controls::Frame* seen = nullptr;
    result r = qeltest::RunOnMainLoop([&] { seen = Application::GetInstance()->GetAppFrame()->GetFrame(); });
    // A service gets none.
    Collection::IList* args = qeltest::NewArgumentListN({"jexclientengine"});
    // Runs with the counting hooks still installed, so framesMade staying at 1 after both runs
    // shows that the service asked for no frame.
    result s = Service::Execute(&EngineService::CreateInstance, args, 1);
    args->RemoveAll(true);
    delete args;
    AppFrame::SetFrameHooks(previousFactory, previousDeleter);
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(s, E_SUCCESS);
    EXPECT_EQ(seen, FakeFrame());
    EXPECT_EQ(framesMade, 1);
    EXPECT_EQ(frameDeleted, FakeFrame());
}

TEST_F(ApplicationTest, ResourcesAndVersionComeFromThePackageFolder) {
    // A byte order mark, Windows line ends and a last line without one.
    WriteFile("Res/strings.ini", "\xEF\xBB\xBFIDS_FIRST=first\r\n# texts\nIDS_HELLO=Hello\nIDS_LINES=one\\ntwo\r\n"
                                 "  IDS_SPACED =  keep blanks\nIDS_OVERRIDDEN=default\nIDS_LAST=last");
    // Overrides a single key; the others must still come from strings.ini when this language is
    // chosen.
    WriteFile("Res/strings/deu.ini", "IDS_OVERRIDDEN=Deutsch\n");
    WriteFile("Res/app.ini", "version=2.1.0\n");
    result r = qeltest::RunOnMainLoop([] {
        Application* app = Application::GetInstance();
        AppResource* resource = app->GetAppResource();
        ASSERT_NE(resource, nullptr);
        struct Case {
            const char* id;
            result expected;
            const char* text;
        };
        // The byte order mark must not become part of the first key, nor "\r" part of a value. The
        // file holds a backslash and an n in IDS_LINES, which are read as a line break. Blanks
        // around a key are dropped, those after "=" are kept: "  IDS_SPACED =  keep blanks" gives
        // "  keep blanks".
        const Case cases[] = {
            {"IDS_FIRST", E_SUCCESS, "first"},
            {"IDS_HELLO", E_SUCCESS, "Hello"},
            {"IDS_LAST", E_SUCCESS, "last"},
            {"IDS_LINES", E_SUCCESS, "one\ntwo"},
            {"IDS_SPACED", E_SUCCESS, "  keep blanks"},
            {"IDS_OVERRIDDEN", E_SUCCESS, "default"},
            {"IDS_MISSING", E_OBJ_NOT_FOUND, ""},
        };
        for (const Case& c : cases) {
            // Filled beforehand, so the missing id shows that a failed lookup empties the text
            // instead of leaving it as it was.
            String text("stale");
            EXPECT_EQ(resource->GetString(String(c.id), text), c.expected) << c.id;
            EXPECT_EQ(text, String(c.text)) << c.id;
        }
        // Takes effect on a resource already in use: the same id gave "default" in the table above
        // and gives "Deutsch" from here on.
        resource->SetLanguage("deu");
        String text;
        EXPECT_EQ(resource->GetString(String("IDS_OVERRIDDEN"), text), E_SUCCESS);
        EXPECT_EQ(text, String("Deutsch"));
        EXPECT_EQ(resource->GetString(String("IDS_HELLO"), text), E_SUCCESS);
        EXPECT_EQ(app->GetAppVersion(), String("2.1.0"));
    });
    EXPECT_EQ(r, E_SUCCESS);
}

}  // namespace

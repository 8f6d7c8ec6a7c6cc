/*
 * Provides the shared ground of the tests: a fresh host root per test, artifact folders, an
 * application run with a test body on the main loop, and helpers for loops, clocks, timers and app
 * controls. RunOnMainLoop parks the body and factory in a global, starts the application through
 * CreateWithBody, and the queued body ends it again. Several helpers change process-wide state,
 * such as the clock and the AppManager, and put it back when they are destroyed or the test is
 * torn down. ScreenReadable turns a driver's text report into a test result that leaves out
 * expected findings.
 */
#include "include/qeltest/QelTest.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/UiDriver.h"
#include "include/qeltest/ExpectedFindings.h"

namespace qeltest {

using Qel::App::AppControlAnswer;
using Qel::App::AppControlRequest;
using Qel::App::AppManager;
using Qel::App::Application;
using Qel::Base::String;

// ---- HostRootTest ------------------------------------------------------

void HostRootTest::SetUp() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qeltest-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable copy that ends in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr) << "cannot create a temporary host root";
    root_ = buffer.data();
    ASSERT_EQ(Qel::Host::SetHostRoot(root_), E_SUCCESS);
    std::filesystem::create_directories(root_ + "/Res");
    Qel::Host::SetResourceRoot(root_ + "/Res");
    Qel::Host::SetAppId(String("qeltest"));
    // The managers are process-wide; resetting them here and in TearDown keeps one test's state
    // out of the next.
    AppManager::GetInstance()->Reset();
    Qel::App::NotificationManager::Reset();
}

void HostRootTest::TearDown() {
    AppManager::GetInstance()->Reset();
    Qel::App::NotificationManager::Reset();
    // GoogleTest runs TearDown even after SetUp failed, and root_ is then still empty if no folder
    // was made. The error code keeps a failed removal from throwing.
    if (!root_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

void HostRootTest::WriteFile(const std::string& relative, const std::string& content) const {
    std::filesystem::path path(HostPath(relative));
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given, and an existing file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string HostRootTest::ReadFile(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string, so a test that cares must check for
    // existence itself.
    std::ifstream in(HostPath(relative), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// ---- Artifacts -----------------------------------------------------------

std::string ArtifactFolder(const std::string& deliverable) {
    std::string test = "outside-a-test";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "." + info->name();
        // A slash would split the name into nested folders: Tours/Form.Shows/3 becomes
        // Tours_Form.Shows_3.
        for (char& ch : test)
            if (ch == '/') ch = '_';   // parameterised names
    }
    const std::filesystem::path folder =
        std::filesystem::path(QEL_TEST_ARTIFACTS_ROOT) / (deliverable.empty() ? "platform" : deliverable) / test;
    // A failure to create the folder is not reported here; it shows when the caller cannot save
    // into it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Callers append a file name directly, so the slash at the end is part of the contract.
    return folder.string() + "/";
}

// ---- TestApplication ---------------------------------------------------

Application* TestApplication::CreateInstance() { return new TestApplication(); }

bool TestApplication::OnAppInitializing(Qel::App::AppRegistry&) { return true; }

bool TestApplication::OnAppTerminating(Qel::App::AppRegistry&, bool) { return true; }

void TestApplication::OnForeground() { events_.push_back("foreground"); }

void TestApplication::OnBackground() { events_.push_back("background"); }

// ---- Main loop -----------------------------------------------------------

namespace {

// Execute takes a plain factory: the body and the real factory wait here.
struct PendingRun {
    Qel::App::ApplicationInstanceFactory factory = nullptr;
    const std::function<void()>* body = nullptr;
};
// There is one slot, so runs must neither nest nor overlap.
PendingRun pending;

void RunBodyThenTerminate(const std::function<void()>* body) {
    (*body)();
    // The body may have ended the application itself, in which case there is no instance left to
    // terminate.
    if (Application::GetInstance() != nullptr) Application::GetInstance()->Terminate();
}

Application* CreateWithBody() {
    Application* app = pending.factory();
    // The pointer is copied out of pending for the posted callbacks; the function it points to
    // belongs to RunOnMainLoop's caller and must live until Execute returns.
    const std::function<void()>* body = pending.body;
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Main();
    // Without an application or a main loop the body is not queued, so its checks do not run.
    if (app != nullptr && loop != nullptr) {
        // Posted twice so that the body runs after what OnAppInitializing
        // queued, including the first OnForeground.
        loop->Post([loop, body] { loop->Post([body] { RunBodyThenTerminate(body); }); });
    }
    return app;
}

}  // namespace

// The list owns its strings and the caller owns the list, so deleting the list is the one cleanup
// needed.
Qel::Base::Collection::IList* NewArgumentListN(const std::vector<std::string>& argv) {
    auto* list = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(10);
    for (const std::string& arg : argv) list->Add(new String(arg.c_str()));
    return list;
}

result RunOnMainLoop(const std::function<void()>& body) {
    return RunOnMainLoop(&TestApplication::CreateInstance, body);
}

result RunOnMainLoop(Qel::App::ApplicationInstanceFactory factory, const std::function<void()>& body,
                     const std::vector<std::string>& argv) {
    // Must be set before Execute, which calls CreateWithBody without arguments. It is cleared
    // afterwards so that no pointer to the caller's body stays behind.
    pending.factory = factory;
    pending.body = &body;
    Qel::Base::Collection::IList* args = NewArgumentListN(argv);
    result r = Application::Execute(&CreateWithBody, args);
    delete args;
    pending = PendingRun();
    return r;
}

void RunLoopFor(std::chrono::milliseconds duration) {
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    // Without a loop on this thread the call returns at once instead of sleeping.
    if (loop == nullptr) return;
    loop->RunUntil([] { return false; }, duration);
}

bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    // With no loop to run, the condition is asked once and the timeout is not used.
    if (loop == nullptr) return done();
    return loop->RunUntil(done, timeout);
}

// Idle means that a whole quiet period passed without the callback count changing. At least one
// period is run, even with a zero timeout. The end is checked between periods, so the call may
// overrun: with quiet 50 ms and timeout 120 ms, a busy loop is given up after about 150 ms.
bool LoopGoesIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    if (loop == nullptr) return true;
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        const std::uint64_t before = loop->GetCallbackCount();
        loop->RunUntil([] { return false; }, quiet);
        if (loop->GetCallbackCount() == before) return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// ---- ManualClock -------------------------------------------------------

namespace {
constexpr long long kUnixEpochTicks = 62135596800000LL;   // 1970-01-01 as DateTime ticks
}

// The clock belongs to the whole process, and the destructor goes back to the real one whatever
// was set before, so manual clocks do not nest.
ManualClock::ManualClock() { Qel::Host::HostClock::UseManual(); }

ManualClock::~ManualClock() { Qel::Host::HostClock::UseReal(); }

void ManualClock::Advance(std::chrono::milliseconds by) { Qel::Host::HostClock::Advance(by); }

void ManualClock::SetTicks(long long ticks) { Qel::Host::HostClock::SetTicks(ticks); }

long long ManualClock::Ticks() const { return Qel::Host::HostClock::Ticks(); }

void ManualClock::SetWallTime(const Qel::Base::DateTime& utc) {
    // DateTime ticks are milliseconds here: one second past the epoch is 62135596801000 ticks and
    // gives 1000.
    Qel::Host::HostClock::SetUtcMilliseconds(utc.GetTicks() - kUnixEpochTicks);
}

void ManualClock::SetZone(const std::string& zoneId) { Qel::Host::HostClock::SetZone(zoneId); }

// ---- TimerMark ---------------------------------------------------------

TimerMark::TimerMark(std::chrono::milliseconds delay, Clock clock) : loop_(Qel::Host::EventLoop::Current()) {
    if (loop_ == nullptr) {
        ADD_FAILURE() << "a timer mark needs the calling thread's loop";
        return;
    }
    // Tells the destructor whether the loop still exists, since loop_ alone would dangle after the
    // loop is gone.
    life_ = loop_->GetLifeToken();
    // The callback holds its own copy of the pointer rather than this mark, so firing does not
    // touch the mark itself.
    auto passed = passed_;
    auto fire = [passed] { *passed = true; };
    id_ = clock == Clock::HOST ? loop_->AddTimer(delay, fire) : loop_->AddRealTimer(delay, fire);
}

TimerMark::~TimerMark() {
    // A mark made without a loop never got a life token, so it counts as expired and loop_ is not
    // used. A timer that has fired needs no cancelling.
    if (!life_.expired() && !*passed_) loop_->CancelTimer(id_);
}

// ---- AppControlProviders -----------------------------------------------

AppControlProviders::~AppControlProviders() { AppManager::GetInstance()->Reset(); }

void AppControlProviders::Answer(const String& appControlId, const String& operationId,
                                 const std::vector<String>& results) {
    // The results are captured by value, as the provider is called after this function has
    // returned; each matching request gets the same answer.
    AppManager::GetInstance()->RegisterAppControlProvider(appControlId, operationId, [results](const AppControlRequest&) {
        AppControlAnswer answer;
        answer.results = results;
        return answer;
    });
}

// The start itself fails with the given result, unlike Silent, where the start result keeps its
// default and just the reply is missing.
void AppControlProviders::Refuse(const String& appControlId, const String& operationId, result failure) {
    AppManager::GetInstance()->RegisterAppControlProvider(appControlId, operationId, [failure](const AppControlRequest&) {
        AppControlAnswer answer;
        answer.startResult = failure;
        answer.reply = false;
        return answer;
    });
}

void AppControlProviders::Silent(const String& appControlId, const String& operationId) {
    AppManager::GetInstance()->RegisterAppControlProvider(appControlId, operationId, [](const AppControlRequest&) {
        AppControlAnswer answer;
        answer.reply = false;
        return answer;
    });
}

std::vector<AppControlRequest> AppControlProviders::Started() const {
    return AppManager::GetInstance()->GetStartedAppControls();
}

::testing::AssertionResult ScreenReadable(Qel::Ui::UiDriver& driver, const std::string& screen,
                                          const std::string& deliverable) {
    std::vector<Qel::Ui::TextFinding> report = driver.TextReport();
    std::string unreadable;
    size_t count = 0, expected = 0;
    // Expected findings do not fail the screen but are counted for the message. A report without
    // texts succeeds, so callers that need some text must check for it.
    for (const Qel::Ui::TextFinding& f : report) {
        if (f.IsReadable()) continue;
        if (IsExpectedFinding(f, screen, deliverable)) {
            ++expected;
            continue;
        }
        unreadable += "\n  " + f.ToLine();
        ++count;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " of " << report.size() << " texts of the screen "
                                         << (screen.empty() ? std::string() : "\"" + screen + "\" ")
                                         << "are unreadable"
                                         << (expected ? " (and " + std::to_string(expected) + " expected)" : "") << ":"
                                         << unreadable;
}

void ExpectScreenReadable(Qel::Ui::UiDriver& driver, const std::string& screen, const std::string& deliverable) {
    // Non-fatal: the test goes on after an unreadable screen.
    EXPECT_TRUE(ScreenReadable(driver, screen, deliverable)) << (screen.empty() ? std::string() : "on the screen " + screen);
}

// Returns what the command writes to standard output, without the newlines at its end, as a
// shell's $(...) does. Standard error is included only if the command redirects it, and the exit
// status is dropped, so a failure shows through the text alone.
std::string RunShell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace qeltest

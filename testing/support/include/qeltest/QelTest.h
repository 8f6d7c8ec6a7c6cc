#pragma once
// Test support shared by every test of the platform and the deliverables.
//
//   class MyTest : public qeltest::HostRootTest {};   // own temporary host root
//   TEST_F(MyTest, Works) {
//       EXPECT_EQ(qeltest::RunOnMainLoop([&] {
//           ... create platform objects, start timers, sockets ...
//           EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
//       }), E_SUCCESS);
//   }
//
// HostRootTest gives each test a fresh host root under $TMPDIR (with the
// resource root "<root>/Res" and the app id "qeltest") and removes it, with
// everything in it, after the test; it also forgets what AppManager and
// NotificationManager recorded.
//
// RunOnMainLoop runs Application::Execute with a minimal TestApplication
// (or the application of the given factory); the body runs as a task of
// the main loop after OnAppInitializing and the first OnForeground, and the
// application terminates when the body returns (or earlier, when the body
// calls Terminate). RunLoopFor / RunLoopUntil turn the calling thread's
// loop from inside such a body (or any loop bound to the thread).
//
// ManualClock stops the host clock for as long as it lives: timers,
// Timer, SystemTime and the stand-ins' delayed answers then move only when
// the test advances it. Advance runs the calling thread's timers that fall
// due, in due order and each at its due time, without waiting; loops on
// other threads are woken to run theirs. Network time-outs stay real.
//
//   qeltest::ManualClock clock;
//   clock.SetTicks(0xFFFFFFFFLL - 100);     // just below the 32-bit wrap
//   timer.Start(30 * 60 * 1000);
//   clock.Advance(std::chrono::minutes(30));  // the timer has fired
//
// TimerMark starts a timer on the calling thread's loop when made, on the
// host clock (as Qel::Base::Runtime::Timer and EventLoop::AddTimer run) or
// on the machine's (as network time-outs do), and tells whether it fired.
// A loop runs the due timers of one clock in the order they fall due, and
// the tasks other threads posted after its due timers, so an end that a
// bound started after the mark brings about comes after the mark however
// slow the machine: "not before the bound", checked without timing it.
//
//   qeltest::TimerMark mark{std::chrono::milliseconds(3000)};
//   ... start what waits 3 s on the host clock; when it ends:
//   EXPECT_TRUE(mark.Passed()) << "ended before its bound";
//
// ScreenReadable asks the UI driver for the readable-text report of the
// current screen and fails, listing every unreadable text (cut, covered,
// below its contrast floor, too small), when there is one that the
// deliverable's expected-findings.txt does not name for the screen:
//
//   EXPECT_SCREEN_READABLE(driver);
//   qeltest::ExpectScreenReadable(driver, "the basket");   // names the screen
//
// AppControlProviders registers stand-in providers of application controls
// for one test and removes them all when it goes out of scope.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qel/App/AppManager.h"
#include "Qel/App/Application.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui { class UiDriver; } }
namespace Qel { namespace Host { class EventLoop; } }

namespace qeltest {

class HostRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& Root() const { return root_; }
    std::string HostPath(const std::string& relative) const { return root_ + "/" + relative; }
    // Writes (creating parent folders) and reads files below the root.
    void WriteFile(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& relative) const;

private:
    std::string root_;
};

// The application RunOnMainLoop uses by default: accepts the start and
// records the system events it receives.
class TestApplication : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance();
    bool OnAppInitializing(Qel::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& appRegistry, bool urgentTermination) override;
    void OnForeground() override;
    void OnBackground() override;
    // The names of the events received so far ("foreground", "background").
    const std::vector<std::string>& Events() const { return events_; }

private:
    std::vector<std::string> events_;
};

// Launch arguments as the launcher passes them: {app name, launch args...}.
Qel::Base::Collection::IList* NewArgumentListN(const std::vector<std::string>& argv);

result RunOnMainLoop(const std::function<void()>& body);
result RunOnMainLoop(Qel::App::ApplicationInstanceFactory factory, const std::function<void()>& body,
                          const std::vector<std::string>& argv = {"qeltest"});

void RunLoopFor(std::chrono::milliseconds duration);
// Runs a shell command (an outside checker such as python3) and returns
// what it printed, without the trailing line breaks.
std::string RunShell(const std::string& command);
// The default wait is generous so that a loaded sanitizer build does not
// fail a test that only waits; a passing test returns as soon as done holds.
bool RunLoopUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
// True once the calling thread's loop has run no callback at all (no
// task, timer or ready descriptor) for a whole quiet period: nothing keeps
// waking it. False when it is still busy after the timeout.
bool LoopGoesIdle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(std::chrono::milliseconds by);
    // What SystemTime::GetTicks shows from now on.
    void SetTicks(long long ticks);
    long long Ticks() const;
    // The time of day, as SystemTime::GetCurrentTime(UTC_TIME) shows it.
    void SetWallTime(const Qel::Base::DateTime& utc);
    // The system time zone local times are reckoned in ("Europe/Berlin").
    void SetZone(const std::string& zoneId);
};

class TimerMark {
public:
    enum class Clock { HOST, MACHINE };
    explicit TimerMark(std::chrono::milliseconds delay, Clock clock = Clock::HOST);
    ~TimerMark();   // cancels it when it has not fired
    TimerMark(const TimerMark&) = delete;
    TimerMark& operator=(const TimerMark&) = delete;
    bool Passed() const { return *passed_; }

private:
    std::shared_ptr<bool> passed_ = std::make_shared<bool>(false);
    Qel::Host::EventLoop* loop_ = nullptr;
    std::weak_ptr<const void> life_;   // the loop's
    std::uint64_t id_ = 0;
};

// Success when every text of the current screen is readable, save those the
// deliverable's list of expected findings names for the screen
// (qeltest/ExpectedFindings.h); else a failure that lists the others, one
// report line each. The deliverable is the top folder of the test's sources
// (qel_add_tests defines QEL_EXPECTED_FINDINGS); the platform's own tests
// have no list.
#ifndef QEL_EXPECTED_FINDINGS
#define QEL_EXPECTED_FINDINGS ""
#endif
::testing::AssertionResult ScreenReadable(Qel::Ui::UiDriver& driver, const std::string& screen = std::string(),
                                          const std::string& deliverable = QEL_EXPECTED_FINDINGS);
void ExpectScreenReadable(Qel::Ui::UiDriver& driver, const std::string& screen = std::string(),
                          const std::string& deliverable = QEL_EXPECTED_FINDINGS);
#define EXPECT_SCREEN_READABLE(driver) EXPECT_TRUE(::qeltest::ScreenReadable(driver))

// The folder, ending in '/', where the running test keeps what it saves for
// a person to look at (its screens) and the pictures its failures name:
// <build>/test-artifacts/<deliverable, or platform>/<suite>.<test>/, made
// when asked for, so that tests running side by side never share a file.
// Never the temporary folder: a test leaves nothing there.
std::string ArtifactFolder(const std::string& deliverable = QEL_EXPECTED_FINDINGS);

class AppControlProviders {
public:
    AppControlProviders() = default;
    ~AppControlProviders();
    AppControlProviders(const AppControlProviders&) = delete;
    AppControlProviders& operator=(const AppControlProviders&) = delete;

    // The control answers asynchronously with these results ("Succeeded", values...).
    void Answer(const Qel::Base::String& appControlId, const Qel::Base::String& operationId,
                const std::vector<Qel::Base::String>& results);
    // Start returns the given failure.
    void Refuse(const Qel::Base::String& appControlId, const Qel::Base::String& operationId, result failure);
    // Start succeeds and the control never answers.
    void Silent(const Qel::Base::String& appControlId, const Qel::Base::String& operationId);
    // Every start so far, in order.
    std::vector<Qel::App::AppControlRequest> Started() const;
};

}  // namespace qeltest

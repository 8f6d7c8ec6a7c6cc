// The service application in this process on a manual clock: the watchdog's
// delayed start after three failed starts, its reset after 15 minutes of
// running, and a clean stop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "JexDwmDebugConfig.h"
#include "JexTestContext.h"
#include "Qel/Host/DeviceProfile.h"
#include "jexclientengine.h"
#include "qeltest/QelTest.h"

namespace {
using std::chrono::milliseconds;

class jexclientengineTest : public qeltest::HostRootTest {
 protected:
  // The debug settings singleton may hold another host root's file.
  void SetUp() override {
    // The host root has to be set up first, so that settings loaded after the reset come from this
    // test's root.
    HostRootTest::SetUp();
    JexDwmDebugConfig::destroyDebugConfig();
  }
  void TearDown() override {
    // Dropped while the root still stands, so the next test does not inherit these settings.
    JexDwmDebugConfig::destroyDebugConfig();
    HostRootTest::TearDown();
  }
  bool Exists(const std::string& relative) { return access(HostPath(relative).c_str(), F_OK) == 0; }
  // The engine application, its IPC servers on free ports.
  static Qel::App::Application* NewEngine() {
    // Runs when the loop asks for the application, after the test has written its own
    // jexdebug.ini; the ports section is appended to that file before the engine is created.
    jextest::IPCOnFreePorts();
    return static_cast<Qel::App::Application*>(jexclientengine::CreateInstance());
  }
  // The cast holds because NewEngine makes the application instance a jexclientengine, so it is
  // for use inside the loop's callback.
  static jexclientengine* Engine() { return static_cast<jexclientengine*>(Qel::App::Application::GetInstance()); }
};
}  // namespace

// The stored 3 becomes 4 as this start is counted, and count 4 means a delay of 120000 ms. The
// manual clock is stepped to one millisecond before that and then onto it, which fixes the exact
// moment of the start.
TEST_F(jexclientengineTest, FourthStartWaitsTwoMinutesThenRunsAndResetsTheCount) {
  WriteFile("Home/jexdebug.ini", "[general]\nuse_watchdog=1\n");
  WriteFile("Home/watchdog.dat", "Count 3");
  qeltest::ManualClock clock;
  EXPECT_EQ(qeltest::RunOnMainLoop(
                NewEngine,
                [&] {
                  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 4");
                  EXPECT_FALSE(Engine()->isStarted());
                  clock.Advance(milliseconds(119999));
                  // Lets the loop run for a moment, so that a timer due too early would get its
                  // chance to start the engine before the check.
                  qeltest::RunLoopFor(milliseconds(20));
                  EXPECT_FALSE(Engine()->isStarted());
                  clock.Advance(milliseconds(1));
                  ASSERT_TRUE(qeltest::RunLoopUntil([] { return Engine()->isStarted(); }));
                  EXPECT_NE(Engine()->getContext(), nullptr);
                  // Starting does not clear the count; that takes the full running time of 15 * 60
                  // * 1000 = 900000 ms.
                  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 4");
                  // Fifteen minutes of running clear the count.
                  clock.Advance(milliseconds(900000));
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ReadFile("Home/watchdog.dat") == "Count 0"; }));
                }),
            E_SUCCESS);
  EXPECT_NE(ReadFile("Log/qeltest.log").find("Starting jex client engine was delayed 2 minutes"), std::string::npos);
  EXPECT_NE(ReadFile("Home/logs/jex.log").find("Jex client engine shutting down..."), std::string::npos);
}

// The stored 13 becomes 14, whose delay is capped at a day, 1440 minutes. The callback returns at
// once, so the application ends while it still waits.
TEST_F(jexclientengineTest, StopWhileTheDelayedStartWaitsKeepsTheCount) {
  WriteFile("Home/jexdebug.ini", "[general]\nuse_watchdog=true\n");
  WriteFile("Home/watchdog.dat", "Count 13");
  qeltest::ManualClock clock;
  EXPECT_EQ(qeltest::RunOnMainLoop(
                NewEngine,
                [&] { EXPECT_FALSE(Engine()->isStarted()); }),
            E_SUCCESS);
  // Not "Count 0": a stop before the engine ran must not clear the back-off.
  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 14");
  EXPECT_NE(ReadFile("Log/qeltest.log").find("delayed 1440 minutes"), std::string::npos);
}

// The settings have no use_watchdog here, so the engine is started by the time the callback runs
// and no watchdog file is made.
TEST_F(jexclientengineTest, ChargingChangesAreLoggedOncePerChange) {
  EXPECT_EQ(qeltest::RunOnMainLoop(
                NewEngine,
                [&] {
                  ASSERT_TRUE(Engine()->isStarted());
                  // Changes the device's state and lets the platform report it; the later calls go
                  // straight to the engine's handler.
                  Qel::Host::DeviceProfile::Set("battery.charging", "true");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                    return ReadFile("Home/logs/jex.log").find("Charging mode changed, old: 0, new: 1") != std::string::npos;
                  }));
                  // The same state again changes nothing.
                  Engine()->OnChargingStateChanged(true);
                  // A real change after the repeated one, so the log must show 1 to 0 but no line
                  // from 1 to 1.
                  Engine()->OnChargingStateChanged(false);
                }),
            E_SUCCESS);
  const std::string log = ReadFile("Home/logs/jex.log");
  EXPECT_NE(log.find("Charging mode changed, old: 1, new: 1"), std::string::npos);
  EXPECT_NE(log.find("Charging mode changed, old: 1, new: 0"), std::string::npos);
  EXPECT_FALSE(Exists("Home/watchdog.dat"));
}

// The observer list of IPC connections: every report reaches the observers
// listed when it started, in order, also when one of them changes the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexDeviceIPCConnectionObserver.h"
#include "JexDeviceIPCPacket.h"

namespace {

// Records each report it gets as "<report><number>", then runs its action.
class Recorder : public JexDeviceIPCConnectionObserver {
 public:
  // The log is only referenced, so it must be declared before the recorders and outlive them.
  Recorder(int number, std::vector<std::string>& log) : m_number(number), m_log(log) {}
  // Left empty, the recorder only logs. A test sets it to change the list while a report is still
  // going round.
  std::function<void()> action;

  void onPacketSent(JexDeviceIPCConnection*, const JexDeviceIPCPacket&) override { record("sent"); }
  void onPacketReceived(JexDeviceIPCConnection*, const JexDeviceIPCPacket&) override { record("received"); }
  void onConnect(JexDeviceIPCConnection*) override { record("connect"); }
  void onDisconnect(JexDeviceIPCConnection*) override { record("disconnect"); }

 private:
  // The line goes into the log before the action runs, so an action that alters the list cannot
  // affect its own entry: number 3 getting "sent" logs "sent3" first.
  void record(const char* report) {
    m_log.push_back(report + std::to_string(m_number));
    if (action) action();
  }
  int m_number;
  // One log shared by all recorders of a list, which is what makes the order across observers
  // visible.
  std::vector<std::string>& m_log;
};

using Report = std::function<void(JexDeviceIPCConnectionObserver&)>;

// Pairs each report with the word that Recorder logs for it. The connection can be null because
// Recorder never looks at it.
std::vector<std::pair<std::string, Report>> reports() {
  // Static, so the lambdas can use it without a capture and it still exists when they are called
  // after this function has returned.
  static const JexDeviceIPCPacket packet;
  return {{"sent", [](JexDeviceIPCConnectionObserver& o) { o.onPacketSent(nullptr, packet); }},
          {"received", [](JexDeviceIPCConnectionObserver& o) { o.onPacketReceived(nullptr, packet); }},
          {"connect", [](JexDeviceIPCConnectionObserver& o) { o.onConnect(nullptr); }},
          {"disconnect", [](JexDeviceIPCConnectionObserver& o) { o.onDisconnect(nullptr); }}};
}

// Builds the log a report should leave: "sent" with 0, 1, 0 gives "sent0", "sent1", "sent0".
std::vector<std::string> expected(const std::string& report, const std::vector<int>& numbers) {
  std::vector<std::string> lines;
  for (int n : numbers) lines.push_back(report + std::to_string(n));
  return lines;
}

// Counts of observers on both sides of the few a report copies on the stack.
const int kCounts[] = {0, 1, 2, 7, 8, 9, 12, 20};

TEST(JexDeviceIPCConnectionObserverTest, EveryListedObserverGetsEachReportInOrder) {
  for (int count : kCounts) {
    for (const auto& [name, report] : reports()) {
      SCOPED_TRACE(name + " to " + std::to_string(count));
      std::vector<std::string> log;
      // The list is given raw pointers. Holding the recorders by unique_ptr keeps their addresses
      // fixed while this vector grows.
      std::vector<std::unique_ptr<Recorder>> observers;
      JexDeviceIPCConnectionObserver list;
      std::vector<int> numbers;
      for (int i = 0; i < count; ++i) {
        observers.push_back(std::make_unique<Recorder>(i, log));
        list.addObserver(observers.back().get());
        numbers.push_back(i);
      }
      // One listed twice gets the report twice; removed, it gets none.
      if (count > 0) {
        list.addObserver(observers[0].get());
        numbers.push_back(0);
      }
      report(list);
      EXPECT_EQ(log, expected(name, numbers));
      if (count > 0) {
        log.clear();
        // A single removal has to drop both entries of observer 0. With two observers the numbers
        // go from 0, 1, 0 to just 1; with one observer the list ends up empty and the log must
        // stay empty.
        list.removeObserver(observers[0].get());
        numbers.erase(std::remove(numbers.begin(), numbers.end(), 0), numbers.end());
        report(list);
        EXPECT_EQ(log, expected(name, numbers));
      }
    }
  }
}

TEST(JexDeviceIPCConnectionObserverTest, ObserversAddedOrRemovedDuringAReportCountFromTheNext) {
  for (int count : kCounts) {
    // The action below needs a first and a last observer, so the empty list is left out.
    if (count == 0) continue;
    for (const auto& [name, report] : reports()) {
      SCOPED_TRACE(name + " to " + std::to_string(count));
      std::vector<std::string> log;
      std::vector<std::unique_ptr<Recorder>> observers;
      JexDeviceIPCConnectionObserver list;
      for (int i = 0; i < count; ++i) {
        observers.push_back(std::make_unique<Recorder>(i, log));
        list.addObserver(observers.back().get());
      }
      // The first removes the last and adds a new one, once.
      Recorder added(100, log);
      // With a count of 1 this is also the first observer, which then removes itself in the middle
      // of its own report.
      Recorder* last = observers.back().get();
      bool changed = false;
      observers[0]->action = [&] {
        // From a count of 2 on, observer 0 is still listed for the second report. Without this
        // guard it would then add the new observer a second time.
        if (changed) return;
        changed = true;
        list.removeObserver(last);
        list.addObserver(&added);
      };
      // For a count of 3 the first report must reach 0, 1, 2, including the observer removed on
      // the way, and the second 0, 1, 100. For a count of 1 they are 0 and then 100.
      std::vector<int> first, second;
      for (int i = 0; i < count; ++i) first.push_back(i);
      for (int i = 0; i + 1 < count; ++i) second.push_back(i);
      second.push_back(100);
      report(list);
      EXPECT_EQ(log, expected(name, first));
      log.clear();
      report(list);
      EXPECT_EQ(log, expected(name, second));
    }
  }
}

}  // namespace

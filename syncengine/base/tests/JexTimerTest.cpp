// The timer queue over a fake platform timer and a hand-driven clock:
// order, equal due times, cancel and add from inside a callback,
// reschedule, arming only for the first entry, and no run before the due
// time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "JexLogger.h"
#include "JexTimer.h"

namespace {

class FakeTimer : public JexTimer {
 public:
  int64_t now = 1000000;
  std::vector<uint32_t> starts;
  int cancels = 0;
  JexResult startResult = JEX_S_OK;

  JexResult startTimer(uint32_t millis) override {
    starts.push_back(millis);
    return startResult;
  }
  void cancelTimer() override { ++cancels; }
  // The platform timer expires after the delay it was given.
  void expire() {
    if (!starts.empty()) now += starts.back();
    onTimer();
  }

 protected:
  int64_t nowMillis() override { return now; }
};

class Recorder : public JexTimerListener {
 public:
  std::vector<std::string> runs;
  std::function<void(void*)> action;
  void onTimer(void* cookie) override {
    runs.push_back(static_cast<const char*>(cookie));
    if (action) action(cookie);
  }
};

JexDateTime at(const FakeTimer& t, int64_t offset) { return JexDateTime(t.now + offset); }

TEST(JexTimerTest, RunsInDueOrderAndEqualTimesInInsertionOrder) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
  EXPECT_EQ(timer.add(at(timer, 300), &r, c, JexString(u"c")), JEX_S_OK);
  EXPECT_EQ(timer.add(at(timer, 100), &r, a, JexString(u"a")), JEX_S_OK);
  EXPECT_EQ(timer.add(at(timer, 300), &r, d, JexString(u"d")), JEX_S_OK);
  EXPECT_EQ(timer.add(at(timer, 100), &r, b, JexString(u"b")), JEX_S_OK);
  for (int i = 0; i < 4; ++i) timer.expire();
  EXPECT_EQ(r.runs, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(timer.getSize(), 0);
  EXPECT_FALSE(timer.isArmed());
}

TEST(JexTimerTest, ArmsOnlyForTheFirstEntry) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a", b[] = "b", c[] = "c";
  timer.add(500u, &r, a, JexString(u"a"));
  ASSERT_EQ(timer.starts, std::vector<uint32_t>{500});
  timer.add(900u, &r, b, JexString(u"b"));  // later: the timer is left alone
  EXPECT_EQ(timer.starts.size(), 1u);
  EXPECT_EQ(timer.cancels, 0);
  timer.add(at(timer, -50), &r, c, JexString(u"c"));  // in the past: delay 0
  EXPECT_EQ(timer.cancels, 1);
  EXPECT_EQ(timer.starts.back(), 0u);
  timer.expire();
  EXPECT_EQ(r.runs, std::vector<std::string>{"c"});
}

TEST(JexTimerTest, NeverRunsBeforeItsDueTime) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a";
  timer.add(at(timer, 10000000000LL), &r, a, JexString(u"far"));
  EXPECT_EQ(timer.starts.back(), 4294967295u);
  timer.expire();  // the longest wait the platform takes: still not due
  EXPECT_TRUE(r.runs.empty());
  EXPECT_TRUE(timer.isArmed());
  timer.now = at(timer, 0).getValue() + 10000000000LL;
  timer.onTimer();
  EXPECT_EQ(r.runs, std::vector<std::string>{"a"});
  // An early expiry of the platform timer runs nothing either.
  char b[] = "b";
  timer.add(200u, &r, b, JexString(u"b"));
  timer.now += 100;
  timer.onTimer();
  EXPECT_EQ(r.runs.size(), 1u);
  EXPECT_EQ(timer.starts.back(), 100u);
}

TEST(JexTimerTest, CallbacksCancelAndAddWithOneArming) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a", b[] = "b", c[] = "c", n[] = "new";
  timer.add(100u, &r, a, JexString(u"a"));
  timer.add(200u, &r, b, JexString(u"b"));
  timer.add(300u, &r, c, JexString(u"c"));
  JexResult ownRemove = 0, otherRemove = 0;
  r.action = [&](void* cookie) {
    if (cookie != a) return;
    ownRemove = timer.remove(a);
    otherRemove = timer.remove(b);
    timer.add(0u, &r, n, JexString(u"new"));
  };
  size_t startsBefore = timer.starts.size();
  timer.expire();
  EXPECT_EQ(ownRemove, JEX_E_NOT_FOUND);
  EXPECT_EQ(otherRemove, JEX_S_OK);
  EXPECT_EQ(r.runs, std::vector<std::string>{"a"});  // "new" waits for the next expiry
  EXPECT_EQ(timer.starts.size(), startsBefore + 1);
  timer.expire();
  timer.expire();
  EXPECT_EQ(r.runs, (std::vector<std::string>{"a", "new", "c"}));
}

TEST(JexTimerTest, RemoveAndRescheduleTakeTheEarliestEntryOfACookie) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a", b[] = "b";
  timer.add(100u, &r, a, JexString(u"a1"));
  timer.add(200u, &r, b, JexString(u"b"));
  timer.add(300u, &r, a, JexString(u"a2"));
  EXPECT_EQ(timer.reschedule(a, at(timer, 1000)), JEX_S_OK);
  EXPECT_EQ(timer.starts.back(), 200u);
  EXPECT_EQ(timer.reschedule(&r, at(timer, 5)), JEX_E_NOT_FOUND);
  EXPECT_EQ(timer.remove(&r), JEX_E_NOT_FOUND);
  std::vector<std::string> comments;
  r.action = [&](void*) {};
  timer.expire();
  EXPECT_EQ(r.runs, std::vector<std::string>{"b"});
  EXPECT_EQ(timer.remove(a), JEX_S_OK);  // a2, due before the rescheduled a1
  timer.expire();
  EXPECT_EQ(r.runs, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(timer.getSize(), 0);
}

TEST(JexTimerTest, FailedStartKeepsEntriesQueued) {
  FakeTimer timer;
  Recorder r;
  char a[] = "a";
  timer.startResult = JEX_E_FAILED;
  EXPECT_EQ(timer.add(10u, &r, a, JexString(u"a")), JEX_S_OK);
  EXPECT_FALSE(timer.isArmed());
  timer.startResult = JEX_S_OK;
  timer.enableDiagnostics(true);
  char b[] = "b";
  timer.add(5u, &r, b, JexString(u"b"));
  EXPECT_TRUE(timer.isArmed());
  EXPECT_EQ(timer.getSize(), 2);
}

// The ordered tree under the queue: many entries at one due time run in the
// order they were added, also after others were taken out around them, and
// cancelling the first entry arms the timer for the next one.
TEST(JexTimerTest, EqualTimesKeepOrderAndCancellingTheFirstRearms) {
  FakeTimer timer;
  Recorder r;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("e" + std::to_string(i));
  std::vector<std::string> expected;
  // Even entries at +100, odd ones at +50, added interleaved.
  for (int i = 0; i < 40; ++i) {
    timer.add(at(timer, i % 2 ? 50 : 100), &r, names[i].data(), JexString(u"n"));
  }
  for (int i = 1; i < 40; i += 2) expected.push_back(names[i]);
  for (int i = 0; i < 40; i += 2) expected.push_back(names[i]);
  // Cancelling the first entry re-arms for the second, due at the same time.
  const int cancelsBefore = timer.cancels;
  EXPECT_EQ(timer.remove(names[1].data()), JEX_S_OK);
  EXPECT_EQ(timer.cancels, cancelsBefore + 1);
  EXPECT_EQ(timer.starts.back(), 50u);
  expected.erase(expected.begin());
  // Moving an entry to the time of others puts it behind them.
  EXPECT_EQ(timer.reschedule(names[3].data(), at(timer, 100)), JEX_S_OK);
  expected.erase(expected.begin());
  expected.push_back(names[3]);
  EXPECT_EQ(timer.getSize(), 39);
  timer.now += 100;
  while (timer.getSize() > 0) timer.onTimer();
  EXPECT_EQ(r.runs, expected);
  // Cancelling the only entry leaves the timer disarmed.
  char a[] = "a";
  timer.add(10u, &r, a, JexString(u"a"));
  EXPECT_TRUE(timer.isArmed());
  EXPECT_EQ(timer.remove(a), JEX_S_OK);
  EXPECT_FALSE(timer.isArmed());
  EXPECT_EQ(timer.remove(a), JEX_E_NOT_FOUND);
}

// The tree's nodes come from the queue's pool in blocks: thousands of
// entries (many blocks, ten at each due time) run in due order and, at equal
// times, in the order they were added, while entries taken out from the
// middle hand their nodes to later ones; once the queue has emptied (its
// spare blocks given back) it fills and runs the same way again.
TEST(JexTimerTest, ThousandsOfEntriesOverPooledNodesAndAfterEmptying) {
  FakeTimer timer;
  Recorder r;
  constexpr int kEntries = 3000;
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(std::to_string(i));
  for (int round = 0; round < 2; ++round) {
    r.runs.clear();
    // Due times 0..299 in a scattered order, each taken by ten entries.
    for (int i = 0; i < kEntries; ++i) timer.add(at(timer, (i * 7919) % 300), &r, names[i].data(), JexString(u"n"));
    // Every seventh entry is cancelled, then as many new ones are added
    // behind everything (into the freed nodes).
    int cancelled = 0;
    for (int i = 0; i < kEntries; i += 7, ++cancelled) ASSERT_EQ(timer.remove(names[i].data()), JEX_S_OK);
    std::vector<std::string> late;
    for (int i = 0; i < cancelled; ++i) late.push_back("late" + std::to_string(i));
    for (auto& name : late) timer.add(at(timer, 1000), &r, name.data(), JexString(u"late"));
    ASSERT_EQ(timer.getSize(), kEntries);
    std::vector<std::string> expected;
    for (int due = 0; due < 300; ++due)
      for (int i = 0; i < kEntries; ++i)
        if ((i * 7919) % 300 == due && i % 7 != 0) expected.push_back(names[i]);
    expected.insert(expected.end(), late.begin(), late.end());
    timer.now += 1000;
    while (timer.getSize() > 0) timer.onTimer();
    EXPECT_EQ(r.runs, expected) << "round " << round;
    EXPECT_FALSE(timer.isArmed());
    timer.now -= 1000;
  }
}

// Adds, removals and moves at a few due times (so that many entries share
// one), in every place of the queue, against a plain model: entries run by
// due time, then in the order they were added or moved; a removal or move
// takes the earliest entry of its cookie.
TEST(JexTimerTest, MixedAddsRemovalsAndMovesRunInTheModelsOrder) {
  struct Modelled {
    int64_t when;
    uint64_t order;
    int cookie;
  };
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    FakeTimer timer;
    Recorder r;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("c" + std::to_string(i));
    std::vector<Modelled> model;
    uint64_t order = 0;
    auto earliest = [&](int cookie) {
      auto best = model.end();
      for (auto it = model.begin(); it != model.end(); ++it)
        if (it->cookie == cookie && (best == model.end() || it->when < best->when ||
                                     (it->when == best->when && it->order < best->order)))
          best = it;
      return best;
    };
    for (int step = 0; step < 400; ++step) {
      const int cookie = static_cast<int>(random() % names.size());
      const int64_t when = static_cast<int64_t>(random() % 8) * 10;
      switch (random() % 4) {
        case 0:
        case 1:
          ASSERT_EQ(timer.add(at(timer, when), &r, names[cookie].data(), JexString(u"e")), JEX_S_OK);
          model.push_back({when, order++, cookie});
          break;
        case 2: {
          auto found = earliest(cookie);
          EXPECT_EQ(timer.remove(names[cookie].data()), found == model.end() ? JEX_E_NOT_FOUND : JEX_S_OK);
          if (found != model.end()) model.erase(found);
          break;
        }
        default: {
          auto found = earliest(cookie);
          EXPECT_EQ(timer.reschedule(names[cookie].data(), at(timer, when)),
                    found == model.end() ? JEX_E_NOT_FOUND : JEX_S_OK);
          if (found != model.end()) *found = {when, order++, cookie};
          break;
        }
      }
      ASSERT_EQ(timer.getSize(), static_cast<int32_t>(model.size()));
      // The platform timer is armed for the first entry to run.
      if (!model.empty()) {
        const auto first = std::min_element(model.begin(), model.end(), [](const Modelled& a, const Modelled& b) {
          return a.when != b.when ? a.when < b.when : a.order < b.order;
        });
        ASSERT_TRUE(timer.isArmed());
        EXPECT_EQ(timer.starts.back(), static_cast<uint32_t>(first->when));
      }
    }
    std::stable_sort(model.begin(), model.end(), [](const Modelled& a, const Modelled& b) {
      return a.when != b.when ? a.when < b.when : a.order < b.order;
    });
    std::vector<std::string> expected;
    for (const Modelled& m : model) expected.push_back(names[m.cookie]);
    timer.now += 100;
    while (timer.getSize() > 0) timer.onTimer();
    EXPECT_EQ(r.runs, expected);
  }
}

}  // namespace

// The timer keeps the "util" logger between calls; replacing the root
// logger (which deletes the loggers it made) makes it look the logger up
// again instead of writing through the old one.
TEST(JexTimerTest, AReplacedRootLoggerIsNotUsedAgain) {
  JexLogger* saved = JexLogger::getRootLogger();
  FakeTimer timer;
  Recorder r;
  char a[] = "a", b[] = "b";
  JexLogger::setRootLogger(new JexRootLogger(), false);
  const uint32_t generation = JexLogger::getRootGeneration();
  EXPECT_EQ(timer.add(at(timer, 100), &r, a, JexString(u"a")), JEX_S_OK);
  JexLogger* first = JexLogger::getRootLogger();
  JexLogger::setRootLogger(new JexRootLogger(), false);
  EXPECT_NE(JexLogger::getRootGeneration(), generation);
  first->release();
  EXPECT_EQ(timer.add(at(timer, 200), &r, b, JexString(u"b")), JEX_S_OK);
  timer.expire();
  timer.expire();
  EXPECT_EQ(r.runs, (std::vector<std::string>{"a", "b"}));
  JexLogger* second = JexLogger::getRootLogger();
  JexLogger::setRootLogger(saved, false);
  second->release();
}

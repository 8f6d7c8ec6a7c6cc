// The platform timer behind the queue, on a real event loop.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JexDwmTimer.h"
#include "qeltest/QelTest.h"

namespace {
struct Recorder : public JexTimerListener {
  std::vector<intptr_t> fired;
  void onTimer(void* cookie) override { fired.push_back(reinterpret_cast<intptr_t>(cookie)); }
};
}  // namespace

TEST(JexDwmTimer, MinimumDelayByModel) {
  EXPECT_EQ(JexDwmTimer::minimumDelayFor(JexString(u"VK-T4120")), 200u);
  EXPECT_EQ(JexDwmTimer::minimumDelayFor(JexString(u"vk-t4120")), 200u);
  EXPECT_EQ(JexDwmTimer::minimumDelayFor(JexString(u"other")), 50u);
}

TEST(JexDwmTimer, QueueRunsItsEntriesInOrderOnTheEventLoop) {
  Recorder recorder;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              std::unique_ptr<JexTimer> queue(JexTimer::newTimer());
              ASSERT_NE(queue, nullptr);
              // Far enough apart that a loaded machine taking long between
              // the two adds cannot make the later one due first.
              queue->add(uint32_t(1500), &recorder, reinterpret_cast<void*>(2), JexString(u"second"));
              queue->add(uint32_t(0), &recorder, reinterpret_cast<void*>(1), JexString(u"first"));
              queue->add(uint32_t(60000), &recorder, reinterpret_cast<void*>(3), JexString(u"never"));
              EXPECT_TRUE(qeltest::RunLoopUntil([&] { return recorder.fired.size() >= 2; }));
              EXPECT_EQ(queue->remove(reinterpret_cast<void*>(3)), JEX_S_OK);
            }),
            E_SUCCESS);
  EXPECT_EQ(recorder.fired, std::vector<intptr_t>({1, 2}));
}

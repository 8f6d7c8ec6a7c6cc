// The reconnect wait and the keep-alive period on a driven clock.

#include "JexClientConnectionManager.h"

#include "JexClientFixture.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;

uint32_t g_now = 1000;
uint32_t drivenTicks() { return g_now; }

class ConnectionTimingTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    g_now = 1000;
    context = std::make_unique<TestContext>();
    connection = context->getConnectionManager();
    connection->setTickSource(drivenTicks);
  }
  void TearDown() override {
    context.reset();
    ClientTest::TearDown();
  }
  // A lengthening after the current wait has passed.
  void lengthen() {
    g_now += connection->getReconnectWait() + 1;
    connection->updateReconnectWaitTime(false);
  }
  std::unique_ptr<TestContext> context;
  JexClientConnectionManager* connection = nullptr;
};

TEST_F(ConnectionTimingTest, ReconnectWaitDoublesWithinItsStepUpToAnHour) {
  connection->updateReconnectWaitTime(true);
  EXPECT_EQ(connection->getReconnectWait(), 0u);
  lengthen();
  EXPECT_LT(connection->getReconnectWait(), 3000u);
  uint32_t low = 3000;
  for (int i = 0; i < 10; ++i) {
    lengthen();
    SCOPED_TRACE(low);
    EXPECT_GE(connection->getReconnectWait(), low);
    EXPECT_LT(connection->getReconnectWait(), 2 * low);
    low *= 2;
  }
  // Failures within the current wait count once.
  const uint32_t wait = connection->getReconnectWait();
  g_now += wait;
  connection->updateReconnectWaitTime(false);
  EXPECT_EQ(connection->getReconnectWait(), wait);
  for (int i = 0; i < 4; ++i) lengthen();
  EXPECT_EQ(connection->getReconnectWait(), 3600000u);
  lengthen();
  EXPECT_EQ(connection->getReconnectWait(), 3600000u);
  connection->updateReconnectWaitTime(true);
  EXPECT_EQ(connection->getReconnectWait(), 0u);
}

TEST_F(ConnectionTimingTest, ReasonsResetLengthenOrKeepTheWait) {
  enum Effect { Reset, Lengthen, Keep };
  struct Row {
    JexClientConnectionState state;
    uint8_t reason;
    Effect effect;
  };
  const Row rows[] = {{5, 0, Reset},   {1, 1, Reset},    {6, 9, Reset},    {1, 13, Reset},    {1, 16, Reset},
                      {1, 21, Reset},  {6, 22, Reset},   {1, 4, Lengthen}, {1, 5, Lengthen},  {1, 7, Lengthen},
                      {6, 8, Lengthen}, {1, 11, Lengthen}, {1, 12, Lengthen}, {1, 17, Lengthen}, {1, 20, Lengthen},
                      {1, 0, Keep},    {1, 14, Keep},    {1, 15, Keep},    {1, 18, Keep},     {3, 7, Keep},
                      {2, 13, Keep},   {1, 23, Keep}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.state) << "/" << int(row.reason));
    connection->updateReconnectWaitTime(true);
    lengthen();
    lengthen();
    const uint32_t before = connection->getReconnectWait();
    g_now += before + 1;
    connection->updateReconnectWaitTimeForConnectionReason(row.state, row.reason);
    const uint32_t after = connection->getReconnectWait();
    if (row.effect == Reset) EXPECT_EQ(after, 0u);
    if (row.effect == Lengthen) EXPECT_GE(after, 6000u);
    if (row.effect == Keep) EXPECT_EQ(after, before);
  }
}

TEST_F(ConnectionTimingTest, LosingAWorkingLinkCountsAsAFailedKeepalive) {
  connection->updateKeepaliveSendTime(true);
  ASSERT_EQ(connection->getKeepalivePeriod(), 409000u);
  connection->setState(JEX_CONN_STATE_CONNECTED);
  // The first failure is forgiven, the second falls back to the period that worked.
  connection->updateReconnectWaitTimeForConnectionReason(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_SOCKET_ERROR);
  connection->updateReconnectWaitTimeForConnectionReason(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_SOCKET_ERROR);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  // An idle disconnect is no keep-alive failure.
  connection->updateKeepaliveSendTime(true);
  connection->updateReconnectWaitTimeForConnectionReason(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_IDLE);
  connection->updateReconnectWaitTimeForConnectionReason(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_IDLE);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);  // counted twice, it would drop to 49000
}

TEST_F(ConnectionTimingTest, KeepalivePeriodGrowsToItsMaximumAndFallsBack) {
  // Successes add the increment, clipped at the maximum.
  const uint32_t grown[] = {409000, 529000, 649000, 769000, 889000, 900000, 900000};
  for (uint32_t period : grown) {
    connection->updateKeepaliveSendTime(true);
    EXPECT_EQ(connection->getKeepalivePeriod(), period);
  }
  // The first failure after a success is forgiven; a failure of a period
  // that had worked starts again from the base.
  g_now += 1000000;
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 900000u);
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  // A failure of a longer, untried period falls back to the last good one
  // and reassesses after a day.
  connection->updateKeepaliveSendTime(true);
  connection->updateKeepaliveSendTime(false);
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 2);
  connection->updateKeepaliveSendTime(true);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 2);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  g_now += 86400000;
  connection->updateKeepaliveSendTime(true);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 0);
  connection->updateKeepaliveSendTime(true);
  EXPECT_EQ(connection->getKeepalivePeriod(), 409000u);
}

TEST_F(ConnectionTimingTest, ShortPeriodsAreRetriedAfterThreeSuccesses) {
  // A failing base period falls to the minimum.
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 49000u);
  connection->updateKeepaliveSendTime(true);
  connection->updateKeepaliveSendTime(false);
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 49000u);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 2);
  connection->updateKeepaliveSendTime(true);
  connection->updateKeepaliveSendTime(true);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 2);
  connection->updateKeepaliveSendTime(true);
  EXPECT_EQ(connection->getKeepaliveAssessmentState(), 0);
}

TEST_F(ConnectionTimingTest, FailuresThatSayNothingAboutThePeriodAreIgnored) {
  // Data went out less than the minimum ago.
  connection->updateSocketActivityTime(0);
  g_now += 59000;
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  // No coverage.
  g_now += 60000;
  connection->getDeviceInformation()->processNetworkCoverageChanged(false, 0);
  connection->updateKeepaliveSendTime(false);
  EXPECT_EQ(connection->getKeepalivePeriod(), 289000u);
  // A base below the shortest is raised to it.
  connection->setInitKeepaliveSendTime(30000);
  EXPECT_EQ(connection->getKeepalivePeriod(), 33000u);
  connection->setInitKeepaliveSendTime(600000);
  EXPECT_EQ(connection->getKeepalivePeriod(), 589000u);
  EXPECT_EQ(connection->getLastGoodKeepalivePeriod(), 589000u);
}

}  // namespace

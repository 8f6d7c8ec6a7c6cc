// The context's observer manager, its external adapter table and the
// delivery observers it keeps.

#include <gtest/gtest.h>

#include <vector>

#include "JexClientObserverManager.h"
#include "JexClientTestContext.h"
#include "JexClientXMLAdapter.h"
#include "JexTransport.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientObserverManagerTest : public ClientCoreTest {};

struct Log {
  std::vector<int> calls;
};

class TaggedObserver : public JexClientObserver {
 public:
  TaggedObserver(Log* log, int tag) : m_log(log), m_tag(tag) {}
  void handleConnectionEvent(uint8_t, uint8_t) override { m_log->calls.push_back(m_tag * 10 + 1); }
  void handleClientNotification(uint32_t, const JexObject&) override {
    m_log->calls.push_back(m_tag * 10 + 2);
    if (removeOnNotify) removeOnNotify->removeObserver(victim);
  }
  void handleTaskCompletion(JexClientTask*) override { m_log->calls.push_back(m_tag * 10 + 3); }
  JexClientObserverManager* removeOnNotify = nullptr;
  JexClientObserver* victim = nullptr;

 private:
  Log* m_log;
  int m_tag;
};

class CountingAdapter : public JexClientXMLAdapter {
 public:
  using JexClientXMLAdapter::JexClientXMLAdapter;
  void registerGlobalAsyncHandlers() override { ++registered; }
  void unregisterGlobalAsyncHandlers() override { ++unregistered; }
  void handleClientNotification(uint32_t id, const JexObject&) override { notifications.push_back(id); }
  int registered = 0;
  int unregistered = 0;
  std::vector<uint32_t> notifications;
};

class DeletionDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit DeletionDeliveryObserver(int* deleted) : m_deleted(deleted) {}
  ~DeletionDeliveryObserver() override { ++*m_deleted; }
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override {}
  void sendTimedOut(const JexTransportAddress*, void*) override {}

 private:
  int* m_deleted;
};
}  // namespace

TEST_F(JexClientObserverManagerTest, FansOutInOrderAndRefusesDuplicates) {
  Log log;
  TaggedObserver first(&log, 1), second(&log, 2);
  JexClientObserverManager manager;
  EXPECT_EQ(JEX_S_OK, manager.addObserver(&first));
  EXPECT_EQ(JEX_S_OK, manager.addObserver(&second));
  EXPECT_EQ(JEX_E_UTILITY_ERROR, manager.addObserver(&first));
  EXPECT_EQ(JEX_E_UTILITY_ERROR, manager.addObserver(nullptr));
  manager.handleConnectionEvent(5, 0);
  manager.handleClientNotification(1, JexObject());
  manager.handleTaskCompletion(nullptr);
  EXPECT_EQ((std::vector<int>{11, 21, 12, 22, 13, 23}), log.calls);
  EXPECT_EQ(JEX_S_OK, manager.removeObserver(&first));
  EXPECT_EQ(JEX_E_NOT_FOUND, manager.removeObserver(&first));
  log.calls.clear();
  manager.handleClientNotification(1, JexObject());
  EXPECT_EQ((std::vector<int>{22}), log.calls);
}

TEST_F(JexClientObserverManagerTest, AnObserverRemovedWhileToldIsNotToldAfterwards) {
  Log log;
  TaggedObserver first(&log, 1), second(&log, 2);
  JexClientObserverManager manager;
  manager.addObserver(&first);
  manager.addObserver(&second);
  first.removeOnNotify = &manager;
  first.victim = &second;
  manager.handleClientNotification(3, JexObject());
  EXPECT_EQ((std::vector<int>{12}), log.calls);
}

TEST_F(JexClientObserverManagerTest, ContextTellsThePlatformObserverAndAddedOnes) {
  TestContext context;
  ASSERT_NE(nullptr, context.getObserverManager());
  Log log;
  TaggedObserver extra(&log, 7);
  context.addClientObserver(&extra);
  context.getObserver()->handleClientNotification(19, JexInteger(0));
  EXPECT_EQ((std::vector<uint32_t>{19}), context.observer->notifications);
  EXPECT_EQ((std::vector<int>{72}), log.calls);
  context.removeClientObserver(&extra);
  context.getObserver()->handleClientNotification(19, JexInteger(0));
  EXPECT_EQ(1u, log.calls.size());
}

TEST_F(JexClientObserverManagerTest, ExternalAdapterTable) {
  TestContext context;
  CountingAdapter global(&context), mail(&context);
  // Adapters join the client observers when made.
  context.getObserver()->handleClientNotification(33, JexObject());
  EXPECT_EQ((std::vector<uint32_t>{33}), global.notifications);

  EXPECT_EQ(JEX_S_OK, context.addExternalAdapter(0, &global));
  EXPECT_EQ(JEX_S_OK, context.addExternalAdapter(256, &mail));
  EXPECT_EQ(JEX_E_FAILED, context.addExternalAdapter(256, &global));
  EXPECT_EQ(&mail, context.getExternalAdapter(256));
  EXPECT_EQ(nullptr, context.getExternalAdapter(258));
  context.registerAsyncHandlers();
  context.unregisterAsyncHandlers();
  EXPECT_EQ(1, global.registered);
  EXPECT_EQ(1, global.unregistered);
  EXPECT_EQ(0, mail.registered);

  JexClientXMLAdapter* removed = &global;
  EXPECT_EQ(JEX_E_FAILED, context.removeExternalAdapter(258, &removed));
  EXPECT_EQ(nullptr, removed);
  EXPECT_EQ(JEX_S_OK, context.removeExternalAdapter(256, &removed));
  EXPECT_EQ(&mail, removed);
  EXPECT_EQ(nullptr, context.getExternalAdapter(256));
  EXPECT_EQ(JEX_S_OK, context.removeExternalAdapter(0, nullptr));
  context.removeClientObserver(&global);
  context.removeClientObserver(&mail);
}

TEST_F(JexClientObserverManagerTest, DeliveryObserversAreDeletedOnceAtUninitialize) {
  int deleted = 0;
  {
    TestContext context;
    auto* observer = new DeletionDeliveryObserver(&deleted);
    context.manageDeliveryObserver(observer);
    context.manageDeliveryObserver(observer);
    context.manageDeliveryObserver(new DeletionDeliveryObserver(&deleted));
    EXPECT_EQ(2u, context.getManagedDeliveryObserverCount());
    context.uninitialize();
    EXPECT_EQ(2, deleted);
  }
  EXPECT_EQ(2, deleted);
}

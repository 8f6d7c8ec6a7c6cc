// The Ping adapter from the independent IPC client on both ports: the
// answers given at once, and the register queue (one request at a time, a
// waiting request withdrawn by Unregister, the ping account made on first
// use) with the ping service's registrations answered by the test, and a
// received ping message reaching the clients as "Event.Ping".

#include <gtest/gtest.h>

#include "JexClientPingService.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCPingAdapter.h"
#include "JexIPCServerTestSupport.h"

namespace {

class JexDeviceIPCPingAdapterTest : public ipctest::IPCServerTest {
 protected:
  void startPing() {
    startEngine();
    ping = new JexDeviceIPCPingAdapter(context.get());
    dispatcher->addAdapter(ping);
  }

  // Runs a scenario while the loop turns; step() is called between the
  // timer entries, which run one at a time.
  int run(const std::string& name, std::string& output, const std::function<void()>& step) {
    return runScenario(name, output, -1, "ipc_provision_scenarios.py", [&] {
      step();
      if (context->timer->getSize() > 0 && context->timer->dueIn() == 0) context->timer->onTimer();
    });
  }

  JexDeviceIPCPingAdapter* ping = nullptr;
};

TEST_F(JexDeviceIPCPingAdapterTest, AnswersGivenAtOnce) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    startPing();
    std::string output;
    EXPECT_EQ(run("ping-table", output, [] {}), 0) << output;
    stopEngine();
  }), E_SUCCESS);
}

TEST_F(JexDeviceIPCPingAdapterTest, RegistersOneAtATime) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    startPing();
    size_t longest = 0;
    std::vector<std::u16string> registered;
    bool pinged = false;
    int registrations = 0;
    std::string output;
    EXPECT_EQ(run("ping-queue", output,
                  [&] {
                    longest = std::max(longest, ping->getQueueSize());
                    // The first chain is answered once the second request
                    // waited behind it and was withdrawn: the new ping
                    // account fetches the connectors and registers with the
                    // first, then the service registers.
                    const bool answer = !registered.empty() || (longest >= 2 && ping->getQueueSize() == 1);
                    for (uint32_t type : {JEX_TASK_GET_CONNECTORS, JEX_TASK_REGISTER_WITH_CONNECTOR, JEX_TASK_PING_REGISTER}) {
                      JexClientTask* task = context->getTaskByType(type, JEX_TASK_STATE_ANY);
                      if (!answer || !task || task->isDone() || task->getTaskState() == JEX_TASK_STATE_CANCEL_REQUESTED) continue;
                      JexObject data;
                      if (type == JEX_TASK_GET_CONNECTORS) {
                        JexIntArrayMap connector(3), list(1);
                        connector.put(38, JexString(u"pingconn"));
                        connector.putInt(16, 0xC00002);
                        connector.putInt(17, 30);
                        JexObjectList connectors;
                        connectors.add(connector);
                        list.put(36, connectors);
                        data = list;
                      }
                      if (type == JEX_TASK_PING_REGISTER)
                        registered.push_back(JexIntArrayMap(task->getTaskRequestData()).getString(20).c_str());
                      if (type == JEX_TASK_REGISTER_WITH_CONNECTOR) ++registrations;
                      task->getProcessor()->finishTask(task, JEX_TASK_STATE_SUCCEEDED, data, JexError());
                    }
                    if (registered.size() == 2 && !pinged && ping->getQueueSize() == 0) {
                      pinged = true;
                      JexIntArrayMap message(1);
                      message.put(1, JexString(u"ping"));
                      JexClientService* service = JexServiceGetActiveById(context.get(), JEX_ACCOUNT_ID_PING, JEX_CONTENT_ID_PING);
                      ASSERT_NE(service, nullptr);
                      const uint32_t id = service->addLocalAsyncTask(JEX_TASK_PING_RECEIVED, message, 60000, false);
                      service->finishTask(service->getTask(id), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
                    }
                  }),
              0)
        << output;
    EXPECT_EQ(registered, (std::vector<std::u16string>{u"mail", u"news"}));
    // The ping account was made on first use.
    JexClientAccount* account = JexAccountGetById(context.get(), JEX_ACCOUNT_ID_PING, false);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getEnterprise().c_str(), std::u16string(u"pingconn"));
    EXPECT_EQ(account->getEndpointAddress()->getHostId(), 30u);
    EXPECT_GE(registrations, 1);
    EXPECT_NE(dynamic_cast<JexClientPingService*>(account->getActiveServiceById(JEX_CONTENT_ID_PING)), nullptr);
    stopEngine();
  }), E_SUCCESS);
}

}  // namespace

// The Provision adapter from the independent IPC client on both ports: the
// answers given at once (valid, missing and wrongly typed arguments), and
// AddAccount and AddAccountEx chains whose tasks the test answers while the
// client waits for the deferred answer.

#include <gtest/gtest.h>

#include <functional>

#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCProvisionAdapter.h"
#include "JexIPCServerTestSupport.h"

namespace {

class JexDeviceIPCProvisionAdapterTest : public ipctest::IPCServerTest {
 protected:
  void startProvision() {
    startEngine();
    dispatcher->addAdapter(new JexDeviceIPCProvisionAdapter(context.get()));
  }

  // Runs a provisioning scenario of the python client; answer(task) is
  // called for every unfinished task of the chain while it waits.
  int run(const std::string& name, std::string& output, const std::function<void(JexClientTask*)>& answer) {
    return runScenario(name, output, -1, "ipc_provision_scenarios.py", [&] {
      for (uint32_t type : {JEX_TASK_LOOKUP_CONNECTOR, JEX_TASK_REGISTER_WITH_CONNECTOR, JEX_TASK_LOGIN}) {
        JexClientTask* task = context->getTaskByType(type, JEX_TASK_STATE_ANY);
        if (task && !task->isDone() && task->getTaskState() != JEX_TASK_STATE_CANCEL_REQUESTED) answer(task);
      }
      // Finished tasks complete through the timer queue: one entry at a
      // time, so that each new task of the chain is answered before it
      // starts.
      if (context->timer->getSize() > 0 && context->timer->dueIn() == 0) context->timer->onTimer();
    });
  }

  static JexIntArrayMap lookupAnswer() {
    JexIntArrayMap found(3);
    found.putInt(0x102814, 0xC00002);
    found.putInt(0x102815, 20);
    found.putShort(0x102816, 3);
    return found;
  }

  static void succeed(JexClientTask* task, const JexObject& data) {
    task->getProcessor()->finishTask(task, JEX_TASK_STATE_SUCCEEDED, data, JexError());
  }
  static void fail(JexClientTask* task) {
    task->getProcessor()->finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError(300, JEX_E_FAILED));
  }
};

TEST_F(JexDeviceIPCProvisionAdapterTest, AnswersGivenAtOnce) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    startProvision();
    ASSERT_NE(JexAccountCreate(context.get(), nullptr, 6, nullptr, nullptr, -1), nullptr);  // the ping account
    std::string output;
    EXPECT_EQ(run("table", output, [](JexClientTask*) {}), 0) << output;
    // Nothing the refused requests reached was created: the ping account is alone.
    EXPECT_EQ(JexAccountGetCount(context.get()), 1);
    stopEngine();
  }), E_SUCCESS);
}

TEST_F(JexDeviceIPCProvisionAdapterTest, AddAccountRunsLookupRegistrationAndLogin) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    startProvision();
    std::string output;
    std::vector<uint32_t> seen;
    // The account's record says its add is under way at each of its steps.
    std::vector<bool> pending;
    EXPECT_EQ(run("add-ok", output,
                  [&](JexClientTask* task) {
                    seen.push_back(task->getTaskType());
                    if (auto* made = dynamic_cast<JexClientAccount*>(task->getProcessor())) pending.push_back(made->isAddPending());
                    succeed(task, task->getTaskType() == JEX_TASK_LOOKUP_CONNECTOR ? JexObject(lookupAnswer()) : JexObject());
                  }),
              0)
        << output;
    EXPECT_EQ(seen, (std::vector<uint32_t>{JEX_TASK_LOOKUP_CONNECTOR, JEX_TASK_REGISTER_WITH_CONNECTOR, JEX_TASK_LOGIN}));
    ASSERT_EQ(JexAccountGetCount(context.get()), 1);
    JexClientAccount* account = JexAccountGetByIndex(context.get(), 0, false);
    EXPECT_EQ(account->getUsername().c_str(), std::u16string(u"zed@example.com"));
    EXPECT_EQ(account->getAccountBrandId().c_str(), std::u16string(u"corp"));
    ASSERT_NE(account->getEndpointAddress(), nullptr);
    EXPECT_EQ(account->getEndpointAddress()->getHostId(), 20u);
    // Set again after the login to be saved; without the endpoint's key
    // (no relay here) it is held in memory only.
    EXPECT_EQ(account->getPassword().c_str(), std::u16string(u"pw"));
    // Registration and login were answered with the add marked; once the
    // login's answer is handled the add is over.
    EXPECT_EQ(pending, (std::vector<bool>{true, true}));
    EXPECT_FALSE(account->isAddPending());
    stopEngine();
  }), E_SUCCESS);
}

TEST_F(JexDeviceIPCProvisionAdapterTest, AFailedRegistrationRemovesTheAccountItMade) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    startProvision();
    std::string output;
    EXPECT_EQ(run("add-fail", output,
                  [&](JexClientTask* task) {
                    if (task->getTaskType() == JEX_TASK_LOOKUP_CONNECTOR) succeed(task, lookupAnswer());
                    else fail(task);
                  }),
              0)
        << output;
    EXPECT_EQ(JexAccountGetCount(context.get()), 0);
    stopEngine();
  }), E_SUCCESS);
}

TEST_F(JexDeviceIPCProvisionAdapterTest, AddAccountExInBothModes) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
    for (const char* mode : {"addex-normal", "addex-all"}) {
      SCOPED_TRACE(mode);
      startProvision();
      std::string output;
      EXPECT_EQ(run(mode, output,
                    [&](JexClientTask* task) {
                      const std::u16string user = task->getTaskType() == JEX_TASK_LOOKUP_CONNECTOR
                                                      ? std::u16string()
                                                      : dynamic_cast<JexClientAccount*>(task->getProcessor())->getUsername().c_str();
                      if (task->getTaskType() == JEX_TASK_LOOKUP_CONNECTOR) succeed(task, lookupAnswer());
                      else if (user == u"two" && task->getTaskType() == JEX_TASK_REGISTER_WITH_CONNECTOR) fail(task);
                      else if (user == u"one" && task->getTaskType() == JEX_TASK_LOGIN && std::string(mode) == "addex-all") {
                        // The first login waits until the second chain failed:
                        // then it is cancelled.
                      } else succeed(task, JexObject());
                    }),
                0)
          << output;
      // Normal mode keeps the account that made it; all or nothing removes it.
      EXPECT_EQ(JexAccountGetCount(context.get()), std::string(mode) == "addex-normal" ? 1 : 0);
      stopEngine();
    }
  }), E_SUCCESS);
}

TEST_F(JexDeviceIPCProvisionAdapterTest, ConnectorsAfterTheDirectoryLookUp) {
  for (const char* outcome : {"connectors-ok", "connectors-cancelled"}) {
    SCOPED_TRACE(outcome);
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
      startProvision();
      context->setGlobalSettingValue(JEX_SETTING_GSD_ENABLED, 0, JexBoolean(true));
      const bool ok = std::string(outcome) == "connectors-ok";
      std::vector<uint32_t> seen;
      std::string output;
      EXPECT_EQ(runScenario(outcome, output, -1, "ipc_provision_scenarios.py",
                            [&] {
                              for (uint32_t type : {JEX_TASK_GSD_LOOKUP, JEX_TASK_GET_CONNECTORS}) {
                                JexClientTask* task = context->getTaskByType(type, JEX_TASK_STATE_ANY);
                                if (!task || task->isDone() || task->getTaskState() == JEX_TASK_STATE_CANCEL_REQUESTED)
                                  continue;
                                seen.push_back(type);
                                JexIntArrayMap answer(1);
                                answer.put(36, JexObjectList());
                                if (type == JEX_TASK_GET_CONNECTORS)
                                  context->finishTask(task, JEX_TASK_STATE_SUCCEEDED, answer, JexError());
                                else if (ok)  // a directory without the service: the request goes on
                                  context->finishTask(task, JEX_TASK_STATE_FAILED, JexObject(),
                                                      JexError(100, JEX_E_UNSUPPORTED));
                                else
                                  context->finishTask(task, JEX_TASK_STATE_CANCELLED, JexObject(), JexError());
                              }
                              if (context->timer->getSize() > 0 && context->timer->dueIn() == 0) context->timer->onTimer();
                            }),
                0)
          << output;
      const std::vector<uint32_t> expected =
          ok ? std::vector<uint32_t>{JEX_TASK_GSD_LOOKUP, JEX_TASK_GET_CONNECTORS} : std::vector<uint32_t>{JEX_TASK_GSD_LOOKUP};
      EXPECT_EQ(seen, expected);
      stopEngine();
    }), E_SUCCESS);
  }
}

}  // namespace

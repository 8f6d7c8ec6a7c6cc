// The Application adapter on the live servers: its requests with valid,
// missing and wrongly typed arguments from the independent client on both
// ports; the upgrade check and billing answered when their tasks end;
// billing and the phone's identity refused to another user; the data
// refresh chain over two accounts, answered once after the last task and
// ended by a failed one, and one asked for while a service comes up; the log-file mail in the outbox with
// its attachments and the device report; the profile updates.

#include <gtest/gtest.h>
#include <unistd.h>

#include "JexClientCalendarService.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceIPCApplicationAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexDeviceStatusAPI.h"
#include "JexEngineApi.h"
#include "JexMail.h"
#include "JexMailIPCTestSupport.h"

namespace {
std::string text(const JexString& s) {
  std::string out;
  for (uint32_t i = 0; !s.isNull() && i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

// The mail tests' context with log files: one that exists, one that does not.
class LogContext : public mailtest::MailContext {
 public:
  ~LogContext() override { uninitialize(); }
  JexObjectList getLogFilePaths() override {
    JexObjectList paths;
    paths.add(JexString(u"/Home/logs/engine.log"));
    paths.add(JexString(u"/Home/logs/missing.log"));
    return paths;
  }
};

class ApplicationAdapterTest : public mailtest::MailIPCTest {
 protected:
  ipctest::SocketContext* makeContext() override { return mailContext = new LogContext(); }
  JexError call(const char16_t* function, std::initializer_list<JexObject> args, JexObject& out) {
    JexObjectList params;
    for (const JexObject& a : args) params.add(a);
    out = JexObject();
    return adapter->handleRequest(JexString(function), params, out);
  }
  // The service's task that a queued answer names.
  static JexClientTask* queuedTask(JexClientService* service, const JexError& answer) {
    EXPECT_EQ(answer.getResult(), JEX_S_QUEUED);
    return service->getTask(static_cast<uint32_t>(answer.getNestedError().getCode()));
  }
  void writeFile(const char* relative, const std::string& bytes) {
    std::string path = HostPath(relative);
    qeltest::RunShell("mkdir -p \"$(dirname '" + path + "')\" && printf '" + bytes + "' > '" + path + "'");
  }
  JexDeviceIPCApplicationAdapter* adapter = nullptr;
};
}  // namespace

TEST_F(ApplicationAdapterTest, RequestsFromTheIndependentClient) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    ASSERT_NE(startMail(), nullptr);
    std::string output;
    EXPECT_EQ(runScenario("application", output, -1, "application_scenarios.py"), 0) << output;
  });
}

TEST_F(ApplicationAdapterTest, UpgradeCheckAndBillingAnswerWhenTheirTasksEnd) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    ASSERT_NE(startMail(), nullptr);
    // Once both wait for their connection, the check ends well and the
    // billing request fails.
    auto endBoth = [&] {
      if (!context->getTaskByType(JEX_TASK_CHECK_FOR_UPGRADES, JEX_TASK_STATE_NEW) ||
          !context->getTaskByType(JEX_TASK_PROCESS_BILLING, JEX_TASK_STATE_NEW))
        return;
      context->finishTaskOfType(JEX_TASK_CHECK_FOR_UPGRADES, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
      context->finishTaskOfType(JEX_TASK_PROCESS_BILLING, JEX_TASK_STATE_FAILED, JexObject(), JexError(100, JEX_E_FAILED));
      runTasks();
    };
    std::string output;
    EXPECT_EQ(runScenario("held", output, -1, "application_scenarios.py", endBoth), 0) << output;
  });
}

TEST_F(ApplicationAdapterTest, AValidationAnswersWhenItsTaskEnds) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    ASSERT_NE(startMail(), nullptr);
    // A registered device validating by HTTPS where no URL is set: the
    // request cannot go out.
    const JexTransportAddress local(0x0A0B0C, 0x40000001, 0);
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&local, nullptr);
    JexSetMSISDNValidationParameters(context.get(), false, false, 2, 0, 0, JexString(), JexString(), JexString());
    std::string output;
    EXPECT_EQ(runScenario("validation_failed", output, -1, "application_scenarios.py", [&] { runTasks(); }), 0) << output;
  });
}

TEST_F(ApplicationAdapterTest, AnotherUserMayNotBillOrChangeThePhone) {
  if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  constexpr int kNobody = 65534;
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    ASSERT_NE(startMail(), nullptr);
    JexSetAllowLogTransfer(context.get(), true, false);
    manager->getPolicy().allowedUids.push_back(kNobody);
    std::string output;
    EXPECT_EQ(runScenario("foreign", output, kNobody, "application_scenarios.py"), 0) << output;
    EXPECT_EQ(context->getTaskByType(JEX_TASK_PROCESS_BILLING, JEX_TASK_STATE_ANY), nullptr);
  });
}

TEST_F(ApplicationAdapterTest, RefreshChainAnswersOnceAfterTheLastTask) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    JexClientMailService* first = startMail();
    JexClientMailService* second = startMail();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->getAccount(), second->getAccount());
    JexObject out;
    // All accounts: the first account's mail, then the second's.
    JexClientTask* task = queuedTask(first, call(u"UpdateAllData", {JexObject()}, out));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getTaskType(), 505u);
    const JexDeviceIPCDataResetState state(out);
    EXPECT_TRUE(state.isAllAccounts());
    EXPECT_EQ(state.getContentId(), 256);
    EXPECT_EQ(state.getAccountId(), first->getAccount()->getAccountId());
    const uint32_t firstId = task->getTaskId();
    first->finishTask(task, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
    runTasks();
    EXPECT_FALSE(adapter->hasPendingTaskId(firstId));
    JexClientTask* next = second->getTaskByType(505, JEX_TASK_STATE_ANY);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(adapter->hasPendingTaskId(next->getTaskId()));
    const JexDeviceIPCDataResetState moved(adapter->getPendingTaskRequestState(next->getTaskId()));
    EXPECT_EQ(moved.getAccountIx(), 1);
    EXPECT_EQ(moved.getAccountId(), second->getAccount()->getAccountId());
    const uint32_t nextId = next->getTaskId();
    second->finishTask(next, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
    runTasks();
    EXPECT_FALSE(adapter->hasPendingTaskId(nextId));
    EXPECT_EQ(first->getTaskByType(505, JEX_TASK_STATE_ANY), nullptr);

    // A task that failed, or that completed with a failure, ends the chain.
    task = queuedTask(first, call(u"UpdateAllData", {JexShort(first->getAccount()->getAccountId())}, out));
    ASSERT_NE(task, nullptr);
    first->finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError());
    runTasks();
    EXPECT_EQ(second->getTaskByType(505, JEX_TASK_STATE_ANY), nullptr);
    task = queuedTask(first, call(u"UpdateAllData", {JexObject()}, out));
    ASSERT_NE(task, nullptr);
    first->finishTask(task, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError(0, JEX_E_FAILED));
    runTasks();
    EXPECT_EQ(second->getTaskByType(505, JEX_TASK_STATE_ANY), nullptr);
    // No such account; an account without a service of the chain.
    const JexError missing = call(u"ResetAllData", {JexShort(99)}, out);
    EXPECT_EQ(missing.getCode(), 101);
    EXPECT_EQ(missing.getResult(), JEX_E_NOT_FOUND);
    EXPECT_EQ(text(missing.getDescription()), "no such account");
  });
}

TEST_F(ApplicationAdapterTest, ASyncAskedWhileTheServicesComeUpWaitsForThem) {
  onLoop([&] {
    qeltest::ManualClock clock;
    clock.SetTicks(1000000);
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    JexClientAccount* account = newAccount();
    ASSERT_NE(account, nullptr);
    // Enabled a moment ago: the relay has not answered yet when the sync is
    // asked for.
    account->activateService(JEX_CONTENT_ID_MAIL);
    JexClientMailService* mail = nullptr;
    bool waited = false;
    std::string output;
    EXPECT_EQ(runScenario("refresh_waits", output, -1, "application_scenarios.py",
                          [&] {
                            if (!mail) {
                              // The sync waits for the service; then it comes up.
                              if (!context->getTaskByType(JEX_TASK_WAIT, JEX_TASK_STATE_ANY)) return;
                              waited = true;
                              mail = startMail(account);
                            }
                            clock.Advance(std::chrono::milliseconds(1000));
                            runTasks();
                            JexClientTask* updates = mail->getTaskByType(505, JEX_TASK_STATE_ANY);
                            if (updates && !updates->isDone()) {
                              mail->finishTask(updates, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
                              runTasks();
                            }
                          }),
              0)
        << output;
    EXPECT_TRUE(waited);
    // A service that never comes up: the sync is refused at the bound,
    // saying why, and asked nothing of the service that is up.
    account->activateService(JEX_CONTENT_ID_CALENDAR);
    EXPECT_EQ(runScenario("refresh_not_up", output, -1, "application_scenarios.py",
                          [&] {
                            clock.Advance(std::chrono::seconds(10));
                            runTasks();
                          }),
              0)
        << output;
    EXPECT_EQ(mail->getTaskByType(505, JEX_TASK_STATE_NEW), nullptr);
  });
}

TEST_F(ApplicationAdapterTest, LogFilesAreMailedWithTheDeviceReport) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    JexClientMailService* mail = startMail();
    ASSERT_NE(mail, nullptr);
    writeFile("Home/logs/engine.log", "log line");
    writeFile("Media/shot.png", "png");
    writeFile("Home/data/secret.db", "secret");
    JexSyncFolderIdentifier* outbox = JexMailGetSpecialFolderIdentifier(mail, 2);
    ASSERT_NE(outbox, nullptr);
    JexClientSyncDatabase* db = databaseOf(mail);
    std::string output;
    // Refused until the user allows log transfer; bad attachments send
    // nothing.
    EXPECT_EQ(runScenario("logs_refused", output, -1, "application_scenarios.py"), 0) << output;
    EXPECT_EQ(db->getItemList(outbox).getCount(), 0);
    JexSetAllowLogTransfer(context.get(), true, false);
    EXPECT_EQ(runScenario("logs_bad", output, -1, "application_scenarios.py"), 0) << output;
    EXPECT_EQ(db->getItemList(outbox).getCount(), 0);
    EXPECT_EQ(runScenario("logs_sent", output, -1, "application_scenarios.py"), 0) << output;
    const JexSyncItemIdentifierList items = db->getItemList(outbox);
    ASSERT_EQ(items.getCount(), 1);
    JexSyncItemData stored;
    ASSERT_EQ(db->getItem(outbox, items.getAt(0), stored, JexSyncItemData(JexObject())), JEX_S_OK);
    const JexMail result(stored);
    EXPECT_EQ(result.getAttachmentList().getSize(), 2u);  // the picture and the existing log
    const std::string body = text(result.getBody());
    EXPECT_EQ(body.substr(0, 44), "\n\n----------------------------------------\n\n");
    EXPECT_NE(body.find("Number of Accounts: 1\n"), std::string::npos);
    EXPECT_NE(body.find("    Email: ann@corp.example\n"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 34), "    Has problematic service: false");
    outbox->release();
  });
}

TEST_F(ApplicationAdapterTest, ProfileUpdatesCheckTheirValues) {
  onLoop([&] {
    adapter = startServers<JexDeviceIPCApplicationAdapter>();
    ASSERT_NE(startMail(), nullptr);
    ASSERT_EQ(JexSetDeviceProfileInfo(context.get(), JexTransportProfile::createRelayProfile(JexString(u"2"))), JEX_S_OK);
    std::string output;
    // Each stored change waits for the profile update to the relay; here
    // the relay's acknowledgement ends it.
    int updates = 0;
    auto acknowledge = [&] {
      JexClientTask* update = context->getTaskByType(18, JEX_TASK_STATE_ANY);
      if (update && !update->isDone() && context->finishTask(update, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError()))
        ++updates;
      runTasks();
    };
    EXPECT_EQ(runScenario("profile", output, -1, "application_scenarios.py", acknowledge), 0) << output;
    EXPECT_EQ(updates, 2);
    const JexIntArrayMap stored(JexGetDeviceProfileInfo(context.get()));
    EXPECT_EQ(text(JexString(stored.get(105))), "4912");
    EXPECT_EQ(text(JexString(stored.get(112))), "26201");
  });
}

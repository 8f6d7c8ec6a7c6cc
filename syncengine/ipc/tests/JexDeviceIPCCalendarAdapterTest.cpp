// The Calendar adapter on the live servers: every request of its table with
// valid, missing and wrongly typed arguments from the independent client on
// both ports, appointments with recurrence and exceptions through the
// requests, the day counts, data-change events, and the deferred reload and
// refresh answers.

#include <gtest/gtest.h>

#include "JexCalendarTestSupport.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceIPCCalendarAdapter.h"
#include "JexMailIPCTestSupport.h"

namespace {
using calendartest::utc;

// The mail store of the mail tests and the phone's calendars for 257.
class CalendarIPCContext : public mailtest::MailContext {
 public:
  ~CalendarIPCContext() override { uninitialize(); }
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    if (service->getServiceId() != 257) return MailContext::createSyncServiceStores(service, store, info);
    return calendartest::makeCalendarStores(this, manager, service, store, info);
  }
  std::unique_ptr<JexDwmCalendarBookManager> manager;
};

class CalendarAdapterTest : public mailtest::MailIPCTest {
 protected:
  void TearDown() override {
    Qel::Social::PimHost::CloseStore();
    MailIPCTest::TearDown();
  }
  ipctest::SocketContext* makeContext() override { return mailContext = calendarContext = new CalendarIPCContext(); }
  // The adapter on the live servers, and an account (id 1) with mail and a
  // calendar over the phone's calendars.
  void startCalendar() {
    adapter = startServers<JexDeviceIPCCalendarAdapter>();
    JexClientMailService* mail = startMail();
    ASSERT_NE(mail, nullptr);
    account = mail->getAccount();
    account->setAccountBrandId(JexString(u"brand"));
    account->setUsername(JexString(u"Ann"));
    JexSettingsMediator* settings = account->getSettingsMediator(257);
    settings->setValue(0, 4, JexBoolean(true), false, false, false);  // exceptions kept with their series
    settings->commit();
    context->getConfig()->activateService(account->getAccountId(), 257);
    context->getConfig()->setServiceState(account->getAccountId(), 257, JEX_SERVICE_ENABLED, 0);
    calendar = new clientcore::TestSyncService(account, 257);
    account->addService(calendar);
    calendar->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(257));
    runTasks();
    ASSERT_TRUE(calendar->isInitialized());
  }
  // A scenario of the calendar client with the day's local midnight of
  // 1 March 2027 in UTC milliseconds as its last argument.
  int run(const std::string& name, std::string& output) {
    const int64_t midnight = JexTimeZone::convertCurrentTimeZoneToUTC(utc(3, 1, 0)).getValue();
    return runScenario(name + ":" + std::to_string(midnight), output, -1, "calendar_scenarios.py");
  }

  CalendarIPCContext* calendarContext = nullptr;
  JexDeviceIPCCalendarAdapter* adapter = nullptr;
  JexClientAccount* account = nullptr;
  clientcore::TestSyncService* calendar = nullptr;
};
}  // namespace

TEST_F(CalendarAdapterTest, EveryRequestWithValidMissingAndWrongArguments) {
  onLoop([&] {
    startCalendar();
    std::string output;
    EXPECT_EQ(run("table", output), 0) << output;
  });
}

TEST_F(CalendarAdapterTest, AppointmentsWithRecurrenceExceptionsAndDayCounts) {
  onLoop([&] {
    startCalendar();
    std::string output;
    EXPECT_EQ(run("appointments", output), 0) << output;
    // What the client left, read from outside: the series and its changed
    // occurrence, an event of its own in the phone's calendar.
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'select count(*) from events'"), "2");
  });
}

TEST_F(CalendarAdapterTest, FoldersAndTheirSyncFlagsWithSeveralCalendars) {
  onLoop([&] {
    startCalendar();
    JexSettingsMediator* settings = account->getSettingsMediator(257);
    JexObjectList capabilities;
    capabilities.add(JexString(u"folders"));
    settings->setValue(0, 8, capabilities, false, false, false);
    settings->setValue(0, JEX_CALENDAR_SETTING_SYNC_MODE, JexInteger(2), false, false, false);
    settings->commit();
    std::string output;
    EXPECT_EQ(run("folders", output), 0) << output;
  });
}

TEST_F(CalendarAdapterTest, ReloadAndRefreshAnswerWhenTheirTasksEnd) {
  onLoop([&] {
    startCalendar();
    JexObjectList params;
    params.add(JexShort(1));
    JexObject out;
    const JexError first = adapter->handleRequest(JexString(u"GetUpdates"), params, out);
    EXPECT_EQ(first.getCode(), 0);
    EXPECT_EQ(first.getResult(), JEX_S_QUEUED);
    JexClientTask* running = calendar->getTaskByType(505, JEX_TASK_STATE_ANY);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(adapter->hasPendingTaskId(running->getTaskId()));
    const JexError again = adapter->handleRequest(JexString(u"GetUpdates"), params, out);
    EXPECT_EQ(again.getCode(), 101);
    EXPECT_EQ(again.getResult(), JEX_E_FAILED);
    EXPECT_EQ(calendartest::text(again.getDescription()), "GetUpdates already in progress so ignoring new request");
    const JexError reload = adapter->handleRequest(JexString(u"Reload"), params, out);
    EXPECT_EQ(reload.getResult(), JEX_S_QUEUED);
    // Another account's calendar does not exist.
    params.setAt(0, JexShort(9));
    const JexError missing = adapter->handleRequest(JexString(u"Reload"), params, out);
    EXPECT_EQ(missing.getCode(), 302);
    EXPECT_EQ(missing.getResult(), JEX_E_NOT_FOUND);
  });
}

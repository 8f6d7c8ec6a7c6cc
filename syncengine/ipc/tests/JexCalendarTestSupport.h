#pragma once
// An account (me@x.test) with a mail service whose outbox is a memory store
// and a calendar service over the phone's real calendars (the platform's
// SQLite store in the test's host folder), or over a memory store whose
// writes fail, for the calendar API and adapter tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexAppointment.h"
#include "JexClientSyncServiceFixture.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientCalendarSyncDataStore.h"
#include "JexDwmClientCalendarSyncDatabase.h"
#include "JexMail.h"
#include "JexSettingsMediator.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace calendartest {
using namespace clientcore;

inline std::string text(const JexString& s) {
  std::string out;
  for (uint32_t i = 0; !s.isNull() && i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

inline JexDateTime utc(int month, int day, int hour, int minute = 0) {
  return JexDateTime(2027, month, day, hour, minute, 0, 0);
}

// A calendar service's database over the phone's calendars and its data
// store; the book manager is made on first use.
inline JexResult makeCalendarStores(JexClientContext* context, std::unique_ptr<JexDwmCalendarBookManager>& manager,
                                    JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) {
  if (!manager) {
    manager = std::make_unique<JexDwmCalendarBookManager>(context);
    if (JexFailed(manager->initialize())) return JEX_E_FAILED;
  }
  auto* db = new JexDwmClientCalendarSyncDatabase(context, service, manager.get());
  auto* dataStore = new JexDwmClientCalendarSyncDataStore(db, service);
  dataStore->adoptDatabase();
  *store = dataStore;
  *info = new JexCommonClientSyncServiceInfo(dataStore, service->getServiceId(), context);
  return db->initialize(JexString());
}

// The phone's calendars for content 257 (memory stores for the rest, or for
// 257 too when asked).
class CalendarContext : public SyncContext {
 public:
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    if (service->getServiceId() != 257 || memoryCalendar) return SyncContext::createSyncServiceStores(service, store, info);
    return makeCalendarStores(this, manager, service, store, info);
  }
  ~CalendarContext() override { uninitialize(); }
  bool memoryCalendar = false;
  std::unique_ptr<JexDwmCalendarBookManager> manager;
};

class CalendarTest : public SyncServiceTest {
 protected:
  void TearDown() override {
    Qel::Social::PimHost::CloseStore();
    SyncServiceTest::TearDown();
  }
  // Runs the body on the main loop with the account's services started; the
  // calendar keeps several folders when multi is set.
  void Run(bool multi, const std::function<void(CalendarContext&)>& body, bool memoryCalendar = false) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                CalendarContext context;
                context.memoryCalendar = memoryCalendar;
                mail = startService(context, 256);
                mailbox = context.lastStore;
                account->setEmail(JexString(u"me@x.test"));
                account->setUsername(JexString(u"Me"));
                account->setAccountBrandId(JexString(u"brand"));
                JexSettingsMediator* settings = account->getSettingsMediator(257);
                ASSERT_NE(settings, nullptr);
                // Exceptions of a series are kept with it.
                settings->setValue(0, 4, JexBoolean(true), false, false, false);
                if (multi) {
                  JexObjectList capabilities;
                  capabilities.add(JexString(u"folders"));
                  settings->setValue(0, 8, capabilities, false, false, false);
                }
                settings->commit();
                calendar = startServiceOnAccount(context, 257);
                ASSERT_TRUE(calendar->isInitialized());
                body(context);
              }),
              E_SUCCESS);
  }
  std::string Sqlite(const std::string& query) {
    return qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' \"" + query + "\"");
  }
  // Subjects of the mails in the outbox, oldest first, with their To
  // recipients: "Subject -> a@x b@x".
  std::vector<std::string> outbox() const {
    std::vector<std::string> out;
    for (const auto& entry : mailbox->items) {
      const JexMail mail(entry.second);
      std::string line = text(mail.getSubject()) + " ->";
      for (uint32_t i = 0; i < mail.getRecipientCount(0); ++i) line += " " + text(mail.getRecipient(0, i).getAddress());
      out.push_back(line);
    }
    return out;
  }
  static JexAppointment appointment(const char16_t* summary, const JexDateTime& start, const JexDateTime& end) {
    JexAppointment a;
    a.setSummary(JexString(summary));
    a.setStartTime(start);
    a.setEndTime(end);
    return a;
  }
  static JexMeetingParticipant person(const char16_t* address, uint8_t role) {
    JexMeetingParticipant p;
    p.setEmailAddress(JexString(address));
    p.setDisplayName(JexString(u"n"));
    p.setRole(role);
    p.setStatus(0);
    p.setParticipantType(0);
    return p;
  }
  // A daily series of count occurrences.
  static JexAppointment daily(const char16_t* summary, const JexDateTime& start, const JexDateTime& end, uint32_t count) {
    JexAppointment a = appointment(summary, start, end);
    JexRecurrenceRule rule;
    rule.setFrequency(JEX_RECUR_DAILY);
    rule.setInterval(1);
    if (count) rule.setCount(count);
    a.setRecurrenceRule(rule);
    a.setRecurring(true);
    return a;
  }

  TestSyncService* mail = nullptr;
  MemoryDatabase* mailbox = nullptr;
  TestSyncService* calendar = nullptr;
};
}  // namespace calendartest

// The account's settings mediator over the client settings: storage
// handlers with defaults and their protection, enumeration, the resume
// task, availability transitions and the full data recovery message.

#include <gtest/gtest.h>

#include "JexClientSettings.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSettingsStorageHandler.h"
#include "JexClientTestContext.h"
#include "JexCommonClientCommonResources.h"
#include "JexNumbers.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
// Defaults: global property 7 is 42, mail property 19 is 1000.
class DefaultsResources : public JexCommonClientCommonResources {
 public:
  using JexCommonClientCommonResources::JexCommonClientCommonResources;
  JexObject getDefaultSettingValue(uint8_t, uint16_t service, uint32_t property) override {
    if (service == 0 && property == 7) return JexInteger(42);
    if (service == 256 && property == 19) return JexInteger(1000);
    return JexObject();
  }
};

class DefaultsContext : public TestContext {
 public:
  DefaultsContext() { m_commonResources = new DefaultsResources(this); }
};

class JexClientSettingsMediatorTest : public ClientCoreTest {
 protected:
  static int32_t intOf(const JexObject& value) { return value.isNull() ? -1 : JexInteger(value).getValue(); }
};
}  // namespace

TEST_F(JexClientSettingsMediatorTest, StorageHandlerReadsStoredValuesThenDefaults) {
  DefaultsContext context;
  JexClientSettingsStorageHandler global(3, 0, context.getSettings(), &context);
  JexClientSettingsStorageHandler mail(3, 256, context.getSettings(), &context);
  struct Case {
    JexClientSettingsStorageHandler* handler;
    JexSetting setting;
    JexResult result;
    int32_t value;
    uint16_t flags;
  } cases[] = {
      {&global, JexSetting(0, 0, 7), JEX_S_OK, 42, JEX_SETTING_FLAG_DEFAULT},
      {&mail, JexSetting(256, 0, 19), JEX_S_OK, 1000, JEX_SETTING_FLAG_DEFAULT},
      {&mail, JexSetting(256, 0, 20), JEX_E_NOT_FOUND, -1, 0},
  };
  for (const Case& c : cases) {
    JexObject value;
    uint16_t flags = 0;
    EXPECT_EQ(c.result, c.handler->getValue(c.setting, value, flags)) << c.setting.property;
    EXPECT_EQ(c.value, intOf(value));
    EXPECT_EQ(c.flags, flags);
  }

  // A stored value wins; a default never overwrites it, a relay value does.
  EXPECT_EQ(JEX_S_OK, mail.setValue(JexSetting(256, 0, 19), JexInteger(5), 0));
  EXPECT_EQ(JEX_E_VALUE_DEFAULT_OVERRIDDEN, mail.setValue(JexSetting(256, 0, 19), JexInteger(7), 0x40));
  EXPECT_EQ(JEX_S_OK, mail.setValue(JexSetting(256, 0, 19), JexInteger(9), JEX_SETTING_FLAG_FORCED));
  // A default over a default is allowed.
  EXPECT_EQ(JEX_S_OK, global.setValue(JexSetting(0, 0, 8), JexInteger(1), 0x40));
  EXPECT_EQ(JEX_S_OK, global.setValue(JexSetting(0, 0, 8), JexInteger(2), 0x40));
  JexObject value;
  uint16_t flags = 0;
  EXPECT_EQ(JEX_S_OK, mail.getValue(JexSetting(256, 0, 19), value, flags));
  EXPECT_EQ(9, intOf(value));
  EXPECT_EQ(JEX_SETTING_FLAG_FORCED, flags);
  // Writes are not committed by themselves.
  EXPECT_EQ(JEX_S_OK, mail.commit());
  JexObject low, high;
  EXPECT_EQ(JEX_E_UNSUPPORTED, mail.getLocalLimits(JexSetting(256, 0, 19), low, high));
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, mail.setRemoteLimits(JexSetting(256, 0, 19), low, high));
}

TEST_F(JexClientSettingsMediatorTest, EnumerationYieldsOnlyTheSettingsOfTheLevel) {
  TestContext context;
  JexClientSettings* settings = context.getSettings();
  settings->setServiceInfo(3, 256, JexLong(0, 5), JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, false);
  settings->setServiceInfo(3, 256, JexLong(2, 6), JexInteger(1), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL,
                           false);
  settings->setInfo(3, JexLong(0, 1), JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, false);
  JexClientSettingsStorageHandler global(3, 0, settings, &context);
  JexClientSettingsStorageHandler mail(3, 256, settings, &context);
  std::vector<JexSetting> mailSettings = mail.enumerateSettings();
  ASSERT_EQ(2u, mailSettings.size());
  EXPECT_TRUE(mailSettings[0].sameSetting(JexSetting(256, 0, 5)));
  EXPECT_TRUE(mailSettings[1].sameSetting(JexSetting(256, 2, 6)));
  std::vector<JexSetting> globalSettings = global.enumerateGlobalSettings();
  ASSERT_EQ(1u, globalSettings.size());
  EXPECT_TRUE(globalSettings[0].sameSetting(JexSetting(0, 0, 1)));
  EXPECT_TRUE(JexClientSettingsStorageHandler(4, 256, settings, &context).enumerateSettings().empty());
}

TEST_F(JexClientSettingsMediatorTest, ResumeSendingQueuesOneTaskOnTheAccount) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  JexClientSettingsMediator mediator(account, context.getSettings());
  EXPECT_EQ(JEX_S_OK, mediator.scheduleResumeSending(5000));
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, mediator.scheduleResumeSending(0));
  EXPECT_EQ(1, account->getTaskCount());
  const JexClientTask* task = account->getTaskAt(0);
  EXPECT_EQ(JEX_TASK_SETTINGS_RESUME_SENDING, task->getTaskType());
  EXPECT_TRUE(account->taskTypeRequiresConnection(JEX_TASK_SETTINGS_RESUME_SENDING));
  context.refuseScheduling = true;
  account->cancelAllTasks();
  EXPECT_EQ(JEX_E_FAILED, mediator.scheduleResumeSending(0));
}

TEST_F(JexClientSettingsMediatorTest, ComingBackResumesSendingOnce) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  JexClientSettingsMediator mediator(account, context.getSettings());
  // Only the resume tasks (the account also checks for transport silence
  // once the last task needing the link is gone).
  auto resumeTasks = [account] {
    int n = 0;
    for (int32_t i = 0; i < account->getTaskCount(); ++i)
      n += account->getTaskAt(i)->getTaskType() == JEX_TASK_SETTINGS_RESUME_SENDING ? 1 : 0;
    return n;
  };
  mediator.getGlobalSettingsMediator()->setValue(0, 1, JexBoolean(true), false, false, false);
  mediator.setConnectionAvailable(false);
  EXPECT_EQ(JEX_S_OK, mediator.getGlobalSettingsMediator()->commit());
  account->cancelAllTasks();
  EXPECT_EQ(0, resumeTasks());
  mediator.setConnectionAvailable(true);
  mediator.setConnectionAvailable(true);
  EXPECT_EQ(1, resumeTasks());
  mediator.setConnectorAvailable(true);
  EXPECT_EQ(1, resumeTasks());
  EXPECT_TRUE(mediator.isConnectorAvailable());
}

TEST_F(JexClientSettingsMediatorTest, FullDataRecoverySendsEveryStoredValue) {
  TestContext context;
  JexClientSettings* settings = context.getSettings();
  settings->setInfo(3, JexLong(0, 1), JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, false);
  settings->setServiceInfo(3, 256, JexLong(0, 5), JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, false);
  settings->setServiceInfo(3, 256, JexLong(0, 19), JexInteger(200), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL,
                           false);
  settings->setServiceInfo(3, 258, JexLong(0, 4), JexBoolean(false), 0, JEX_SETTINGS_EXTERNAL, false);
  JexClientAccount* account = context.addTestAccount(3);
  JexClientSettingsMediator mediator(account, context.getSettings());
  // The base attaches the handlers of the account and of each service.
  mediator.prepareSettingsMediator(0, mediator.getGlobalSettingsMediator());
  mediator.getSettingsMediator(256);
  mediator.getSettingsMediator(258);
  ASSERT_NE(nullptr, mediator.getStorageHandler(256));
  EXPECT_EQ(JEX_S_OK, mediator.sendAllSettingsForFullDataRecovery());
  EXPECT_EQ(JEX_S_OK, mediator.commit());
  ASSERT_EQ(1u, mediator.getQueuedRequestCount());
  JexAccountServiceMessage* message = mediator.getQueuedRequest(0);
  struct Expected {
    JexSetting setting;
    bool flag;
    int32_t number;
    uint16_t flags;
  } expected[] = {
      {JexSetting(0, 0, 16), true, 0, 0},     {JexSetting(0, 0, 1), true, 0, 0},
      {JexSetting(256, 0, 5), false, 0, 0},   {JexSetting(256, 0, 19), false, 200, JEX_SETTING_FLAG_FORCED},
      {JexSetting(258, 0, 4), true, 0, 0},
  };
  EXPECT_EQ(5u, message->getSettingValueCount());
  EXPECT_EQ(0u, message->getSettingLimitsCount());
  for (const Expected& e : expected) {
    const JexSettingValue* value = message->getSettingValue(e.setting);
    ASSERT_NE(nullptr, value) << e.setting.service << "/" << e.setting.property;
    EXPECT_EQ(e.flags, value->flags);
    if (e.number)
      EXPECT_EQ(e.number, JexInteger(value->value).getValue());
    else
      EXPECT_EQ(e.flag, JexBoolean(value->value).getValue());
  }
  mediator.unprepareSettingsMediator(256, mediator.getSettingsMediator(256));
  EXPECT_EQ(nullptr, mediator.getStorageHandler(256));
}

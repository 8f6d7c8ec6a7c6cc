// An account's core services: the settings mediator exists once the
// endpoint is known, takes the account's settings content on the transport,
// runs its sending as account task 309 and leaves the transport with the
// account.

#include <gtest/gtest.h>

#include "JexAbstractFile.h"
#include "JexClientSettingsMediator.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountCoreServicesTest : public ClientCoreTest {
 protected:
  static JexEndpointInfo endpointInfo() {
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 7);
    return JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"2")),
                           JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
  }
  // The handler registered for the account's settings content (left as
  // it was).
  static JexTransportContentHandler* settingsHandler(TestContext& context, uint8_t account) {
    JexTransportMultiplexer* transport = context.getTransportManager()->getMultiplexer();
    JexTransportContentHandler* handler = transport->setContentHandler(account, 255, nullptr);
    if (handler) transport->setContentHandler(account, 255, handler);
    return handler;
  }
};
}  // namespace

TEST_F(JexClientAccountCoreServicesTest, MediatorOnceTheEndpointIsKnown) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  EXPECT_EQ(nullptr, account->getAccountSettingsMediator());
  EXPECT_EQ(nullptr, account->getSettingsMediator(256));
  const JexEndpointInfo info = endpointInfo();
  account->setEndpointInfo(&info);
  // Information without an address starts nothing.
  EXPECT_EQ(nullptr, account->getAccountSettingsMediator());
  const JexTransportAddress endpoint(0xC00001, 0x40000003, 3);
  account->setEndpointAddress(&endpoint);
  JexClientSettingsMediator* mediator = account->getAccountSettingsMediator();
  ASSERT_NE(nullptr, mediator);
  EXPECT_EQ(mediator, settingsHandler(context, 3));
  EXPECT_EQ(mediator->getGlobalSettingsMediator(), account->getGlobalSettingsMediator());
  EXPECT_NE(nullptr, account->getSettingsMediator(256));
  // A second address keeps the mediator.
  account->setEndpointAddress(&endpoint);
  EXPECT_EQ(mediator, account->getAccountSettingsMediator());

  // A committed change is stored in the account's folder, owner-only, and
  // waits for the relay in task 309.
  account->getGlobalSettingsMediator()->setValue(0, 1, JexBoolean(true), false, false, false);
  EXPECT_EQ(JEX_S_OK, account->getGlobalSettingsMediator()->commit());
  std::unique_ptr<JexAbstractFile> queue(
      JexAbstractFile::instantiate(context.getDataFilePath(account, JexString(u"settings_mediator.bin")).c_str()));
  EXPECT_TRUE(queue->exists());
  ASSERT_EQ(1, account->getTaskCount());
  EXPECT_EQ(JEX_TASK_SETTINGS_RESUME_SENDING, account->getTaskAt(0)->getTaskType());

  account->releaseCoreServices();
  EXPECT_EQ(nullptr, settingsHandler(context, 3));
  EXPECT_EQ(nullptr, account->getAccountSettingsMediator());
}

TEST_F(JexClientAccountCoreServicesTest, ResumeTaskWithoutMediatorFails) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(4);
  const uint32_t id = account->addLocalAsyncTask(JEX_TASK_SETTINGS_RESUME_SENDING, JexObject(), 0, true);
  ASSERT_GE(id, 100u);
  // The task needs the relay; the test context counts it as connected or
  // defers it, and it ends failed in both cases without a mediator.
  advance(context, 60000);
  const clientcore::FinishedTask* finished = context.observer->find(id);
  ASSERT_NE(nullptr, finished);
  EXPECT_EQ(JEX_TASK_STATE_FAILED, finished->state);
}

TEST_F(JexClientAccountCoreServicesTest, ContextEndsWithAccountsHoldingMediators) {
  // The mediators leave the transport before it goes (the sanitizers see
  // any use after it).
  auto context = std::make_unique<TestContext>();
  const JexEndpointInfo info = endpointInfo();
  for (uint8_t id : {5, 6}) {
    JexClientAccount* account = context->addTestAccount(id);
    const JexTransportAddress endpoint(0xC00001, 0x40000003, id);
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    ASSERT_NE(nullptr, settingsHandler(*context, id));
    account->getGlobalSettingsMediator()->setValue(0, 2, JexBoolean(true), false, false, false);
    account->getGlobalSettingsMediator()->commit();
  }
  context.reset();
}

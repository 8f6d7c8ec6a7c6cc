// An account's core services: the settings mediator and the data-transfer
// providers exist once the endpoint is known, take the account's settings
// and transfer contents on the transport (the mediator runs its sending as
// account task 309; the transfers keep their files in the account's folder
// and wait for the endpoint) and leave the transport with the account.

#include <gtest/gtest.h>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferService.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexSimpleDataTransferServiceProvider.h"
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
  // The handler registered for a content of the account's instance (left
  // as it was).
  static JexTransportContentHandler* handlerOf(TestContext& context, uint8_t account, uint16_t content) {
    JexTransportMultiplexer* transport = context.getTransportManager()->getMultiplexer();
    JexTransportContentHandler* handler = transport->setContentHandler(account, content, nullptr);
    if (handler) transport->setContentHandler(account, content, handler);
    return handler;
  }
  static JexTransportContentHandler* settingsHandler(TestContext& context, uint8_t account) {
    return handlerOf(context, account, 255);
  }
  static JexTransportContentHandler* transferHandler(TestContext& context, uint8_t account) {
    return handlerOf(context, account, 254);
  }
  // The number of transfer files in a folder.
  static int transferFiles(const JexString& folder) {
    int count = 0;
    std::unique_ptr<JexAbstractFile> directory(JexAbstractFile::instantiate(folder.c_str()));
    for (std::unique_ptr<JexAbstractFile> child(directory->getFirstChildFile()); child;
         child.reset(directory->getNextChildFile()))
      if (child->getFileName().startsWith(JexString(u"adts"))) ++count;
    return count;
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

TEST_F(JexClientAccountCoreServicesTest, TransferProvidersOnceTheEndpointIsKnown) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  const JexEndpointInfo info = endpointInfo();
  account->setEndpointInfo(&info);
  EXPECT_EQ(nullptr, account->getSimpleDataTransferProvider());
  EXPECT_EQ(nullptr, account->getAutomatedDataTransferProvider());
  EXPECT_EQ(nullptr, account->getAutomatedDataTransferService(256));
  const JexTransportAddress endpoint(0xC00001, 0x40000003, 3);
  account->setEndpointAddress(&endpoint);

  // The simple provider takes the transfer content of the account's
  // instance and asks the endpoint; the engine's own on instance 0 stays.
  JexSimpleDataTransferServiceProvider* simple = account->getSimpleDataTransferProvider();
  ASSERT_NE(nullptr, simple);
  EXPECT_EQ(simple, transferHandler(context, 3));
  EXPECT_EQ(3, simple->getInstance());
  EXPECT_TRUE(simple->getPeerAddress().equals(&endpoint));
  JexSimpleDataTransferServiceProvider* engineWide = context.getTransportManager()->getSimpleDataTransferProvider();
  EXPECT_EQ(engineWide, transferHandler(context, 0));
  EXPECT_NE(engineWide, simple);

  // The automated one has the link but waits for the endpoint; the
  // endpoint's status switches both.
  JexAutomatedDataTransferServiceProvider* automated = account->getAutomatedDataTransferProvider();
  ASSERT_NE(nullptr, automated);
  EXPECT_TRUE(automated->isConnectionAvailable());
  EXPECT_FALSE(automated->isEndpointAvailable());
  account->setEndpointStatus(JEX_ENDPOINT_UP, 240);
  EXPECT_TRUE(automated->isConnectionAvailable());
  EXPECT_TRUE(automated->isEndpointAvailable());
  account->setEndpointStatus(JEX_ENDPOINT_DOWN, 1);
  EXPECT_FALSE(automated->isConnectionAvailable());
  EXPECT_FALSE(automated->isEndpointAvailable());

  // A second address keeps the providers. A service of a content is made
  // once; its transfer files lie in the account's folder.
  account->setEndpointAddress(&endpoint);
  EXPECT_EQ(simple, account->getSimpleDataTransferProvider());
  EXPECT_EQ(automated, account->getAutomatedDataTransferProvider());
  JexAutomatedDataTransferService* mail = account->getAutomatedDataTransferService(256);
  ASSERT_NE(nullptr, mail);
  EXPECT_EQ(mail, account->getAutomatedDataTransferService(256));
  EXPECT_EQ(nullptr, context.getTransportManager()->getAutomatedDataTransferProvider()->findAutomatedDataTransferService(256));
  account->addService(new JexClientService(account, 256));
  EXPECT_FALSE(account->hasPendingData(false));
  EXPECT_EQ(JEX_S_OK, mail->startDownload(JexString(u"body-1"), JexObject()));
  EXPECT_GT(transferFiles(context.getDataFilePath(account, JexString(u""))), 0);
  EXPECT_EQ(0, transferFiles(context.getRootDataFilePath()));
  // A waiting transfer of an active service is data to send.
  EXPECT_TRUE(account->hasPendingData(false));
  account->cancelAllDownloads();
  EXPECT_FALSE(account->hasPendingData(false));

  // They leave the transport with the account's core services; the
  // engine's provider stays.
  account->releaseCoreServices();
  EXPECT_EQ(nullptr, account->getSimpleDataTransferProvider());
  EXPECT_EQ(nullptr, account->getAutomatedDataTransferProvider());
  EXPECT_EQ(nullptr, account->getAutomatedDataTransferService(256));
  EXPECT_EQ(nullptr, transferHandler(context, 3));
  EXPECT_EQ(engineWide, transferHandler(context, 0));
}

TEST_F(JexClientAccountCoreServicesTest, AnEndpointUpBeforeTheProvidersLetsTheTransfersRun) {
  // The endpoint reports up only on a change: providers made after it take
  // its status.
  TestContext context;
  JexClientAccount* account = context.addTestAccount(4);
  account->setEndpointStatus(JEX_ENDPOINT_UP, 240);
  const JexEndpointInfo info = endpointInfo();
  const JexTransportAddress endpoint(0xC00001, 0x40000003, 4);
  account->setEndpointInfo(&info);
  account->setEndpointAddress(&endpoint);
  ASSERT_NE(nullptr, account->getAutomatedDataTransferProvider());
  EXPECT_TRUE(account->getAutomatedDataTransferProvider()->isConnectionAvailable());
  EXPECT_TRUE(account->getAutomatedDataTransferProvider()->isEndpointAvailable());
}

TEST_F(JexClientAccountCoreServicesTest, TheLocalAccountHasNoTransferProviders) {
  TestContext context;
  JexClientAccount* local = context.addTestAccount(254);
  const JexEndpointInfo info = endpointInfo();
  local->setEndpointInfo(&info);
  EXPECT_EQ(nullptr, local->getSimpleDataTransferProvider());
  EXPECT_EQ(nullptr, local->getAutomatedDataTransferProvider());
  EXPECT_EQ(nullptr, transferHandler(context, 254));
}

TEST_F(JexClientAccountCoreServicesTest, ALoginAndARequiredReloginPointTheTransfersAtTheNewEndpoint) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(5);
  const JexEndpointInfo info = endpointInfo();
  const JexTransportAddress endpoint(0xC00002, 20, 5);
  account->setEndpointInfo(&info);
  account->setEndpointAddress(&endpoint);
  ASSERT_NE(nullptr, account->getSimpleDataTransferProvider());
  context.getTransportManager()->execReloginRequired(account, false, JexError());
  const JexTransportAddress reset(endpoint, 0);
  EXPECT_TRUE(account->getEndpointAddress()->equals(&reset));
  EXPECT_TRUE(account->getSimpleDataTransferProvider()->getPeerAddress().equals(&reset));

  // The login's answer names where the account is served now.
  const uint32_t login = account->addLocalAsyncTask(JEX_TASK_LOGIN, JexObject(), 600000, false);
  const JexTransportAddress served(0xC00003, 21, 5);
  context.getTransportManager()->getProvisioningHandler()->loginStatusCallback(
      reinterpret_cast<void*>(uintptr_t{login}), &served, JexError(), JexObjectList(), JexIntArrayMap(), false,
      JexObjectList());
  EXPECT_TRUE(account->getEndpointAddress()->equals(&served));
  EXPECT_TRUE(account->getSimpleDataTransferProvider()->getPeerAddress().equals(&served));
  // The engine's own provider keeps asking the relay.
  const JexTransportAddress none;
  EXPECT_TRUE(context.getTransportManager()->getSimpleDataTransferProvider()->getPeerAddress().equals(&none));
}

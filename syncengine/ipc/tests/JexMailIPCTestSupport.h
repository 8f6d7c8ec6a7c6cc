#pragma once
// The engine side of the mail tests: the live IPC servers of the server
// tests, a context whose mail services keep their mail in the real SQLite
// mail store (in the test's host root) and that offers each sync service
// to the dispatcher's adapters as the handset context does, and accounts
// with a started mail service.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "JexClientConfig.h"
#include "JexClientMailService.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientMailSyncDataStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientRecentContactsSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexCommonClientSyncServiceInfo.h"
#include "JexDeviceIPCDispatcher.h"
#include "JexEndpointInfo.h"
#include "JexIPCServerTestSupport.h"
#include "JexSettingValues.h"
#include "JexTransportProfile.h"

namespace mailtest {

class MailContext : public ipctest::SocketContext {
 public:
  static constexpr uint16_t kRecentContacts = 279;
  MailContext() {
    m_mail = std::make_unique<JexCommonClientMailStore>(this, true, true);
    m_mail->initialize();
  }
  ~MailContext() override { uninitialize(); }

  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    if (service->getServiceId() == kRecentContacts) {
      // The phone's own recent contacts: nothing goes to a server.
      auto* recent = new JexCommonClientRecentContactsSyncDatabase(this, service);
      const JexResult r = recent->initialize(JexString(u""));
      if (JexFailed(r)) {
        delete recent;
        return r;
      }
      auto* dataStore = new JexClientSyncDataStore(recent, nullptr);
      dataStore->adoptDatabase();
      *store = dataStore;
      return JEX_S_OK;
    }
    if (service->getServiceId() != JEX_CONTENT_ID_MAIL) return JEX_E_UNSUPPORTED;
    auto* database = new JexCommonClientMailSyncDatabase(this, service, m_mail.get());
    const JexResult r = database->initialize(JexString(u""));
    if (JexFailed(r)) {
      delete database;
      return r;
    }
    auto* dataStore = new JexCommonClientMailSyncDataStore(database, service);
    dataStore->adoptDatabase();
    *store = dataStore;
    *info = new JexCommonClientSyncServiceInfo(dataStore, service->getServiceId(), this);
    return JEX_S_OK;
  }
  void registerIPCSyncServiceAdapter(JexClientSyncService* service) override {
    offer(service, &JexDeviceIPCServerAdapter::registerIPCSyncServiceAdapter);
  }
  void unregisterIPCSyncServiceAdapter(JexClientSyncService* service) override {
    offer(service, &JexDeviceIPCServerAdapter::unregisterIPCSyncServiceAdapter);
  }

  JexDeviceIPCDispatcher* dispatcher = nullptr;

 protected:
  // The engine's message store, shared by every account.
  JexCommonClientMailStore* mailStore() { return m_mail.get(); }

 private:
  void offer(JexClientSyncService* service, void (JexDeviceIPCServerAdapter::*operation)(JexClientSyncService*)) {
    JexDeviceIPCAdapter* adapter = nullptr;
    for (long i = 0; dispatcher && dispatcher->enumAdapter(i, adapter);)
      if (auto* server = dynamic_cast<JexDeviceIPCServerAdapter*>(adapter)) (server->*operation)(service);
  }

  std::unique_ptr<JexCommonClientMailStore> m_mail;
};

class MailIPCTest : public ipctest::IPCServerTest {
 protected:
  ipctest::SocketContext* makeContext() override { return mailContext = new MailContext(); }
  // Runs the body inside the main loop, then takes the engine down there.
  void onLoop(const std::function<void()>& body) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                body();
                // The adapters go with the dispatcher, before the services
                // withdraw.
                if (mailContext) mailContext->dispatcher = nullptr;
                if (manager) stopEngine();
              }),
              E_SUCCESS);
  }
  // The live servers with the dispatcher that the context offers its
  // services to, and the adapter of the test in it.
  template <class Adapter>
  Adapter* startServers() {
    startEngine();
    mailContext->dispatcher = dispatcher.get();
    auto* adapter = new Adapter(context.get());
    dispatcher->addAdapter(adapter);
    return adapter;
  }
  // An active account with its mail service started over the mail store.
  JexClientMailService* startMail() { return startMail(newAccount()); }
  // An active account with its endpoint (and so its settings), no service.
  JexClientAccount* newAccount() {
    JexClientAccount* account =
        context->createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(u"ann@corp.example"), 4);
    EXPECT_NE(account, nullptr);
    if (!account) return nullptr;
    // With its endpoint the account gets its settings.
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    return account;
  }
  // The account's mail service, enabled and initialised.
  JexClientMailService* startMail(JexClientAccount* account) {
    if (!account) return nullptr;
    context->getConfig()->activateService(account->getAccountId(), JEX_CONTENT_ID_MAIL);
    context->getConfig()->setServiceState(account->getAccountId(), JEX_CONTENT_ID_MAIL, JEX_SERVICE_ENABLED, 0);
    auto* service = new JexClientMailService(account);
    account->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(JEX_CONTENT_ID_MAIL)));
    runTasks();
    EXPECT_TRUE(service->isInitialized());
    return service;
  }
  // The phone's own account (254) with its recent contacts started.
  JexClientSyncService* startRecentContacts() {
    auto* local = new JexClientAccount(context.get(), 254);
    context->addAccount(local);
    auto* recent = new JexClientSyncService(local, MailContext::kRecentContacts);
    local->addService(recent);
    recent->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(MailContext::kRecentContacts)));
    runTasks();
    EXPECT_TRUE(recent->isInitialized());
    return recent;
  }
  // Runs the engine's tasks that are due.
  void runTasks() {
    for (int guard = 0; guard < 10000 && context->timer->getSize() > 0 && context->timer->dueIn() == 0; ++guard)
      context->timer->onTimer();
  }
  static JexCommonClientMailSyncDatabase* databaseOf(JexClientSyncService* service) {
    return static_cast<JexCommonClientMailSyncDatabase*>(service->getDataStore()->getDatabase());
  }

  MailContext* mailContext = nullptr;
};

}  // namespace mailtest

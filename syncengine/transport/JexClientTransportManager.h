#pragma once
// The client end of the relay transport. It owns the multiplexer, the
// client transport settings, the default content handler, the delivery
// observers and the handlers the platform supplies, and is the
// multiplexer's traffic observer and status provider: every packet passes
// through it, keeping the connection manager's activity clocks current,
// completing keep-alive exchanges and turning the relay's NACK codes into
// account state. Owned by the client context; main thread only; logs to
// "qxapi".

#include <memory>

#include "JexClientTransportContentHandler.h"
#include "JexClientTransportSettings.h"
#include "JexError.h"
#include "JexSecurityUtils.h"
#include "JexTransport.h"
#include "JexTransportMultiplexer.h"

class JexAutomatedDataTransferService;
class JexAutomatedDataTransferServiceProvider;
class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexClientAccount;
class JexClientContext;
class JexClientBillingHandler;
class JexClientProvisioningHandler;
class JexClientTransportManager;
class JexClientUpgradeHandler;
class JexSimpleDataTransferServiceProvider;

// Client task types the transport queues or looks for.
constexpr uint32_t JEX_TASK_KEEPALIVE_TIMEOUT_CHECK = 11;
constexpr uint32_t JEX_TASK_REMOTE_ACCOUNT_REMOVAL = 23;
constexpr uint32_t JEX_TASK_ACCOUNT_LOGIN = 303;
constexpr uint32_t JEX_TASK_ACCOUNT_STATUS_RECEIVED = 307;
constexpr uint32_t JEX_TASK_ACCOUNT_RELOGIN = 315;

// Outcomes nobody needs.
class JexClientTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexClientTransportDeliveryObserver(JexClientTransportManager* manager) : m_manager(manager) {}
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override {}
  void sendTimedOut(const JexTransportAddress*, void*) override {}

 private:
  [[maybe_unused]] JexClientTransportManager* m_manager;
};

// The token is a client task id: the outcome finishes that task (done,
// error or timed out) unless it is gone or already final.
class JexClientTaskTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexClientTaskTransportDeliveryObserver(JexClientTransportManager* manager) : m_manager(manager) {}
  void sendSucceeded(const JexTransportAddress*, void* token) override;
  void sendFailed(const JexTransportAddress*, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress*, void* token) override;

 private:
  void finish(void* token, const char* what, uint8_t state);
  JexClientTransportManager* m_manager;
};

class JexClientTransportManager : public JexTransportTrafficObserver, public JexTransportStatusProvider {
 public:
  explicit JexClientTransportManager(JexClientContext* context);
  ~JexClientTransportManager() override;
  JexClientTransportManager(const JexClientTransportManager&) = delete;
  JexClientTransportManager& operator=(const JexClientTransportManager&) = delete;

  // Builds everything; 0.
  JexResult initialize();
  // The largest packet the link's receive buffer always takes whole (the
  // device profile's key 202); 0 without a link buffer.
  uint32_t getReceiveCapacity() const;

  void dataReceived(const JexTransportPacketHeader* header, uint16_t packetId, uint8_t nackReason, uint16_t flags,
                    uint16_t contentId, uint16_t commandId) override;
  void dataSent(const JexTransportPacketHeader* header, uint16_t packetId, uint16_t flags, uint16_t contentId,
                uint16_t commandId) override;
  void statusReceived(const JexTransportPacketHeader* header, bool dataAvailable, bool paused) override;
  // answered: the relay answered the outstanding keep-alive.
  void keepaliveSendSucceeded(bool answered) override;
  bool isPaused(uint8_t instance, const JexTransportAddress* address) override;
  bool isDataAvailable(uint8_t, const JexTransportAddress*) override { return true; }

  void keepaliveSucceeded();
  void keepaliveTimedOut();
  // Follows the connection settings: 60000 ms (or the value set) while
  // keep-alives are sent, else 0.
  void updateLinkKeepAliveTimeout();
  void execReloginRequired(JexClientAccount* account, bool silent, const JexError& error);
  // Starts the removal of an account its endpoint dropped, once.
  void startRemoteAccountRemoval(JexClientAccount* account);
  // The connection manager tells the automated data transfers whether the
  // link is up.
  void setConnectionAvailableToDataProvider(bool available);
  // The automated service that downloads resources (content 6 from the
  // resource host).
  JexAutomatedDataTransferService* getResourceDataTransferService();
  JexSimpleDataTransferServiceProvider* getSimpleDataTransferProvider() const { return m_simpleProvider.get(); }
  JexAutomatedDataTransferServiceProvider* getAutomatedDataTransferProvider() const {
    return m_automatedProvider.get();
  }

  JexClientContext* getContext() const { return m_context; }
  JexTransportMultiplexer* getMultiplexer() const { return m_multiplexer.get(); }
  JexClientTransportSettings* getTransportSettings() const { return m_settings.get(); }
  JexClientTransportContentHandler* getContentHandler() const { return m_contentHandler.get(); }
  JexSecurityUtils* getSecurityUtils() const { return m_securityUtils.get(); }
  JexClientUpgradeHandler* getUpgradeHandler() const { return m_upgradeHandler.get(); }
  // The relay's provisioning contents: challenge and registration.
  JexClientProvisioningHandler* getProvisioningHandler() const { return m_provisioningHandler.get(); }
  JexClientBillingHandler* getBillingHandler() const { return m_billingHandler.get(); }
  JexTransportDeliveryObserver* getDeliveryObserver() const { return m_deliveryObserver.get(); }
  JexTransportDeliveryObserver* getTaskDeliveryObserver() const { return m_taskDeliveryObserver.get(); }
  // Silent logins started after a silent re-login request.
  int getSilentLogins() const { return m_silentLogins; }

 private:
  JexClientContext* m_context;
  std::unique_ptr<JexClientTransportDeliveryObserver> m_deliveryObserver;
  std::unique_ptr<JexClientTaskTransportDeliveryObserver> m_taskDeliveryObserver;
  std::unique_ptr<JexClientTransportContentHandler> m_contentHandler;
  std::unique_ptr<JexClientTransportDeliveryObserver> m_secondDeliveryObserver;
  std::unique_ptr<JexClientUpgradeHandler> m_upgradeHandler;
  std::unique_ptr<JexClientProvisioningHandler> m_provisioningHandler;
  std::unique_ptr<JexClientBillingHandler> m_billingHandler;
  std::unique_ptr<JexSecurityUtils> m_securityUtils;
  std::unique_ptr<JexClientTransportSettings> m_settings;
  std::unique_ptr<JexTransportMultiplexer> m_multiplexer;
  std::unique_ptr<JexSimpleDataTransferServiceProvider> m_simpleProvider;
  std::unique_ptr<JexAutomatedDataTransferServiceProvider> m_automatedProvider;
  std::unique_ptr<JexAutomatedDataTransferServiceTemporaryFileCreator> m_temporaryFileCreator;
  int m_silentLogins = 0;
};

#pragma once
// Keeps one account's settings and service states in step with the relay
// server. Services change settings through per-service mediators; committed
// requests are queued (merged into the last queued one where allowed),
// stored in the settings file and sent one at a time with retry; requests
// and responses from the server are queued and processed in arrival order.
// Only messages from the account's peer address are taken. The owner
// arranges delayed sending (scheduleResumeSending) and attaches the storage
// handlers (prepareSettingsMediator). Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "JexAbstractFile.h"
#include "JexAccountServiceMessage.h"
#include "JexSettingsMediator.h"
#include "JexTransport.h"

class JexAccountSettingsMediator : public JexTransportContentHandler, public JexTransportDeliveryObserver {
 public:
  static constexpr uint16_t kContentId = 255;
  static constexpr uint32_t kInitialRetryDelay = 2000;
  static constexpr uint32_t kMaxRetryDelay = 120000;

  class SettingsMediator : public JexSettingsMediator {
   public:
    SettingsMediator(JexAccountSettingsMediator* owner, uint16_t service) : m_owner(owner), m_service(service) {}
    ~SettingsMediator() override;
    JexResult setValue(uint32_t context, uint32_t property, const JexObject& value, bool flag01, bool flag40,
                       bool confidential) override;
    JexResult commit() override;
    JexResult rollBack() override;
    JexObject getLatestValue(uint32_t context, uint32_t property, bool* fromStore, bool* flag01) override;
    JexObject getLocalValue(uint32_t context, uint32_t property, bool* flag01) override;
    JexResult setLocalValue(uint32_t context, uint32_t property, const JexObject& value, bool flag40) override;
    void addStorageHandler(JexServiceSettingsStorageHandler* handler) override;
    void removeStorageHandler(JexServiceSettingsStorageHandler* handler) override;

    uint16_t getService() const { return m_service; }
    void setOwner(JexAccountSettingsMediator* owner) { m_owner = owner; }
    // Last added first, the order in which handlers are asked.
    std::vector<JexServiceSettingsStorageHandler*> handlersToAsk() const {
      return {m_handlers.rbegin(), m_handlers.rend()};
    }

   private:
    JexAccountSettingsMediator* m_owner;
    uint16_t m_service;
    std::vector<JexServiceSettingsStorageHandler*> m_handlers;
    std::unique_ptr<JexAccountServiceMessage> m_pending;
  };

  JexAccountSettingsMediator(uint8_t instance, const JexTransportAddress& peerAddress);
  ~JexAccountSettingsMediator() override;

  // Content handler of the settings content id.
  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

  virtual JexResult initialize(const JexString& fileName, JexTransport* transport);
  virtual void uninitialize();

  // Delivery observer of the sent requests.
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* peer, void* token) override;

  virtual JexResult scheduleProcessIncomingMessages() { return processIncomingMessages(); }
  // The owner calls resumeSending after delay milliseconds.
  virtual JexResult scheduleResumeSending(uint32_t delay) = 0;
  virtual void prepareSettingsMediator(uint16_t, SettingsMediator*) {}
  virtual void unprepareSettingsMediator(uint16_t, SettingsMediator*) {}
  virtual bool shouldEnableTriggerForSettingsRequest() { return false; }
  virtual void responseProcessed(JexAccountServiceMessage*) {}
  virtual void requestProcessed(JexAccountServiceMessage*) {}
  // The file objects of the settings file and its temporary twin.
  virtual JexAbstractFile* createFile(const JexString& path) { return JexAbstractFile::instantiate(path.c_str()); }

  SettingsMediator* getSettingsMediator(uint16_t service);
  SettingsMediator* getGlobalSettingsMediator() { return &m_global; }
  void setPeerAddress(const JexTransportAddress& address) { m_peer = address; }
  void setServiceSetupHandler(JexServiceSetupHandler* handler) { m_setup = handler; }

  JexResult commit();
  JexResult rollBack();
  JexResult advertiseServices();
  JexResult requestServiceStateChange(uint16_t service, uint8_t state);
  JexResult notifyServiceError(uint16_t service) { return requestServiceStateChange(service, JEX_SERVICE_ERROR); }
  JexResult sendGlobalSettings();
  uint8_t getLatestServiceState(uint16_t service);
  uint8_t getPendingServiceStateChange(uint16_t service) const;
  // The value of the newest queued message that carries the setting; null
  // when none.
  JexObject getPendingValue(const JexSetting& setting, uint16_t& flags) const;
  bool hasPendingValue(const JexSetting& setting) const;

  JexResult commitMessage(std::unique_ptr<JexAccountServiceMessage> message);
  JexResult resumeSending();
  JexResult scheduleResumeSendingIfNecessary(uint32_t delay);
  // Writes the queue beside the settings file ("<name>_") and renames it
  // over that file in one step.
  JexResult store();
  JexResult restore();
  JexResult restoreFromFile(JexAbstractFile* file);

  JexResult processIncomingMessages();
  JexResult processRequest(JexAccountServiceMessage* request);
  JexResult processResponse(JexAccountServiceMessage* response);

  static const char* GetServiceName(uint16_t service);
  static std::string GetSettingName(uint16_t service, uint32_t property);

  // For the owner and tests.
  bool isRequestPending() const { return m_requestPending; }
  uint32_t getRetryDelay() const { return m_retryDelay; }
  size_t getQueuedRequestCount() const { return m_outgoing.size(); }
  JexAccountServiceMessage* getQueuedRequest(size_t index) const {
    return index < m_outgoing.size() ? m_outgoing[index].get() : nullptr;
  }
  size_t getServiceMediatorCount() const { return m_mediators.size(); }
  // The per-service mediators in service order (the global one excluded).
  std::vector<SettingsMediator*> getServiceMediators() const;

 protected:
  // The message that commit() queues next, made when there is none.
  JexAccountServiceMessage* pendingMessage() { return ownPending(); }

 private:
  JexAccountServiceMessage* ownPending();
  bool fromPeer(const JexTransportPacketHeader* header, const char* kind) const;
  JexResult receive(void* token, const JexTransportPacketHeader* header, JexInputStream* body, bool response);
  SettingsMediator* existingMediator(uint16_t service);
  // Adds what the handlers of the service hold that the message lacks.
  void addConfiguration(JexAccountServiceMessage* message, uint16_t service, bool skipCarried);
  JexServiceSetupHandler& setup();
  void processAdvertisement(JexAccountServiceMessage* in, JexAccountServiceMessage* out);
  void processLimits(JexAccountServiceMessage* message, std::vector<JexServiceSettingsStorageHandler*>& asked);
  void answerValue(const JexSettingValue& value, JexAccountServiceMessage* response,
                   std::vector<JexServiceSettingsStorageHandler*>& asked);
  void applyResponseValue(JexSettingValue value, JexAccountServiceMessage* request,
                          std::vector<JexServiceSettingsStorageHandler*>& asked);
  JexAccountServiceMessage* queuedRequest(void* token) const;
  void logRequest(const JexAccountServiceMessage* message);

  uint8_t m_instance;
  JexTransportAddress m_peer;
  JexTransport* m_transport = nullptr;
  std::unique_ptr<JexAbstractFile> m_settingsFile;
  std::unique_ptr<JexAbstractFile> m_tempFile;
  JexServiceSetupHandler* m_setup = nullptr;
  std::unique_ptr<JexAccountServiceMessage> m_pending;
  bool m_requestPending = false;
  uint32_t m_retryDelay = kInitialRetryDelay;
  std::deque<std::unique_ptr<JexAccountServiceMessage>> m_outgoing;
  std::deque<std::unique_ptr<JexAccountServiceMessage>> m_incoming;
  std::map<uint16_t, std::unique_ptr<SettingsMediator>> m_mediators;
  SettingsMediator m_global;
};

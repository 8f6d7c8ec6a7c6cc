#pragma once
// The ping account's service: local applications register a service of
// theirs with the relay (a login of the ping account on content 4), the
// relay then pushes short ping messages for it, which reach the local
// applications as task 802. The registrations live in the global
// configuration; a registration is stored only once the relay accepted it
// and removed only once its unregister message went out. Main thread;
// logs to "qxapi.ping".

#include "JexClientService.h"
#include "JexPingRegisterList.h"
#include "JexTransport.h"

class JexClientPingService;
class JexTransportMultiplexer;

constexpr uint16_t JEX_SERVICE_ID_PING = 0x11C;
constexpr uint32_t JEX_TASK_PING_REGISTER = 800;
constexpr uint32_t JEX_TASK_PING_UNREGISTER = 801;
constexpr uint32_t JEX_TASK_PING_RECEIVED = 802;

// Ping message keys: the list of packages, and each package's service.
constexpr int32_t JEX_PING_PACKAGE_LIST = 0x119000;
constexpr int32_t JEX_PING_VERSION = 0x119001;
constexpr int32_t JEX_PING_BINARY_PAYLOAD = 0x11900A;
constexpr int32_t JEX_PING_TEXT_PAYLOAD = 0x11900B;
constexpr int32_t JEX_PING_SERVICE_DESCRIPTION = 0x11900C;
constexpr int32_t JEX_PING_SERVICE_KEY = 0x11900D;

// Ends a register task whose request the relay never took. Owned by the
// client context; the service disables it when it goes.
class JexPingTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexPingTransportDeliveryObserver(JexClientPingService* service) : m_service(service) {}
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* peer, void* token) override;
  void disable() { m_service = nullptr; }

 private:
  void endTask(void* token, JexClientTaskState state, const char* what);

  JexClientPingService* m_service;
};

class JexClientPingService : public JexClientService, public JexTransportContentHandler {
 public:
  explicit JexClientPingService(JexClientAccount* account);
  ~JexClientPingService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  void start() override {}

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    return JEX_S_OK;
  }
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

  // The stored registrations (a null list without a configuration).
  JexPingRegisterList getPingRegisterList() const;
  uint32_t getPingRegisterListSize() const;
  bool setPingRegisterList(const JexPingRegisterList& list);
  JexResult sendPingRegister(const JexObject& request, void* token);
  JexResult sendPingUnregister(const JexObject& request, void* token);
  // Drops the packages of services not registered (or being removed).
  void filterInvalidPingMessage(JexIntArrayMap& message) const;

 private:
  JexTransportMultiplexer* multiplexer() const;
  void logRegistrations() const;
  void processRegister(JexClientTask* task);
  void completeRegister(JexClientTask* task);
  void processUnregister(JexClientTask* task);
  void applyRegisterAnswer(JexClientTask* task, const JexTransportPacketHeader* header, const JexIntArrayMap& answer);

  JexPingTransportDeliveryObserver* m_observer;
  bool m_ownsObserver = true;
};

#pragma once
// Owns one automated data-transfer service per data-transfer content id,
// created on first demand over the simple service of the same id, and
// passes the connection and endpoint availability and the engine's timer
// queue (for the pauses between retries) on to them.

#include <cstdint>
#include <map>
#include <memory>

class JexAutomatedDataTransferService;
class JexAutomatedDataTransferServiceImpl;
class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexTimer;
class JexSimpleDataTransferServiceProvider;
class JexTransportAddress;

class JexAutomatedDataTransferServiceProvider {
 public:
  JexAutomatedDataTransferServiceProvider(JexSimpleDataTransferServiceProvider* simpleProvider,
                                          JexAutomatedDataTransferServiceTemporaryFileCreator* creator);
  virtual ~JexAutomatedDataTransferServiceProvider();
  JexAutomatedDataTransferServiceProvider(const JexAutomatedDataTransferServiceProvider&) = delete;
  JexAutomatedDataTransferServiceProvider& operator=(const JexAutomatedDataTransferServiceProvider&) = delete;

  // Null when no simple service can be had or the new one fails to start.
  JexAutomatedDataTransferService* getAutomatedDataTransferService(uint16_t contentId, uint8_t instance,
                                                                   const JexTransportAddress* peer);
  JexAutomatedDataTransferService* getAutomatedDataTransferService(uint16_t contentId);
  // The service of the content if one was made, else null (nothing made).
  JexAutomatedDataTransferService* findAutomatedDataTransferService(uint16_t contentId) const;
  void setConnectionAvailable(bool available);
  void setEndpointAvailable(bool available);
  bool isConnectionAvailable() const { return m_connectionAvailable; }
  bool isEndpointAvailable() const { return m_endpointAvailable; }
  // The queue on which the services wait between retries (borrowed; null:
  // a stalled transfer waits for the next availability change or activate).
  void setRetryTimer(JexTimer* timer);

 private:
  JexAutomatedDataTransferService* create(uint16_t contentId, const uint8_t* instance, const JexTransportAddress* peer);

  JexSimpleDataTransferServiceProvider* m_simpleProvider;
  JexAutomatedDataTransferServiceTemporaryFileCreator* m_temporaryFileCreator;
  std::map<uint16_t, std::unique_ptr<JexAutomatedDataTransferServiceImpl>> m_services;
  bool m_endpointAvailable = false;
  bool m_connectionAvailable = false;
  JexTimer* m_retryTimer = nullptr;
};

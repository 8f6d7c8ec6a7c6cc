#pragma once
// Store-and-forward sending for messages that must reach the relay even if
// the engine stops first: each message is written to a file of its own
// ("jex%x.udm" in the manager's folder; version word 0 until the file is
// complete), sent whenever it is due, retried with a growing delay until
// the relay takes it or refuses it for good, read back at the next start,
// and deleted once settled. An endpoint key in a file is sealed with the
// transport settings' store key. Main thread only; logs to "transport.udm".

#include <cstdint>
#include <memory>
#include <vector>

#include "JexAbstractFile.h"
#include "JexEndpointInfo.h"
#include "JexSerializable.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexInputStream;
class JexSecurityUtils;

// One message waiting for delivery.
struct JexDeliveryRecord {
  uint32_t lastAttempt = 0;
  uint32_t delay = 0;
  bool inFlight = false;
  uint32_t tries = 0;
  uint8_t instance = 0;
  JexTransportAddress destination;
  uint16_t contentId = 0;
  uint16_t commandId = 0;
  bool ordered = false;
  bool withoutEncryption = false;
  uint8_t priority = 1;
  bool trigger = false;
  bool urgentTrigger = false;
  std::unique_ptr<JexEndpointInfo> endpoint;
  JexString fileName;
  int32_t payloadOffset = 0;
  int32_t payloadLength = 0;
};

class JexUnattendedDeliveryManager : public JexTransportDeliveryObserver {
 public:
  // storeKey seals endpoint keys in the files; without one no endpoint
  // information is written.
  JexUnattendedDeliveryManager(JexTransport* transport, const JexString& directory, JexSecurityUtils* security,
                               const JexBlob& storeKey);
  ~JexUnattendedDeliveryManager() override;
  JexUnattendedDeliveryManager(const JexUnattendedDeliveryManager&) = delete;
  JexUnattendedDeliveryManager& operator=(const JexUnattendedDeliveryManager&) = delete;

  // Loads the delivery files once; a half-written or unknown one is deleted.
  JexResult initialize();
  // Persists one message; it is sent by the next sendPendingData.
  JexResult deliverData(uint8_t instance, const JexTransportAddress* address, uint16_t contentId, uint16_t commandId,
                        JexSerializable* object, bool ordered, bool withoutEncryption, uint8_t priority, bool trigger,
                        bool urgentTrigger, const JexEndpointInfo* endpoint);
  void sendPendingData();
  bool containsDelivery(uint8_t instance, const JexTransportAddress* address, uint16_t contentId,
                        uint16_t commandId) const;
  // Data arrived from the address: its waiting records become due.
  void dataReceivedNotification(const JexTransportAddress* address);
  static void setDeliveryDelay(JexDeliveryRecord* record);
  // The retry delay after that many tries.
  static uint32_t deliveryDelay(uint32_t tries);

  void sendSucceeded(const JexTransportAddress* peer, void* token) override;
  void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* peer, void* token) override;

  size_t getRecordCount() const { return m_records.size(); }
  const JexDeliveryRecord* getRecord(size_t index) const { return m_records[index].get(); }

 protected:
  // The file object for a path; tests put failures in between.
  virtual JexAbstractFile* newFile(const char16_t* path);

 private:
  JexResult writeFile(JexAbstractFile* file, const JexDeliveryRecord& record, const uint8_t* payload,
                      uint32_t length, int32_t* payloadOffset);
  std::unique_ptr<JexDeliveryRecord> readFile(JexAbstractFile* file, uint32_t version, JexResult* result);
  void loadFile(JexAbstractFile* child);
  std::vector<std::unique_ptr<JexDeliveryRecord>>::iterator find(void* token);
  void drop(std::vector<std::unique_ptr<JexDeliveryRecord>>::iterator at, const char* why, uint32_t detail);
  void retryLater(JexDeliveryRecord* record);
  void rewriteTries(const JexDeliveryRecord& record);

  JexTransport* m_transport;
  JexString m_directoryPath;
  std::unique_ptr<JexAbstractFile> m_directory;
  JexSecurityUtils* m_security;
  JexBlob m_storeKey;
  std::vector<std::unique_ptr<JexDeliveryRecord>> m_records;
  bool m_initialized = false;
};

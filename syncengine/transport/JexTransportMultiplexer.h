#pragma once
// The one implementation of the relay link: writes packets to the link's
// output stream, cuts the input stream into packets and dispatches them to
// content handlers, keeps a delivery record for every sent packet whose
// outcome someone observes and a pending record for every received packet
// that still owes an acknowledgement or a response. Streams, settings,
// handlers and observers are not owned. Single-threaded (the engine loop).

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "JexTransport.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportSettings.h"

class JexOutputStream;

struct JexTransportDeliveryInfo {
  JexTransportDeliveryObserver* observer;
  void* token;
  JexTransportAddress destination;
  uint16_t contentId;  // 0 for a ping, 0xFFFF for a status
  bool isRequest;
  uint8_t instance;
  bool acknowledged;
  uint32_t sentTime;
  bool isStatus;
  // The observer was made for this send alone (freed when it is dropped).
  bool oneShot = false;
  // The request time-out for an acknowledged request, else the delivery one.
  bool hasTimedOut(uint32_t deliveryTimeout, uint32_t requestTimeout) const;
  // Halves the time left.
  void timeOutSooner(uint32_t deliveryTimeout, uint32_t requestTimeout);
};

struct JexTransportPendingPacketInfo {
  JexTransportAddress source;
  uint16_t packetId;
  bool isRequest;
  bool ackRequested;
  uint8_t instance;
  uint32_t lastPartialAckTime;
  uint32_t receivedTime;
  uint16_t contentId;
  bool hasTimedOut(uint32_t lifetime, uint32_t deliveryTimeout) const;
};

class JexTransportMultiplexer : public JexTransport {
 public:
  JexTransportMultiplexer(JexOutputStream* output, JexInputStream* input, JexTransportSettings* settings);
  ~JexTransportMultiplexer() override;
  JexTransportMultiplexer(const JexTransportMultiplexer&) = delete;
  JexTransportMultiplexer& operator=(const JexTransportMultiplexer&) = delete;

  JexTransportContentHandler* setContentHandler(uint8_t instance, const JexTransportAddress* address,
                                                uint16_t contentId, JexTransportContentHandler* handler) override;
  JexTransportContentHandler* setDefaultContentHandler(uint8_t instance, const JexTransportAddress* address,
                                                       JexTransportContentHandler* handler) override;
  JexTransportContentHandler* setContentHandler(uint8_t instance, uint16_t contentId,
                                                JexTransportContentHandler* handler) override;
  JexTransportContentHandler* setDefaultContentHandler(JexTransportContentHandler* handler) override;
  // Drops every registration of the handler (a handler leaving for good).
  void removeContentHandler(JexTransportContentHandler* handler);
  JexResult sendLinkKeepalive() override;
  JexResult sendPing(uint8_t instance, JexTransportAddress* destination, JexTransportDeliveryObserver* observer,
                     void* token, bool recordRoute, bool trigger, bool urgentTrigger, bool relayResponds) override;
  JexResult sendData(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId, uint16_t commandId,
                     JexSerializable* object, JexTransportDeliveryObserver* observer, void* token, bool ordered,
                     bool withoutEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                     JexEndpointInfo* endpoint) override;
  JexResult sendRequest(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                        uint16_t commandId, JexSerializable* object, JexTransportDeliveryObserver* observer,
                        void* token, bool withoutEncryption, uint8_t priority, bool trigger,
                        JexEndpointInfo* endpoint) override;
  JexResult sendResponse(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                         uint16_t commandId, JexSerializable* object, void* requestToken, bool withoutEncryption,
                         uint8_t priority, bool trigger, JexEndpointInfo* endpoint) override;
  JexResult acknowledge(uint8_t instance, const JexTransportAddress* address, void* token, bool positive,
                        uint8_t nackReason) override;
  JexResult sendStatus(uint8_t instance, const JexTransportAddress* destination, JexTransportDeliveryObserver* observer,
                       void* token, bool packetList, bool dataAvailable, bool paused) override;
  void abandonDeliveries(JexTransportDeliveryObserver* observer) override;
  void nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId) override;
  void timeoutDeliveries(JexTransportDeliveryObserver* observer) override;
  virtual bool receivedPacketExists(void* token) const;

  // 0 when a packet or keep-alive was consumed, "Nothing to do" when more
  // bytes are needed, a failure otherwise (the owner drops the link).
  JexResult processInput(bool bufferFull);
  // The link's streams (null: no link; sends then fail with "Invalid
  // state"). The input state starts over.
  void setStreams(JexOutputStream* output, JexInputStream* input) {
    m_output = output;
    m_input = input;
    resetInput();
  }
  void processTimeouts();
  void resetInput();
  bool hasPendingData() const { return !m_deliveries.empty() || !m_pending.empty(); }
  bool hasPendingDeliveries() const { return !m_deliveries.empty(); }
  // A sent packet has waited overdueMs or more for its acknowledgement or
  // answer, and no whole packet came from the link since it was sent.
  bool awaitsAnswerSince(uint32_t overdueMs) const;
  // The whole packets and keep-alives that came from the link, counted.
  uint64_t getPacketsRead() const { return m_packetsRead; }
  // Deliveries that processTimeouts has ended as timed out, counted.
  uint32_t getTimedOutDeliveries() const { return m_timedOutDeliveries; }
  JexTransportTrafficObserver* setTrafficObserver(JexTransportTrafficObserver* observer);
  JexTransportStatusProvider* setStatusProvider(JexTransportStatusProvider* provider);
  // -1 allows every command of the content.
  void allowUnencryptedContent(uint16_t contentId, int32_t commandId);
  void setPayloadProcessingAllowed(bool allowed) { m_payloadProcessingAllowed = allowed; }
  // The largest packet taken whole (0: no bound); a larger one is skipped
  // and refused with NACK 0x16.
  void setMaxPacketSize(uint32_t bytes) { m_maxPacketSize = bytes; }

  uint32_t m_deliveryTimeout = 0;
  uint32_t m_requestTimeout = 0;
  uint32_t m_keepaliveTimeout = 0;
  uint32_t m_partialAckInterval = 0;
  uint32_t m_receivedPacketLifetime = 0;
  bool m_keepaliveTimeoutArmed = false;

 private:
  using HandlerTable = std::map<uint32_t, JexTransportContentHandler*>;

  JexResult doSend(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId, uint16_t commandId,
                   uint16_t packetId, JexSerializable* object, JexTransportDeliveryObserver* observer, void* token,
                   bool withoutEncryption, uint8_t priority, uint16_t flags, JexEndpointInfo* endpoint);
  JexResult sendNack(uint8_t instance, const JexTransportAddress& destination, uint16_t packetId, uint8_t reason);
  JexResult sendShortPacket(uint8_t opcode, uint8_t instance, const JexTransportAddress& destination,
                            uint16_t packetId, uint16_t flags);
  JexResult sendFullStatus(uint8_t instance, const JexTransportAddress& destination,
                           JexTransportDeliveryObserver* observer, void* token, bool packetList, bool dataAvailable,
                           bool paused, bool response, uint16_t packetId);
  JexResult writePacket(const JexTransportPacketHeader& header, const uint8_t* body, uint32_t count);
  void storeDelivery(uint16_t packetId, const JexTransportDeliveryInfo& info);
  // A send that failed: its record goes, and an observer made for it alone.
  void dropDelivery(uint16_t packetId, JexTransportDeliveryObserver* observer);
  // Frees an observer made for one send that will never report.
  static void releaseUnreported(JexTransportDeliveryObserver* observer);
  JexTransportAddress localAddress(uint8_t instance);

  // processInput's work.
  JexResult readInput(bool bufferFull);
  JexResult processPacket(JexInputStream* body);
  JexResult processData(JexInputStream* body);
  JexResult processPayload(uint16_t packetId, uint16_t flags, JexInputStream* body);
  JexResult processAck(JexInputStream* body, bool partial);
  JexResult processNack(JexInputStream* body);
  JexResult processPing(JexInputStream* body);
  JexResult processStatus(JexInputStream* body);
  JexTransportContentHandler* findHandler(uint8_t instance, const JexTransportAddress& source, uint16_t contentId);
  bool unencryptedAllowed(uint16_t contentId, uint16_t commandId) const;
  JexTransportPendingPacketInfo* makePending(uint16_t packetId, bool isRequest, bool ackRequested, uint16_t contentId);

  JexOutputStream* m_output;
  JexInputStream* m_input;
  JexTransportSettings* m_settings;
  bool m_inputBusy = false;
  bool m_magicReceived = false;
  std::unique_ptr<JexTransportPacketHeader> m_header;
  uint32_t m_keepaliveSentTime = 0;
  // When a whole packet or keep-alive last came from the link (0: never).
  uint32_t m_lastInputTime = 0;
  uint64_t m_packetsRead = 0;
  uint32_t m_timedOutDeliveries = 0;
  uint32_t m_maxPacketSize = 0;
  uint16_t m_skippedPacketId = 0;
  uint32_t m_skippedBytes = 0;
  bool m_skipStarted = false;
  std::map<uint16_t, JexTransportDeliveryInfo> m_deliveries;
  std::set<JexTransportPendingPacketInfo*> m_pending;
  // host id -> NOC word -> handler key -> handler
  std::map<uint32_t, std::map<uint32_t, HandlerTable>> m_handlersByAddress;
  HandlerTable m_handlersByContent;
  JexTransportContentHandler* m_defaultHandler = nullptr;
  JexTransportTrafficObserver* m_trafficObserver = nullptr;
  JexTransportStatusProvider* m_statusProvider = nullptr;
  std::map<uint16_t, std::vector<int32_t>> m_unencryptedContent;
  bool m_payloadProcessingAllowed = true;
};

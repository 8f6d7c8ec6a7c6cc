#pragma once
// The engine's interface to the relay link and the callbacks around it:
// content handlers receive data, requests and responses; a delivery
// observer learns one outcome per sent packet; the traffic observer sees
// every packet; the status provider answers a peer's status request.

#include "JexInputStream.h"
#include "JexSerializable.h"
#include "JexTransportAddress.h"

class JexEndpointInfo;
class JexTransportPacketHeader;

class JexTransportContentHandler {
 public:
  virtual ~JexTransportContentHandler() {}
  // token: the received-packet record to acknowledge, or null when the
  // sender asked for no acknowledgement. The body is valid during the call.
  virtual JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                 uint16_t commandId, JexInputStream* body) = 0;
  // token: to be passed back to sendResponse.
  virtual JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                    uint16_t commandId, JexInputStream* body) = 0;
  // token: the one given to sendRequest.
  virtual JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                     uint16_t commandId, JexInputStream* body) = 0;
};

class JexTransportDeliveryObserver {
 public:
  virtual ~JexTransportDeliveryObserver() {}
  virtual void sendSucceeded(const JexTransportAddress* peer, void* token) = 0;
  virtual void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) = 0;
  virtual void sendTimedOut(const JexTransportAddress* peer, void* token) = 0;
  // True for an observer made for one send that frees itself when it
  // reports. A transport that drops such a send without reporting (the
  // send fails at once, or the transport goes while the send is still
  // unsettled) frees the observer; any other observer is its owner's.
  virtual bool freesItselfOnReport() const { return false; }
};

class JexTransportTrafficObserver {
 public:
  virtual ~JexTransportTrafficObserver() {}
  virtual void dataReceived(const JexTransportPacketHeader* header, uint16_t packetId, uint8_t nackReason,
                            uint16_t flags, uint16_t contentId, uint16_t commandId) = 0;
  virtual void dataSent(const JexTransportPacketHeader* header, uint16_t packetId, uint16_t flags, uint16_t contentId,
                        uint16_t commandId) = 0;
  virtual void statusReceived(const JexTransportPacketHeader* header, bool dataAvailable, bool paused) = 0;
  virtual void keepaliveSendSucceeded(bool succeeded) = 0;
};

class JexTransportStatusProvider {
 public:
  virtual ~JexTransportStatusProvider() {}
  virtual bool isPaused(uint8_t instance, const JexTransportAddress* peer) = 0;
  virtual bool isDataAvailable(uint8_t instance, const JexTransportAddress* peer) = 0;
};

class JexTransport {
 public:
  virtual ~JexTransport() {}
  // Each registration returns the handler it replaces; null removes.
  virtual JexTransportContentHandler* setContentHandler(uint8_t instance, const JexTransportAddress* address,
                                                        uint16_t contentId, JexTransportContentHandler* handler) = 0;
  virtual JexTransportContentHandler* setDefaultContentHandler(uint8_t instance, const JexTransportAddress* address,
                                                               JexTransportContentHandler* handler) = 0;
  virtual JexTransportContentHandler* setContentHandler(uint8_t instance, uint16_t contentId,
                                                        JexTransportContentHandler* handler) = 0;
  virtual JexTransportContentHandler* setDefaultContentHandler(JexTransportContentHandler* handler) = 0;
  virtual JexResult sendLinkKeepalive() = 0;
  virtual JexResult sendPing(uint8_t instance, JexTransportAddress* destination, JexTransportDeliveryObserver* observer,
                             void* token, bool recordRoute, bool trigger, bool urgentTrigger, bool relayResponds) = 0;
  virtual JexResult sendData(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                             uint16_t commandId, JexSerializable* object, JexTransportDeliveryObserver* observer,
                             void* token, bool ordered, bool withoutEncryption, uint8_t priority, bool trigger,
                             bool urgentTrigger, JexEndpointInfo* endpoint) = 0;
  virtual JexResult sendRequest(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                                uint16_t commandId, JexSerializable* object, JexTransportDeliveryObserver* observer,
                                void* token, bool withoutEncryption, uint8_t priority, bool trigger,
                                JexEndpointInfo* endpoint) = 0;
  virtual JexResult sendResponse(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                                 uint16_t commandId, JexSerializable* object, void* requestToken,
                                 bool withoutEncryption, uint8_t priority, bool trigger, JexEndpointInfo* endpoint) = 0;
  virtual JexResult acknowledge(uint8_t instance, const JexTransportAddress* address, void* token, bool positive,
                                uint8_t nackReason) = 0;
  virtual JexResult sendStatus(uint8_t instance, const JexTransportAddress* destination,
                               JexTransportDeliveryObserver* observer, void* token, bool packetList,
                               bool dataAvailable, bool paused) = 0;
  virtual void abandonDeliveries(JexTransportDeliveryObserver* observer) = 0;
  virtual void nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId) = 0;
  virtual void timeoutDeliveries(JexTransportDeliveryObserver* observer) = 0;
};

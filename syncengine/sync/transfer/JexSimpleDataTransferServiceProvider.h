#pragma once
// The relay-transport content handler of data-transfer messages (transport
// content id 254) and owner of one simple data-transfer service per
// data-transfer content id, created on first demand. Requests go to the
// service named in the message, which answers the peer; responses settle
// the service's pending requests. Requests are served only when they come
// from the provider's peer (for the provider without a peer, instance 0,
// from the relay's own address); anything else is negatively acknowledged.

#include <cstdint>
#include <map>

#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexSimpleDataTransferService;
class JexSimpleDataTransferServiceImpl;

class JexSimpleDataTransferServiceProvider : public JexTransportContentHandler {
 public:
  explicit JexSimpleDataTransferServiceProvider(JexTransport* transport);
  JexSimpleDataTransferServiceProvider(JexTransport* transport, uint8_t instance, const JexTransportAddress& peer);
  ~JexSimpleDataTransferServiceProvider() override;
  JexSimpleDataTransferServiceProvider(const JexSimpleDataTransferServiceProvider&) = delete;
  JexSimpleDataTransferServiceProvider& operator=(const JexSimpleDataTransferServiceProvider&) = delete;

  JexSimpleDataTransferService* getSimpleDataTransferService(uint16_t contentId, uint8_t instance,
                                                             const JexTransportAddress& peer);
  JexSimpleDataTransferService* getSimpleDataTransferService(uint16_t contentId);
  void updateCompletePeerAddress(const JexTransportAddress& peer);
  const JexTransportAddress& getPeerAddress() const { return m_peer; }
  uint8_t getInstance() const { return m_instance; }
  // The relay's own address, the only source the provider without a peer serves.
  void setRelayAddress(const JexTransportAddress& relay);

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

 private:
  void nack(const JexTransportPacketHeader* header, void* token);
  bool fromPeer(const JexTransportPacketHeader* header) const;
  JexSimpleDataTransferServiceImpl* serviceOf(uint16_t contentId) const;

  JexTransport* m_transport;
  uint8_t m_instance;
  JexTransportAddress m_peer;
  bool m_hasPeer;
  JexTransportAddress m_relay;
  bool m_hasRelay = false;
  std::map<uint16_t, JexSimpleDataTransferServiceImpl*> m_services;
};

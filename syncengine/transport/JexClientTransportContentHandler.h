#pragma once
// The multiplexer's default content handler: a packet whose content id has
// no handler of its own goes to the active service of the addressed account
// that serves that content, or is refused at once (NACK 16, 18 or 24, or a
// positive acknowledgement for a data-available notification) so that the
// relay never waits for an acknowledgement no service will give. Owned by
// the transport manager; main thread only; logs to "qxapi".

#include "JexTransport.h"

class JexClientTransportManager;

typedef uint8_t JexReceivedDataStyle;
constexpr JexReceivedDataStyle JEX_RECEIVED_DATA = 0;
constexpr JexReceivedDataStyle JEX_RECEIVED_REQUEST = 1;
constexpr JexReceivedDataStyle JEX_RECEIVED_RESPONSE = 2;

class JexClientTransportContentHandler : public JexTransportContentHandler {
 public:
  explicit JexClientTransportContentHandler(JexClientTransportManager* manager) : m_manager(manager) {}
  // Leaves every registration with the manager's multiplexer.
  ~JexClientTransportContentHandler() override;
  JexClientTransportContentHandler(const JexClientTransportContentHandler&) = delete;
  JexClientTransportContentHandler& operator=(const JexClientTransportContentHandler&) = delete;

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

  // Hands the packet on; always 0 (the packet has been answered or is
  // with its service).
  JexResult processData(JexReceivedDataStyle style, void* token, const JexTransportPacketHeader* header,
                        uint16_t contentId, uint16_t commandId, JexInputStream* body);
  // The service's handler, or null after answering the relay.
  JexTransportContentHandler* getProcContentHandlerForProcessing(void* token, const JexTransportPacketHeader* header,
                                                                 uint16_t contentId, uint16_t commandId,
                                                                 JexReceivedDataStyle style);

 private:
  void nack(void* token, const JexTransportPacketHeader* header, bool positive, uint8_t reason);

  JexClientTransportManager* m_manager;
};

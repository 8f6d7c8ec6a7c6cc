#include "JexSimpleDataTransferServiceProvider.h"

#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexSimpleDataTransferService.h"
#include "JexSimpleDataTransferServiceImpl.h"
#include "JexTransportPacketHeader.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("datatransfer"); }

constexpr uint8_t kNackReason = 255;
}  // namespace

JexSimpleDataTransferServiceProvider::JexSimpleDataTransferServiceProvider(JexTransport* transport)
    : m_transport(transport), m_instance(0), m_hasPeer(false) {}

JexSimpleDataTransferServiceProvider::JexSimpleDataTransferServiceProvider(JexTransport* transport, uint8_t instance,
                                                                           const JexTransportAddress& peer)
    : m_transport(transport), m_instance(instance), m_peer(peer), m_hasPeer(true) {}

JexSimpleDataTransferServiceProvider::~JexSimpleDataTransferServiceProvider() {
  for (auto& [id, service] : m_services) service->release();
  m_services.clear();
}

JexSimpleDataTransferService* JexSimpleDataTransferServiceProvider::getSimpleDataTransferService(
    uint16_t contentId, uint8_t instance, const JexTransportAddress& peer) {
  JexSimpleDataTransferServiceImpl*& service = m_services[contentId];
  if (!service) service = new JexSimpleDataTransferServiceImpl(contentId, m_transport, instance, peer);
  return service;
}

JexSimpleDataTransferService* JexSimpleDataTransferServiceProvider::getSimpleDataTransferService(uint16_t contentId) {
  return getSimpleDataTransferService(contentId, m_instance, m_peer);
}

void JexSimpleDataTransferServiceProvider::updateCompletePeerAddress(const JexTransportAddress& peer) {
  m_peer = peer;
  for (auto& [id, service] : m_services) service->updateCompletePeerAddress(peer);
}

void JexSimpleDataTransferServiceProvider::setRelayAddress(const JexTransportAddress& relay) {
  m_relay = relay;
  m_hasRelay = true;
}

JexSimpleDataTransferServiceImpl* JexSimpleDataTransferServiceProvider::serviceOf(uint16_t contentId) const {
  auto found = m_services.find(contentId);
  return found == m_services.end() ? nullptr : found->second;
}

void JexSimpleDataTransferServiceProvider::nack(const JexTransportPacketHeader* header, void* token) {
  m_transport->acknowledge(m_instance, header ? &header->m_source : nullptr, token, false, kNackReason);
}

bool JexSimpleDataTransferServiceProvider::fromPeer(const JexTransportPacketHeader* header) const {
  if (!header) return false;
  if (m_hasPeer) return header->m_source.equalsBase(&m_peer);
  return m_hasRelay && header->m_source.equalsBase(&m_relay);
}

JexResult JexSimpleDataTransferServiceProvider::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                             uint16_t, uint16_t, JexInputStream*) {
  nack(header, token);
  return JEX_E_UNSUPPORTED;
}

namespace {
// The message of a data-transfer packet and its service's content id.
JexResult readMessage(JexInputStream* body, JexIntArrayMap* message, uint16_t* contentId, const char* what) {
  JexResult r = JEX_S_OK;
  JexObject value = body ? JexObject::createFromStream(body, &r) : JexObject();
  if (JexFailed(r) || value.isNull() || value.getType() != JEX_TYPE_INT_MAP) {
    logger()->error("Failed to deserialize %s parameters, error: %s", what,
                    getJexErrorString(JexFailed(r) ? r : JEX_E_INVALID_DATA).c_str());
    return JEX_E_INVALID_DATA;
  }
  *message = JexIntArrayMap(value);
  *contentId = static_cast<uint16_t>(message->getShort(JEX_DT_CONTENT_ID, 0));
  if (*contentId == 0) {
    logger()->error("Failed to get content id from the data transfer %s", what);
    return JEX_E_INVALID_DATA;
  }
  return JEX_S_OK;
}
}  // namespace

JexResult JexSimpleDataTransferServiceProvider::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                                uint16_t, uint16_t commandId, JexInputStream* body) {
  if (!fromPeer(header)) {
    logger()->error("Refusing a data transfer request from a source other than the peer");
    nack(header, token);
    return JEX_E_INVALID_ADDRESS;
  }
  JexIntArrayMap message{JexObject()};
  uint16_t contentId = 0;
  JexResult r = readMessage(body, &message, &contentId, "request");
  if (JexFailed(r)) {
    nack(header, token);
    return r;
  }
  JexSimpleDataTransferServiceImpl* service = serviceOf(contentId);
  if (!service) {
    logger()->error("No data transfer handler exists for content id %d", contentId);
    nack(header, token);
    return JEX_E_UNSUPPORTED;
  }
  r = service->processRequest(header->m_source, header->m_destination.getInstanceId(), token, commandId, message);
  if (JexFailed(r)) nack(header, token);
  return r;
}

JexResult JexSimpleDataTransferServiceProvider::responseReceived(void* token, const JexTransportPacketHeader*,
                                                                 uint16_t, uint16_t commandId, JexInputStream* body) {
  JexIntArrayMap message{JexObject()};
  uint16_t contentId = 0;
  JexResult r = readMessage(body, &message, &contentId, "response");
  if (JexFailed(r)) return r;
  JexSimpleDataTransferServiceImpl* service = serviceOf(contentId);
  if (!service) {
    logger()->error("No data transfer handler exists for content id %d", contentId);
    return JEX_E_UNSUPPORTED;
  }
  return service->processResponse(token, commandId, message);
}

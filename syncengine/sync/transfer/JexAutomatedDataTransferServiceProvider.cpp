#include "JexAutomatedDataTransferServiceProvider.h"

#include "JexAutomatedDataTransferServiceImpl.h"
#include "JexSimpleDataTransferServiceProvider.h"

JexAutomatedDataTransferServiceProvider::JexAutomatedDataTransferServiceProvider(
    JexSimpleDataTransferServiceProvider* simpleProvider, JexAutomatedDataTransferServiceTemporaryFileCreator* creator)
    : m_simpleProvider(simpleProvider), m_temporaryFileCreator(creator) {}

JexAutomatedDataTransferServiceProvider::~JexAutomatedDataTransferServiceProvider() = default;

JexAutomatedDataTransferService* JexAutomatedDataTransferServiceProvider::create(uint16_t contentId,
                                                                                 const uint8_t* instance,
                                                                                 const JexTransportAddress* peer) {
  auto found = m_services.find(contentId);
  if (found != m_services.end()) return found->second.get();
  JexSimpleDataTransferService* simple = instance && peer
                                             ? m_simpleProvider->getSimpleDataTransferService(contentId, *instance, *peer)
                                             : m_simpleProvider->getSimpleDataTransferService(contentId);
  if (!simple) return nullptr;
  auto service = std::make_unique<JexAutomatedDataTransferServiceImpl>(
      this, contentId, simple, JexAutomatedDataTransferServiceImpl::kChunkSize,
      JexAutomatedDataTransferServiceImpl::kWindow);
  if (JexFailed(service->initialize(m_temporaryFileCreator))) return nullptr;
  service->setRetryTimer(m_retryTimer);
  JexAutomatedDataTransferServiceImpl* raw = service.get();
  m_services[contentId] = std::move(service);
  return raw;
}

JexAutomatedDataTransferService* JexAutomatedDataTransferServiceProvider::getAutomatedDataTransferService(
    uint16_t contentId, uint8_t instance, const JexTransportAddress* peer) {
  return create(contentId, &instance, peer);
}

JexAutomatedDataTransferService* JexAutomatedDataTransferServiceProvider::getAutomatedDataTransferService(
    uint16_t contentId) {
  return create(contentId, nullptr, nullptr);
}

void JexAutomatedDataTransferServiceProvider::setConnectionAvailable(bool available) {
  if (available == m_connectionAvailable) return;
  m_connectionAvailable = available;
  for (auto& [id, service] : m_services) service->setConnectionAvailable(available);
}

void JexAutomatedDataTransferServiceProvider::setEndpointAvailable(bool available) {
  if (available == m_endpointAvailable) return;
  m_endpointAvailable = available;
  for (auto& [id, service] : m_services) service->setEndpointAvailable(available);
}

void JexAutomatedDataTransferServiceProvider::setRetryTimer(JexTimer* timer) {
  m_retryTimer = timer;
  for (auto& [id, service] : m_services) service->setRetryTimer(timer);
}

JexAutomatedDataTransferService* JexAutomatedDataTransferServiceProvider::findAutomatedDataTransferService(
    uint16_t contentId) const {
  auto found = m_services.find(contentId);
  return found == m_services.end() ? nullptr : found->second.get();
}

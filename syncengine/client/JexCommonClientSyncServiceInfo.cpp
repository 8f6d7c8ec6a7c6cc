// The common-client service info.

#include "JexCommonClientSyncServiceInfo.h"

#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientTransportManager.h"
#include "JexContact.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexMemoryStreams.h"
#include "JexSyncItemIdentifier.h"
#include "JexTransportMultiplexer.h"
#include "JexVoicemail.h"

namespace {
constexpr uint16_t kFolderData = 1;
constexpr uint16_t kItemData = 101;
constexpr unsigned long kSyncMapCacheSize = 768;

JexLogger* infoLog() { return JexLogger::getLogger("qxapi.svcInfo"); }
}  // namespace

JexCommonClientSyncServiceInfo::JexCommonClientSyncServiceInfo(JexClientSyncDataStore* store, uint16_t contentId,
                                                               JexClientContext* context)
    : m_contentId(contentId), m_store(store), m_context(context) {}

JexTransport* JexCommonClientSyncServiceInfo::getTransport() {
  JexClientTransportManager* manager = m_context ? m_context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

uint8_t JexCommonClientSyncServiceInfo::getLocalInstanceId() {
  JexClientSyncService* service = getSyncService();
  return service && service->getAccount() ? service->getAccount()->getAccountId() : 0;
}

const JexTransportAddress* JexCommonClientSyncServiceInfo::getDestinationAddress() const {
  JexClientSyncService* service = getSyncService();
  return service && service->getAccount() ? service->getAccount()->getEndpointAddress() : nullptr;
}

JexTransportDeliveryObserver* JexCommonClientSyncServiceInfo::getTransportDeliveryObserver() {
  // The content handler asks this for the observer of its sends and falls
  // back to itself: only the derived service's own observer may answer.
  JexClientSyncService* service = getSyncService();
  return service ? service->getTransportDeliveryObserver() : nullptr;
}

JexSyncItemIdentifier* JexCommonClientSyncServiceInfo::createPlatformIdFromStream(uint16_t dataType, JexInputStream* in,
                                                                                  JexResult*) {
  if (!m_store || (dataType != kFolderData && dataType != kItemData)) return nullptr;
  JexSyncItemIdentifier* id =
      dataType == kFolderData ? m_store->createFolderIdentifier() : m_store->createItemIdentifier();
  if (id && in) id->deserialize(in);
  return id;
}

JexSyncItemChangeKey* JexCommonClientSyncServiceInfo::createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* bytes,
                                                                                        unsigned long length,
                                                                                        JexResult*) {
  JexSyncItemChangeKey* key = m_store ? m_store->createItemChangeKey() : nullptr;
  if (key && bytes) {
    JexMemoryBufferInputStream in(bytes, static_cast<uint32_t>(length));
    key->deserialize(&in);
  }
  return key;
}

void JexCommonClientSyncServiceInfo::getSyncMapAttributes(bool* inMemory, unsigned long* cacheSize, bool*) {
  if (inMemory) *inMemory = true;
  if (cacheSize) *cacheSize = kSyncMapCacheSize;
}

bool JexCommonClientSyncServiceInfo::isObjectValid(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == kFolderData) return JexFolder(data).isValidObject();
  switch (m_contentId) {
    case 256:
      return JexMail(data).isValidObject();
    case 257:
      return JexAppointment(data).isValidObject();
    case 258:
      return JexContact(data).isValidObject();
    case 281:
      return JexVoicemail(data).isValidObject();
    default:
      if (JexLogger* log = infoLog()) log->warning("isObjectValid - unknown content id: %d", m_contentId);
      return true;
  }
}

JexString JexCommonClientSyncServiceInfo::toShortString(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == kFolderData) return JexFolder(data).toShortString();
  switch (m_contentId) {
    case 256:
      return JexMail(data).toShortString(8, 1);
    case 257:
      return JexAppointment(data).toShortString(8, 1);
    case 258:
      return JexContact(data).toShortString();
    case 281:
      return data.toShortString();
    default:
      if (JexLogger* log = infoLog()) log->warning("toShortString - unknown content id: %d", m_contentId);
      return JexString(JexObject());
  }
}

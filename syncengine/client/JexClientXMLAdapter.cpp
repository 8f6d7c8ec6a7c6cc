// The XML adapter base: a client observer that registers for its accounts'
// and services on the context's XML RPC server when there is one (the
// handset's context makes none), and keeps the sync database and transfer
// hook-ups.

#include "JexClientXMLAdapter.h"

#include <charconv>
#include <string>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexSyncItemIdentifier.h"
#include "JexXMLAsyncDeviceServer.h"

namespace {
JexLogger* adapterLog() { return JexLogger::getLogger("XMLAdapter"); }

void warnNullService(const char* operation) {
  if (JexLogger* log = adapterLog()) log->warning("JexClientXMLAdapter::%s(): NULL service ptr", operation);
}

// Eight hexadecimal digits read big-endian; false for any other text.
bool readHexNumber(const JexString& text, uint32_t* value) {
  if (text.getLength() != 8) return false;
  std::string digits;
  for (uint32_t i = 0; i < 8; ++i) {
    const char16_t c = text.c_str()[i];
    if (c > 0x7F) return false;
    digits.push_back(static_cast<char>(c));
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + 8, *value, 16);
  return error == std::errc() && end == digits.data() + 8;
}

// A new identifier filled from its string form; null when the text does
// not read as one.
JexSyncItemIdentifier* filledFrom(JexSyncItemIdentifier* id, const JexString& text) {
  if (id && JexFailed(id->deserializeFromString(text))) {
    id->release();
    return nullptr;
  }
  return id;
}
}  // namespace

JexClientXMLAdapter::JexClientXMLAdapter(JexClientContext* context) : m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

JexResult JexClientXMLAdapter::requestReceived(uint8_t, uint16_t, uint32_t, JexXMLPendingRequestState*,
                                               const JexXMLElement&) {
  JexLock lock(m_context ? m_context->getGlobalLockPtr() : nullptr);
  // The base answers nothing; a subclass does.
  return JEX_E_FAILED;
}

void JexClientXMLAdapter::registerOnServer(uint8_t instance, uint16_t content, bool add) {
  auto* server = dynamic_cast<JexXMLAsyncDeviceServer*>(m_context ? m_context->getAsyncServer() : nullptr);
  if (!server) return;
  if (add) server->registerRPCHandler(instance, content, this);
  else server->unregisterRPCHandler(instance, content);
}

void JexClientXMLAdapter::registerAccountAsyncHandlers(JexClientAccount* account) {
  if (account) registerOnServer(account->getAccountId(), 0, true);
}

void JexClientXMLAdapter::unregisterAccountAsyncHandlers(JexClientAccount* account) {
  if (account) registerOnServer(account->getAccountId(), 0, false);
}

void JexClientXMLAdapter::registerServiceHandlers(JexClientService* service) {
  if (!service) {
    warnNullService("registerServiceHandlers");
    return;
  }
  if (JexClientAccount* account = service->getAccount()) registerOnServer(account->getAccountId(), service->getServiceId(), true);
}

void JexClientXMLAdapter::unregisterServiceHandlers(JexClientService* service) {
  if (!service) {
    warnNullService("unregisterServiceHandlers");
    return;
  }
  if (JexClientAccount* account = service->getAccount())
    registerOnServer(account->getAccountId(), service->getServiceId(), false);
}

JexAutomatedDataTransferService* JexClientXMLAdapter::transferServiceOf(JexClientSyncService* service) const {
  JexClientAccount* account = service->getAccount();
  return account ? account->getAutomatedDataTransferService(service->getServiceId()) : nullptr;
}

void JexClientXMLAdapter::registerSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    warnNullService("registerSyncServiceHandlers");
    return;
  }
  registerServiceHandlers(service);
  if (JexClientSyncDataStore* store = service->getDataStore()) registerWithDatabase(store->getDatabase());
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) transfers->addReceptionObserver(this);
}

void JexClientXMLAdapter::unregisterSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    warnNullService("unregisterSyncServiceHandlers");
    return;
  }
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) {
    transfers->removeReceptionObserver(this);
  } else if (JexLogger* log = adapterLog()) {
    log->warning("JexClientXMLAdapter::unregisterSyncServiceHandlers(): sync service without ADTS. CID=%d",
                 static_cast<int>(service->getServiceId()));
  }
  if (JexClientSyncDataStore* store = service->getDataStore()) unregisterWithDatabase(store->getDatabase());
  unregisterServiceHandlers(service);
}

JexString JexClientXMLAdapter::syncIdToString(JexSyncItemIdentifier* id) {
  return id ? id->serializeToString() : JexString();
}

JexSyncItemIdentifier* JexClientXMLAdapter::stringToSyncId(JexClientSyncService* service, const JexString& text,
                                                           uint16_t type) {
  JexClientSyncDataStore* store = service ? service->getDataStore() : nullptr;
  if (text.isEmpty() || !store) return nullptr;
  if (type == JEX_SYNC_DATA_TYPE_ITEM) return filledFrom(store->createItemIdentifier(), text);
  if (type != JEX_SYNC_DATA_TYPE_FOLDER) return nullptr;
  uint32_t number = 0;
  if (readHexNumber(text, &number) && number < 257) {
    JexSyncFolderIdentifier* folder = nullptr;
    if (JexFailed(store->getSpecialFolderIdentifier(static_cast<long>(number), &folder))) return nullptr;
    return folder;
  }
  return filledFrom(store->createFolderIdentifier(), text);
}

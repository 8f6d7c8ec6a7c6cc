// The account's data: its initialisation (complete once every active
// service has finished its first sync), the reload of all services' data,
// the cancelling of their file transfers and the removal of their data
// when a service or the account goes.

#include "JexClientAccount.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferService.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientTransportManager.h"
#include "JexDeviceAddressBook.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexSyncMap.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kNotificationAllDataInitialized = 17;
constexpr uint16_t kMail = 256;
constexpr uint16_t kCalendar = 257;
constexpr uint16_t kContacts = 258;
// The engine API's reload: a blocking task on the service.
constexpr uint32_t kTaskReload = 800;
// Setting 4 of the contacts mediator: hold the relay's updates back.
constexpr uint32_t kHoldServerUpdates = 4;
// Transport refusal for packets of an instance that no longer exists.
constexpr uint8_t kNackInvalidDestination = 18;

JexLogger* dataLog() { return JexLogger::getLogger("qxapi"); }

bool pendingRefresh(JexClientService* service) {
  return service->getClientServiceType() == 1 && static_cast<JexClientSyncService*>(service)->isPendingRefreshData();
}
}  // namespace

bool JexClientAccount::isAllDataIntializationComplete() const {
  for (const auto& [id, service] : m_services)
    if (!service->hasCompletedDataInitialization()) return false;
  return true;
}

void JexClientAccount::notifyCompletedDataInitialization() {
  if (!isAllDataIntializationComplete()) return;
  notifyClients(kNotificationAllDataInitialized, JexShort(m_id));
  if (m_onlineState != JEX_ONLINE_PUSH_WINDOW) pingEndpoint(true);
}

void JexClientAccount::restartDataInitialization() {
  for (const auto& [id, service] : m_services) service->restartDataInitialization();
}

bool JexClientAccount::isAcceptingRequests() const {
  if (!isAllDataIntializationComplete()) return true;
  return m_onlineState != JEX_ONLINE_OFFLINE && m_onlineState != JEX_ONLINE_PAUSED &&
         m_onlineState != JEX_ONLINE_WAITING_FOR_SILENCE;
}

JexResult JexClientAccount::refreshAllData() {
  JexLogger* log = dataLog();
  if (log) log->info("refreshAllData called, cancelling all uploads");
  cancelAllUploads();
  if (log) log->info("refreshAllData called, cancelling all downloads");
  cancelAllDownloads();
  if (log) log->info("starting to refresh the services");
  if (JexClientService* mail = getActiveServiceById(kMail)) {
    if (!pendingRefresh(mail)) {
      if (log) log->info("Reloading Mail");
      mail->startLocalBlockingTask(kTaskReload, JexObject());
    } else if (log) {
      log->info("Skip reloading mail since previous reload is pending");
    }
  }
  if (JexClientService* calendar = getActiveServiceById(kCalendar)) {
    if (!pendingRefresh(calendar)) {
      if (log) log->info("Reloading Calendar");
      calendar->startLocalBlockingTask(kTaskReload, JexObject());
    }
  }
  JexClientService* contacts = getActiveServiceById(kContacts);
  if (!contacts) return JEX_S_OK;
  if (pendingRefresh(contacts)) {
    if (log) log->info("Skip reloading contacts since previous reload is pending");
    return JEX_S_OK;
  }
  JexSettingsMediator* mediator = getSettingsMediator(kContacts);
  if (!mediator) return JEX_S_OK;
  if (contacts->getTaskByType(JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, JEX_TASK_STATE_NEW)) return JEX_E_BUSY;
  JexResult r = mediator->setValue(0, kHoldServerUpdates, JexBoolean(true), false, false, false);
  if (JexSucceeded(r)) r = mediator->commit();
  if (JexFailed(r)) return r;
  if (log) log->info("Reloading Contacts");
  contacts->startLocalBlockingTask(kTaskReload, JexObject());
  return JEX_S_OK;
}

void JexClientAccount::cancelAllDownloads() {
  for (const auto& [id, service] : m_services)
    if (JexAutomatedDataTransferService* transfers = getAutomatedDataTransferService(id))
      transfers->cancelAllDownloads();
}

void JexClientAccount::cancelAllUploads() {
  ++m_uploadCancellations;
  for (const auto& [id, service] : m_services)
    if (JexAutomatedDataTransferService* transfers = getAutomatedDataTransferService(id))
      transfers->cancelAllUploads();
}

JexResult JexClientAccount::removeAllServices() {
  cancelAllUploads();
  cancelAllDownloads();
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  if (JexTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr)
    mux->nackReceivedPackets(m_id, kNackInvalidDestination, 0xFFFF);
  JexLogger* log = dataLog();
  while (!m_services.empty()) {
    auto first = m_services.begin();
    if (log) log->debug("removing data for service id %d", first->first);
    if (removePlatformServiceDataFiles(first->second.get(), true) == JEX_S_NOT_FINISHED) {
      if (log) log->debug("platform still has data to remove - rescheduling");
      return JEX_S_NOT_FINISHED;
    }
    if (JexClientConfig* config = m_context ? m_context->getConfig() : nullptr) config->deactivateService(m_id, first->first);
    JexClientService* service = first->second.release();
    m_services.erase(first);
    service->release(false);
  }
  return JEX_S_OK;
}

JexResult JexClientAccount::removeSyncServiceData(JexClientSyncService* service, bool resetData) {
  const uint16_t id = service->getServiceId();
  if (id == kContacts) {
    JexDeviceAddressBook* book = resetData && m_context ? m_context->getAddressBook(this) : nullptr;
    const JexResult removed = book ? book->removeAllData(m_id) : JEX_E_FAILED;
    if (removed == JEX_S_NOT_FINISHED) return removed;
    if (JexFailed(removed)) {
      const JexResult r = m_context ? m_context->startContactsResetTask(m_id, resetData, false) : JEX_E_INVALID_STATE;
      if (r != JEX_S_OK)
        if (JexLogger* log = dataLog()) log->warning("failed to start contacts reset task. Err=%d", r);
    }
  } else if (JexClientSyncDataStore* store = service->getDataStore(); store && (id == kMail || resetData)) {
    store->resetData();
  }
  JexSyncContentHandler* handler = service->getSyncContentHandler();
  if (JexSyncMap* map = handler ? handler->getSyncMap() : nullptr) map->resetAll(false);
  return JEX_S_OK;
}

JexResult JexClientAccount::removePlatformServiceDataFiles(JexClientService* service, bool resetData) {
  if (JexLogger* log = dataLog()) log->info("JexClientAccount::removePlatformServiceDataFiles. bResetData=%d", resetData);
  if (!service || !m_context) return JEX_E_INVALID_PARAMETER;
  if (service->getClientServiceType() == 1) {
    const JexResult r = removeSyncServiceData(static_cast<JexClientSyncService*>(service), resetData);
    if (r == JEX_S_NOT_FINISHED) return r;
  }
  const JexString path = m_context->getServiceDataFilePath(this, service->getServiceId(), JexString(u""));
  std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(path.c_str()));
  if (folder) folder->deleteFile(true);
  return JEX_S_OK;
}

JexResult JexClientAccount::removePlatformAccountDataFiles(JexClientAccount* account) {
  if (!account || !m_context) return JEX_S_OK;
  const JexString path = m_context->getAccountDataFilePath(account, JexString(u""));
  std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(path.c_str()));
  if (folder) folder->deleteFile(true);
  m_context->removePlatformAccountDataFiles(account);
  return JEX_S_OK;
}

#include "JexClientUpgradeHandler.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserverManager.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexDateTime.h"
#include "JexLogger.h"

namespace {
constexpr unsigned long kNocId = 15;
constexpr uint32_t kNotificationUpgradeInfo = 8;
constexpr uint8_t kPauseReasonUpgrade = 7;
constexpr int32_t kUpdateForced = 0;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }

bool isMap(const JexObject& value) { return value.getType() == JEX_TYPE_INT_MAP && JexIntArrayMap(value).getSize() > 0; }

JexCheckUpdateAvailabilityResponse responseOf(const JexObject& value) {
  return JexCheckUpdateAvailabilityResponse(value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value)
                                                                                : JexIntArrayMap(JexObject()));
}

// The update type, -1 (no update) for a missing response.
int32_t updateTypeOf(const JexCheckUpdateAvailabilityResponse& response) {
  return isMap(response) ? response.getUpdateType() : -1;
}

// A resource id's halves, as the log lines show them.
unsigned idHigh(const JexObject& id) {
  return id.getType() == JEX_TYPE_LONG ? static_cast<unsigned>(static_cast<uint64_t>(JexLong(id).getValue()) >> 32) : 0;
}
unsigned idLow(const JexObject& id) {
  return id.getType() == JEX_TYPE_LONG ? static_cast<unsigned>(JexLong(id).getValue() & 0xFFFFFFFFu) : 0;
}

// Newer by major, then build-high, then build-low: a running major above
// the latest one is never taken for an older client.
// 1 when the latest is newer, -1 when it is older, 0 when they are the same.
int compareToRunning(const JexIntArrayMap& latest, const JexUpgradeVersion& running) {
  const int32_t parts[3][2] = {{latest.getInt(0, 0), running.major},
                               {latest.getInt(1, 0), running.buildHigh},
                               {latest.getInt(2, 0), running.buildLow}};
  for (const auto& part : parts)
    if (part[0] != part[1]) return part[0] > part[1] ? 1 : -1;
  return 0;
}

bool isNewer(const JexIntArrayMap& latest, const JexUpgradeVersion& running) {
  return compareToRunning(latest, running) > 0;
}

bool isRegularFile(const JexString& path) {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  return file && file->exists() && !file->isDirectory();
}
}  // namespace

JexClientUpgradeHandler::JexClientUpgradeHandler(JexClientTransportManager* transportManager)
    : JexClientUpgradeContentHandler(transportManager ? transportManager->getMultiplexer() : nullptr,
                                     transportManager ? transportManager->getTransportSettings() : nullptr, kNocId,
                                     transportManager ? transportManager->getResourceDataTransferService() : nullptr),
      m_transportManager(transportManager) {}

JexClientContext* JexClientUpgradeHandler::context() const {
  return m_transportManager ? m_transportManager->getContext() : nullptr;
}

JexAutomatedDataTransferService* JexClientUpgradeHandler::resources() const {
  return m_transportManager ? m_transportManager->getResourceDataTransferService() : nullptr;
}

void JexClientUpgradeHandler::addConnectionRequirement() {
  if (JexClientConnectionManager* connection = context() ? context()->getConnectionManager() : nullptr)
    connection->addConnectionRequirement();
}

void JexClientUpgradeHandler::removeConnectionRequirement() {
  if (JexClientConnectionManager* connection = context() ? context()->getConnectionManager() : nullptr)
    connection->removeConnectionRequirement(false);
}

JexIntArrayMap JexClientUpgradeHandler::getCurUpgradeInfoMap() {
  JexClientConfig* config = context() ? context()->getConfig() : nullptr;
  const JexObject stored = config ? config->getValue(JEX_CFG_AVAILABLE_UPGRADES) : JexObject();
  if (stored.getType() == JEX_TYPE_INT_MAP && JexIntArrayMap(stored).getInt(JEX_UPGRADE_INFO_VERSION, 0) >= 1)
    return JexIntArrayMap(stored);
  JexIntArrayMap fresh(6);
  fresh.putInt(JEX_UPGRADE_INFO_VERSION, 1);
  if (config) config->setValue(JEX_CFG_AVAILABLE_UPGRADES, fresh);
  return fresh;
}

void JexClientUpgradeHandler::setCurUpgradeInfoMap(const JexIntArrayMap& map, bool notify) {
  JexClientContext* ctx = context();
  JexClientConfig* config = ctx ? ctx->getConfig() : nullptr;
  if (!config) return;
  config->setValue(JEX_CFG_AVAILABLE_UPGRADES, map);
  if (JexFailed(config->commit()))
    if (JexLogger* l = log()) l->warning("Failed to store the upgrade information");
  if (notify && ctx->getObserverManager()) ctx->getObserverManager()->handleClientNotification(kNotificationUpgradeInfo, map);
}

JexIntArrayMap JexClientUpgradeHandler::entry(int32_t key) {
  const JexObject value = getCurUpgradeInfoMap().get(key);
  return value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value) : JexIntArrayMap(JexObject());
}

void JexClientUpgradeHandler::putEntry(int32_t key, const JexObject& value, bool notify) {
  JexIntArrayMap map = getCurUpgradeInfoMap();
  map.put(key, value);
  setCurUpgradeInfoMap(map, notify);
}

void JexClientUpgradeHandler::updateLastAvailableUpgradeCheckTime() {
  putEntry(JEX_UPGRADE_INFO_LAST_CHECK_TIME, JexDateTime::now(true), false);
}

JexObject JexClientUpgradeHandler::getLastAvailableUpgradeCheckTime() {
  return getCurUpgradeInfoMap().get(JEX_UPGRADE_INFO_LAST_CHECK_TIME);
}

void JexClientUpgradeHandler::setAvailableUpgradeInfo(const JexCheckUpdateAvailabilityResponse& response) {
  if (!isMap(response)) return;
  putEntry(JEX_UPGRADE_INFO_AVAILABLE, JexIntArrayMap(response).deepClone(), true);
}

JexCheckUpdateAvailabilityResponse JexClientUpgradeHandler::getAvailableUpgradeResponse() {
  return responseOf(getCurUpgradeInfoMap().get(JEX_UPGRADE_INFO_AVAILABLE));
}

void JexClientUpgradeHandler::clearAvailableUpgradeInfo() { putEntry(JEX_UPGRADE_INFO_AVAILABLE, JexObject(), true); }

JexObject JexClientUpgradeHandler::getAvailableUpgradeResourceId() {
  const JexCheckUpdateAvailabilityResponse response = getAvailableUpgradeResponse();
  if (!isMap(response)) return JexObject();
  const JexObjectList resources = response.getUpdateResources();
  if (!resources.isNull() && resources.getSize() == 1) return resources.getAt(0);
  if (JexLogger* l = log()) l->error("Error retrieving upgrade resource id from available upgrade info");
  return JexObject();
}

void JexClientUpgradeHandler::setDownloadingInfo(const JexLong& id, const JexCheckUpdateAvailabilityResponse& response) {
  JexIntArrayMap downloading(3);
  downloading.put(JEX_UPGRADE_INFO_AVAILABLE, JexIntArrayMap(response).deepClone());
  downloading.put(JEX_UPGRADE_INFO_DOWNLOADING_ID, id);
  downloading.putInt(JEX_UPGRADE_BYTES_RECEIVED, 0);
  putEntry(JEX_UPGRADE_INFO_DOWNLOADING, downloading, true);
}

void JexClientUpgradeHandler::clearDownloadingInfo() { putEntry(JEX_UPGRADE_INFO_DOWNLOADING, JexObject(), true); }

JexObject JexClientUpgradeHandler::getDownloadingUpgradeResourceId() {
  const JexIntArrayMap downloading = entry(JEX_UPGRADE_INFO_DOWNLOADING);
  return downloading.isNull() ? JexObject() : downloading.get(JEX_UPGRADE_INFO_DOWNLOADING_ID);
}

JexCheckUpdateAvailabilityResponse JexClientUpgradeHandler::getDownloadingUpgradeResponse() {
  const JexIntArrayMap downloading = entry(JEX_UPGRADE_INFO_DOWNLOADING);
  return responseOf(downloading.isNull() ? JexObject() : downloading.get(JEX_UPGRADE_INFO_AVAILABLE));
}

void JexClientUpgradeHandler::setDownloadedUpgradeInfo(const JexCheckUpdateAvailabilityResponse& response,
                                                       const JexString& packageFile) {
  // A package recorded before is replaced: its file goes unless it is the
  // new one.
  const JexString previous = packageFileOf(entry(JEX_UPGRADE_INFO_DOWNLOADED));
  if (hasText(previous) && !previous.equals(packageFile)) deletePackageFile(previous);
  JexIntArrayMap downloaded(2);
  downloaded.put(JEX_UPGRADE_INFO_AVAILABLE, JexIntArrayMap(response).deepClone());
  downloaded.put(JEX_UPGRADE_INFO_FULL_NAME, packageFile);
  JexIntArrayMap map = getCurUpgradeInfoMap();
  map.put(JEX_UPGRADE_INFO_DOWNLOADED, downloaded);
  map.put(JEX_UPGRADE_INFO_AVAILABLE, JexObject());
  map.put(JEX_UPGRADE_INFO_DOWNLOADING, JexObject());
  setCurUpgradeInfoMap(map, true);
  if (m_installWhenDownloaded && context()) context()->installDownloadedUpgrade();
  if (updateTypeOf(response) == kUpdateForced) {
    if (JexClientConnectionManager* connection = context() ? context()->getConnectionManager() : nullptr)
      connection->disableConnectivity(kPauseReasonUpgrade, -1);
  } else {
    // A forced package it replaces held the client paused.
    clearUpgradePauseState();
  }
}

JexObject JexClientUpgradeHandler::getDownloadedUpgradeInfo() { return getCurUpgradeInfoMap().get(JEX_UPGRADE_INFO_DOWNLOADED); }

JexCheckUpdateAvailabilityResponse JexClientUpgradeHandler::getDownloadedUpgradeResponse() {
  const JexIntArrayMap downloaded = entry(JEX_UPGRADE_INFO_DOWNLOADED);
  return responseOf(downloaded.isNull() ? JexObject() : downloaded.get(JEX_UPGRADE_INFO_AVAILABLE));
}

JexString JexClientUpgradeHandler::packageFileOf(const JexIntArrayMap& downloaded) {
  return downloaded.isNull() ? JexString(JexObject()) : downloaded.getString(JEX_UPGRADE_INFO_FULL_NAME);
}

void JexClientUpgradeHandler::deletePackageFile(const JexString& name) {
  if (!hasText(name) || !isRegularFile(name)) return;
  JexLogger* l = log();
  if (l) l->info("Deleting old downloaded upgrade file: %ws", name.c_str());
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(name.c_str()));
  if (!file || !file->deleteFile(false))
    if (l)
      l->warning("clearDownloadedUpgradeInfo() - Error %d occured while deleting the package",
                 file ? static_cast<int>(file->getLastErrorCode()) : 0);
}

void JexClientUpgradeHandler::clearDownloadedUpgradeInfo() {
  deletePackageFile(packageFileOf(entry(JEX_UPGRADE_INFO_DOWNLOADED)));
  putEntry(JEX_UPGRADE_INFO_DOWNLOADED, JexObject(), false);
  clearUpgradePauseState();
}

void JexClientUpgradeHandler::clearUpgradePauseState() {
  JexClientContext* ctx = context();
  if (!ctx || !ctx->isPaused() || ctx->getPauseReason() != kPauseReasonUpgrade) return;
  ctx->setPaused(false, 1, -1);
  if (JexClientConnectionManager* connection = ctx->getConnectionManager()) {
    connection->updateReconnectWaitTime(true);
    connection->scheduleNextConnectionTransition();
  }
}

bool JexClientUpgradeHandler::offersNewerBinary(const JexCheckUpdateAvailabilityResponse& response) {
  std::unique_ptr<JexCheckUpdateAvailabilityRequest> running(getPlatformCurrentVersion());
  const JexIntArrayMap latest = isMap(response) ? response.getLatestAvailableBinaryVersionMap() : JexIntArrayMap(JexObject());
  if (!running || latest.isNull()) return false;
  JexUpgradeVersion binary;
  running->getBinaryVersion(binary);
  return isNewer(latest, binary);
}

bool JexClientUpgradeHandler::isClientVersionOlder(const JexCheckUpdateAvailabilityResponse& response) {
  JexLogger* l = log();
  std::unique_ptr<JexCheckUpdateAvailabilityRequest> running(getPlatformCurrentVersion());
  if (!running || !isMap(response)) {
    if (l) l->error("Unable to get the platform version or upgrade version for comparison");
    clearDownloadedUpgradeInfo();
    return false;
  }
  JexUpgradeVersion binary, brand;
  running->getBinaryVersion(binary);
  running->getBrandVersion(brand);
  const JexIntArrayMap latestBinary = response.getLatestAvailableBinaryVersionMap();
  const JexIntArrayMap latestBrand = response.getLatestAvailableBrandVersionMap();
  if (latestBinary.isNull() || latestBrand.isNull()) {
    if (l) l->error("Missing the version info in the upgrade info");
    clearDownloadedUpgradeInfo();
    return false;
  }
  // Older when the answer brings a newer binary or brand and takes neither
  // back: an upgrade of the binary alone (or of the brand alone) counts.
  const int binaryStep = compareToRunning(latestBinary, binary);
  const int brandStep = compareToRunning(latestBrand, brand);
  return (binaryStep > 0 || brandStep > 0) && binaryStep >= 0 && brandStep >= 0;
}

bool JexClientUpgradeHandler::isDownloadedUpgradeValid() {
  const JexIntArrayMap downloaded = entry(JEX_UPGRADE_INFO_DOWNLOADED);
  if (downloaded.isNull()) {
    clearUpgradePauseState();
    return false;
  }
  const JexString name = downloaded.getString(JEX_UPGRADE_INFO_FULL_NAME);
  const JexCheckUpdateAvailabilityResponse response = responseOf(downloaded.get(JEX_UPGRADE_INFO_AVAILABLE));
  const bool valid = hasText(name) && isMap(response) && !response.getAvailableUpgradeId().isNull() &&
                     isClientVersionOlder(response) && isRegularFile(name);
  if (!valid) clearDownloadedUpgradeInfo();
  return valid;
}

bool JexClientUpgradeHandler::isUpgradeDownloaded() {
  const JexIntArrayMap downloaded = entry(JEX_UPGRADE_INFO_DOWNLOADED);
  if (isMap(downloaded) && isMap(downloaded.get(JEX_UPGRADE_INFO_AVAILABLE))) return isDownloadedUpgradeValid();
  clearUpgradePauseState();
  return false;
}

bool JexClientUpgradeHandler::isUpgradeAvailable() {
  if (isMap(getAvailableUpgradeResponse())) {
    if (!getAvailableUpgradeResourceId().isNull()) return true;
    clearAvailableUpgradeInfo();
  }
  return isUpgradeDownloaded();
}

bool JexClientUpgradeHandler::isForcedUpgradeAvailable() {
  const JexCheckUpdateAvailabilityResponse available = getAvailableUpgradeResponse();
  if (isMap(available)) {
    if (!getAvailableUpgradeResourceId().isNull()) return updateTypeOf(available) == kUpdateForced;
    clearAvailableUpgradeInfo();
  }
  return isForcedUpgradeDownloaded();
}

bool JexClientUpgradeHandler::isForcedUpgradeDownloaded() {
  const JexCheckUpdateAvailabilityResponse downloaded = getDownloadedUpgradeResponse();
  return isMap(downloaded) && isDownloadedUpgradeValid() && updateTypeOf(downloaded) == kUpdateForced;
}

bool JexClientUpgradeHandler::isDownloadingUpgrade() {
  const JexObject id = getDownloadingUpgradeResourceId();
  if (id.isNull()) return false;
  bool paused = false;
  long received = 0, total = 0;
  if (resources() && JexSucceeded(resources()->getDownloadStatus(id, &paused, &received, &total))) return true;
  clearDownloadingInfo();
  return false;
}

bool JexClientUpgradeHandler::getDownloadingUpgradeProgress(bool* done, long* received, long* total) {
  const JexObject id = getDownloadingUpgradeResourceId();
  return !id.isNull() && resources() && JexSucceeded(resources()->getDownloadStatus(id, done, received, total));
}

bool JexClientUpgradeHandler::isDownloadingForcedUpgrade() {
  return isDownloadingUpgrade() && updateTypeOf(getDownloadingUpgradeResponse()) == kUpdateForced;
}

JexResult JexClientUpgradeHandler::downloadUpgrade() {
  JexLogger* l = log();
  clearDownloadedUpgradeInfo();
  if (!isUpgradeAvailable()) {
    if (l) l->info("There were no available upgrades to download");
    return JEX_E_NOT_FOUND;
  }
  const JexObject id = getAvailableUpgradeResourceId();
  if (l) l->info("Starting download of upgrade %d.%d", idHigh(id), idLow(id));
  const JexCheckUpdateAvailabilityResponse response = getAvailableUpgradeResponse();
  const JexResult started = resources() ? resources()->startDownload(id, response) : JEX_E_INVALID_STATE;
  if (JexSucceeded(started)) addConnectionRequirement();
  setDownloadingInfo(JexLong(id), response);
  return started;
}

JexResult JexClientUpgradeHandler::cancelDownloadUpgrade() {
  JexLogger* l = log();
  const JexObject id = getDownloadingUpgradeResourceId();
  if (id.isNull()) {
    if (l) l->info("There were no active upgrade downloads to cancel");
    return JEX_E_NOT_FOUND;
  }
  if (l) l->info("Canceling the download of upgrade %d.%d", idHigh(id), idLow(id));
  clearDownloadingInfo();
  clearDownloadedUpgradeInfo();
  const JexResult cancelled = resources() ? resources()->cancelDownload(id) : JEX_E_INVALID_STATE;
  if (JexSucceeded(cancelled)) removeConnectionRequirement();
  return cancelled;
}

bool JexClientUpgradeHandler::isDownloadingId(const JexObject& id) {
  const JexObject downloading = getDownloadingUpgradeResourceId();
  return !downloading.isNull() && !id.isNull() && downloading.equals(id);
}

void JexClientUpgradeHandler::receptionStarted(const JexObject& id, const JexObject&, long total, bool*) {
  if (JexLogger* l = log()) l->trace("Upgrade %d.%d reception started. Total size: %d", idLow(id), idHigh(id), (int)total);
}

void JexClientUpgradeHandler::receptionProgressed(const JexObject& id, const JexObject& metadata, long received,
                                                  long total) {
  if (JexLogger* l = log())
    l->trace("Upgrade %d.%d reception progressed. Current size: %d. Total size: %d", idLow(id), idHigh(id),
             (int)received, (int)total);
  JexClientContext* ctx = context();
  JexClientConnectionManager* connection = ctx ? ctx->getConnectionManager() : nullptr;
  if (connection && connection->getConnectionRequirementCount() == 0) connection->addConnectionRequirement();
  if (!isDownloadingId(id)) return;
  JexIntArrayMap map = getCurUpgradeInfoMap();
  JexIntArrayMap(map.get(JEX_UPGRADE_INFO_DOWNLOADING)).putInt(JEX_UPGRADE_BYTES_RECEIVED, static_cast<int32_t>(received));
  if (ctx && ctx->getObserverManager()) ctx->getObserverManager()->handleClientNotification(kNotificationUpgradeInfo, map);
  downloadUpgradeProgressedCallback(responseOf(metadata), static_cast<int>(received), static_cast<int>(total));
}

void JexClientUpgradeHandler::receptionFinished(const JexObject& id, const JexObject& metadata) {
  JexLogger* l = log();
  if (l) l->info("Upgrade %d.%d reception finished.", idLow(id), idHigh(id));
  removeConnectionRequirement();
  if (!isDownloadingId(id)) return;
  JexAbstractFile* file = nullptr;
  const JexResult taken = resources() ? resources()->consumeReceivedObject(id, &file) : JEX_E_INVALID_STATE;
  if (JexSucceeded(taken) && file) {
    downloadUpgradeCompletedCallback(responseOf(metadata), file);
    delete file;
    return;
  }
  delete file;
  if (l) l->error("Upgrade handler could not consume received file. Error: %s", getJexErrorString(taken).c_str());
  downloadUpgradeFailedCallback(responseOf(metadata), JexError(100, taken));
}

void JexClientUpgradeHandler::downloadUpgradeCompletedCallback(const JexCheckUpdateAvailabilityResponse&,
                                                               JexAbstractFile* package) {
  // The service gave the file up with the package: nothing here takes it on,
  // so it goes rather than stay behind in the data folder unreferenced.
  if (!package) return;
  const JexString name = package->getFullFileName();
  JexLogger* l = log();
  if (package->deleteFile(false)) {
    if (l) l->info("Removed the finished upgrade download's file: %ws", name.c_str());
  } else if (l) {
    l->warning("Could not remove the finished upgrade download's file %ws. Error: %d", name.c_str(),
               static_cast<int>(package->getLastErrorCode()));
  }
}

void JexClientUpgradeHandler::receptionFailed(const JexObject& id, const JexObject& metadata, const JexError& error) {
  if (JexLogger* l = log()) l->trace("Upgrade %d.%d reception failed.", idLow(id), idHigh(id));
  if (!isDownloadingId(id)) return;
  clearDownloadingInfo();
  clearDownloadedUpgradeInfo();
  downloadUpgradeFailedCallback(responseOf(metadata), error);
}

void JexClientUpgradeHandler::receptionCanceled(const JexObject& id, const JexObject& metadata) {
  if (JexLogger* l = log()) l->trace("Upgrade %d.%d reception canceled.", idLow(id), idHigh(id));
  if (!isDownloadingId(id)) return;
  clearDownloadingInfo();
  clearDownloadedUpgradeInfo();
  downloadUpgradeFailedCallback(responseOf(metadata), JexError());
}

void JexClientUpgradeHandler::launchPendingUpgrade() {
  JexLogger* l = log();
  if (!isUpgradeDownloaded()) {
    if (l) l->debug("No pending upgrades to be run");
    clearUpgradePauseState();
    return;
  }
  const JexIntArrayMap downloaded = entry(JEX_UPGRADE_INFO_DOWNLOADED);
  if (downloaded.isNull()) {
    if (l) l->debug("Download info is invalid, nothing to run");
    clearUpgradePauseState();
    return;
  }
  const JexString name = downloaded.getString(JEX_UPGRADE_INFO_FULL_NAME);
  putEntry(JEX_UPGRADE_INFO_DOWNLOADED, JexObject(), true);
  launchUpgrade(name);
}

void JexClientUpgradeHandler::finish(void* token, JexClientTaskState state, const JexObject& response,
                                     const JexError& error) {
  JexClientContext* ctx = context();
  JexClientTaskProcessor* tasks = ctx ? ctx->getTaskProcessor() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByToken(token) : nullptr;
  if (!task || task->isDone()) {
    if (state != JEX_TASK_STATE_DONE)
      if (JexLogger* l = log()) l->info("In checkUpgradeAvailabilityFailedCallback but there was no pending task to mark complete");
    return;
  }
  tasks->finishTask(task, state, response, error);
}

void JexClientUpgradeHandler::checkUpgradeAvailabilityCompletedCallback(
    void* token, const JexCheckUpdateAvailabilityResponse& response) {
  if (JexLogger* l = log()) {
    switch (updateTypeOf(response)) {
      case 0: l->info("A new version is available and user must update"); break;
      case 1: l->info("A new version is available and user can chose to update"); break;
      case 2: l->info("An optional version is available and user can chose to update"); break;
      default: l->info("No new updates are currently available."); break;
    }
  }
  finish(token, JEX_TASK_STATE_DONE, response.isNull() ? JexObject() : JexObject(JexIntArrayMap(response).deepClone()),
         JexError());
}

void JexClientUpgradeHandler::checkUpgradeAvailabilityFailedCallback(void* token, const JexError& error) {
  if (JexLogger* l = log()) {
    if (error.isNull()) l->info("Checking upgrade availability stopped");
    else l->error("Checking upgrade availability failed");
  }
  // A check stopped without an error ends cancelled: it found nothing.
  finish(token, error.isNull() ? JEX_TASK_STATE_CANCELLED : JEX_TASK_STATE_ERROR, JexObject(), error);
}

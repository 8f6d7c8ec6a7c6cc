#include "JexDeviceStatusAPI.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexDeviceInformation.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
// Reasons that are no lasting pause.
constexpr uint8_t kNotPaused = 0;
constexpr uint8_t kPassingPause = 2;

JexMutex* lockOf(JexClientContext* context) { return context ? context->getGlobalLockPtr() : nullptr; }
}  // namespace

uint8_t JexGetClientAppStatus(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->getClientAppStatus() : 0;
}

JexString JexGetClientAppStatusString(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->getClientAppStatusString() : JexString(JexObject());
}

bool JexIsClientPaused(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context && context->isPaused();
}

bool JexIsClientPermanentlyPaused(JexClientContext* context) {
  JexLock lock(lockOf(context));
  if (!context) return false;
  const uint8_t reason = context->getPauseReason();
  return reason != kNotPaused && reason != kPassingPause;
}

uint8_t JexGetClientPauseReason(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->getPauseReason() : 0;
}

uint32_t JexCheckForUpgrades(JexClientContext* context, bool forced) {
  JexLock lock(lockOf(context));
  return context ? context->checkForUpgrades(forced) : 2;
}

uint32_t JexInstallDownloadedUpgrade(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->installDownloadedUpgrade() : 2;
}

JexResult JexDownloadUpgrade(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->downloadUpgrade() : JEX_E_FAILED;
}

JexResult JexCancelDownloadUpgrade(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->cancelDownloadUpgrade() : JEX_E_FAILED;
}

void JexSetUpgradeCheckInterval(JexClientContext* context, unsigned long minutes) {
  if (context) context->setUpgradeCheckInterval(static_cast<uint32_t>(minutes));
}

uint32_t JexPingRelay(JexClientContext* context, bool reconnect) {
  JexLock lock(lockOf(context));
  return context ? context->pingRelay(reconnect) : 2;
}

uint32_t JexProcessBilling(JexClientContext* context, unsigned long number, short value, const JexString& text) {
  JexLock lock(lockOf(context));
  if (!context) return 2;
  if (JexClientTask* pending = context->getTaskByType(JEX_TASK_PROCESS_BILLING, JEX_TASK_STATE_ANY))
    if (!pending->isDone()) return pending->getTaskId();
  JexIntArrayMap request(3);
  request.putInt(1, static_cast<int32_t>(number));
  request.putShort(2, value);
  request.put(3, text);
  return context->addLocalAsyncTask(JEX_TASK_PROCESS_BILLING, request, 0, true);
}

JexIntArrayMap JexGetTimeZoneMap(JexClientContext* context) {
  JexLock lock(lockOf(context));
  JexClientConnectionManager* manager = context ? context->getConnectionManager() : nullptr;
  JexDeviceInformation* device = manager ? manager->getDeviceInformation() : nullptr;
  return device ? device->getTimeZoneMap() : JexIntArrayMap(JexObject());
}

void JexSetMSISDNValidationParameters(JexClientContext* context, bool blocksUsage, bool atStartup, uint8_t method,
                                      int periodicHours, int timeoutMinutes, const JexString& phoneNumber,
                                      const JexString& url, const JexString& keyword) {
  JexLock lock(lockOf(context));
  if (!context) return;
  context->setMSISDNValidationParameters(blocksUsage, atStartup, method, periodicHours, timeoutMinutes, phoneNumber,
                                         url, keyword);
  context->startMSISDNValidationPeriodicCheckTask();
}

void JexSendMSISDNValidation(JexClientContext* context) {
  JexLock lock(lockOf(context));
  if (context) context->sendMSISDNValidation(0);
}

void JexNotifyMSISDNValidationNotNeeded(JexClientContext* context) {
  JexLock lock(lockOf(context));
  if (context) context->notifyMSISDNValidationNotNeeded();
}

uint32_t JexGetInstanceBrandSettings(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->getInstanceBrandSettings() : 2;
}

// The relay's full data recovery for an account (task 311): the sync
// services' content handlers are reset (one service, or all of them one
// per run), then every setting and the services' states go to the relay
// again; the relay's packet stays unacknowledged until that message is
// sent (acknowledged as processed) or the attempt failed (as not).

#include "JexClientAccount.h"

#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncService.h"
#include "JexClientTransportManager.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexTransportMultiplexer.h"

namespace {
// Key of the recovery request naming the one content to recover.
constexpr uint32_t kRecoveryContentId = 76;
constexpr uint32_t kRecoveryTimeoutMs = 60000;
constexpr uint8_t kAckReason = 255;

JexLogger* recoveryLog() { return JexLogger::getLogger("qxapi"); }

bool resetSyncHandler(JexClientService* service) {
  if (!service || service->getClientServiceType() != 1) return false;
  if (JexSyncContentHandler* handler = static_cast<JexClientSyncService*>(service)->getSyncContentHandler())
    handler->reset();
  return true;
}
}  // namespace

void JexClientAccount::setFullDataRecoveryProcessingData(std::unique_ptr<JexClientSyncPackageProcessingData> data) {
  // A packet still held from an earlier recovery is answered as not done.
  consumeFullDataRecoveryProcessingData(false);
  m_recoveryData = std::move(data);
}

void JexClientAccount::consumeFullDataRecoveryProcessingData(bool processed) {
  if (!m_recoveryData) return;
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  if (JexTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr)
    mux->acknowledge(m_recoveryData->m_localInstanceId, &m_recoveryData->m_source, m_recoveryData->m_token, processed,
                     kAckReason);
  m_recoveryData.reset();
}

JexResult JexClientAccount::sendAllSettingsForFullDataRecovery() {
  if (!m_settingsMediator) return JEX_E_INVALID_STATE;
  JexResult r = m_settingsMediator->sendAllSettingsForFullDataRecovery();
  if (JexSucceeded(r)) r = requestAllServicesState();
  if (JexSucceeded(r)) {
    r = m_settingsMediator->commit();
    m_fullDataRecoverySettingsSent = JexSucceeded(r);
  } else {
    if (JexLogger* log = recoveryLog()) log->warning("Failed to send settings for full data recovery with error %s", getJexErrorString(r).c_str());
    m_settingsMediator->rollBack();
  }
  return r;
}

void JexClientAccount::startFullDataRecovery(JexClientTask* task) {
  const JexIntArrayMap request(task->getTaskRequestData().getType() == JEX_TYPE_INT_MAP ? task->getTaskRequestData()
                                                                                        : JexObject());
  const JexObject packet = request.isNull() ? JexObject() : request.get(0);
  const JexIntArrayMap recovery(packet.getType() == JEX_TYPE_INT_MAP ? packet : JexObject());
  const JexObject next = request.isNull() ? JexObject() : request.get(1);
  const uint32_t index = next.getType() == JEX_TYPE_INT ? static_cast<uint32_t>(JexInteger(next).getValue()) : 0;
  JexLogger* log = recoveryLog();
  bool send = true;
  if (!recovery.isNull() && recovery.containsKey(kRecoveryContentId)) {
    const uint16_t content = static_cast<uint16_t>(recovery.getShort(kRecoveryContentId, 0));
    if (log) log->info("Received full data recovery for contentId 0x%x", content);
    if (!resetSyncHandler(getActiveServiceById(content))) {
      if (log) log->error("Received full data recovery for invalid sync contentId 0x%x", content);
      send = false;
    }
  } else if (index < getNumActiveServices()) {
    resetSyncHandler(getActiveServiceByIndex(index));
    JexIntArrayMap again(2);
    again.put(0, JexObject());
    again.put(1, JexInteger(static_cast<int32_t>(index + 1)));
    task->setTaskRequestData(again);
    if (m_context) m_context->scheduleCallback(task, 0);
    return;
  }
  if (send && JexSucceeded(sendAllSettingsForFullDataRecovery())) {
    taskInProgress(task, kRecoveryTimeoutMs, false);
    return;
  }
  finishTaskOfType(JEX_TASK_FULL_DATA_RECOVERY, JEX_TASK_STATE_FAILED, JexObject(), JexError());
}

void JexClientAccount::settingsResumed(JexResult result) {
  if (!m_fullDataRecoverySettingsSent) return;
  m_fullDataRecoverySettingsSent = false;
  finishTaskOfType(JEX_TASK_FULL_DATA_RECOVERY, JexSucceeded(result) ? JEX_TASK_STATE_SUCCEEDED : JEX_TASK_STATE_FAILED,
                   JexObject(), JexError());
}

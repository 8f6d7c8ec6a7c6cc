// The send scheduler's decisions.

#include "JexClientSyncServiceInfo.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSendTaskData.h"
#include "JexClientSyncService.h"
#include "JexLogger.h"

namespace {
constexpr JexResult kPacketTimedOut = 0xC0050006u;
// Failures in this range carry the refusal reason in their low byte: 0xC005FF10 holds reason 0x10.
// kPacketTimedOut is outside it, as 0xC0050006 lacks the FF00 bits.
constexpr JexResult kNackCodeSpace = 0xC005FF00u;
constexpr uint32_t kResendDelayMs = 15000;

JexLogger* serviceLog() { return JexLogger::getLogger("qxapi"); }

// Refusals after which the same data would be refused again.
bool isFinalRefusal(JexResult failure) {
  // Without this test the low byte of an unrelated failure could be mistaken for a refusal reason.
  if ((failure & kNackCodeSpace) != kNackCodeSpace) return false;
  switch (failure & 0xFF) {
    case 0x10:
    case 0x12:
    case 0x13:
    case 0x18:
    case 0x43:
    case 0x44:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Entry for a new local change. It is not immediate, so low-priority changes may wait.
void JexClientSyncServiceInfo::scheduleSend(bool force) {
  // Keeps the time of the first change; later ones must not move it. The service clears it when
  // its package queue is empty.
  if (m_firstPendingDataChangeTime.isNull()) m_firstPendingDataChangeTime = JexDateTime::now(true);
  scheduleClientSend(force, false);
}

// A true result also guarantees that the service and its account exist, which the callers rely on
// when they use m_service without a test. The text only fills the log line.
bool JexClientSyncServiceInfo::stateAllowsSending(const char* what) const {
  JexClientAccount* account = m_service ? m_service->getAccount() : nullptr;
  if (!account) return false;
  const uint16_t id = m_service->getServiceId();
  if (account->isServiceStateValidForDataExchange(id)) return true;
  if (JexLogger* log = serviceLog())
    log->info("Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status 0x%04x, not "
              "scheduling %s of pending sync changes until the state is restored",
              account->getAccountId(), id, account->getServiceState(id), account->getAccountStatus(), what);
  return false;
}

// Leaves at most one new send waiting. Success also covers a send that was skipped or deferred;
// the error means only that no task could be added.
JexResult JexClientSyncServiceInfo::scheduleClientSend(bool force, bool sendImmediately) {
  if (!stateAllowsSending("send")) return JEX_S_OK;
  JexLogger* log = serviceLog();
  JexClientSyncService* service = m_service;
  JexClientContext* context = service->getContext();
  bool earlierForce = false;
  JexClientTask* earlier = service->getTaskByType(JEX_TASK_TYPE_SCHEDULED_SEND, JEX_TASK_STATE_NEW);
  // A delayed task is looked for first, then one that sends directly. Both must still be new: a
  // send already running does not count.
  if (!earlier) earlier = service->getTaskByType(JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES, JEX_TASK_STATE_NEW);
  if (earlier && !earlier->isDone()) {
    const JexClientSendTaskData data(earlier->getTaskRequestData());
    if (data.isResend()) {
      if (log) log->debug("Delayed client re-send task has been scheduled so skipping send for now");
      return JEX_S_OK;
    }
    if (data.isSendImmediately()) {
      if (log) log->debug("Already have immediately scheduled task to send pending changes, no need to reschedule.");
      return JEX_S_OK;
    }
    // The earlier task is replaced, so its force is carried over; otherwise an unforced call would
    // weaken a forced send that was still waiting.
    earlierForce = data.isForce();
    service->cancelTask(earlier->getTaskId());
  }
  const bool idleDetection = context && context->getClientSupportsIdleDetectionPlat();
  const bool highPriority = service->hasHighPriorityPendingData(false);
  const bool pending = service->hasPendingData();
  if (log)
    log->debug("scheduling data send. clientCanDetectIdle=%d, hasHighPriorityData=%d, hasPendingData=%d, force=%d, "
               "sendImmediately=%d",
               idleDetection, highPriority, pending, force, sendImmediately);
  if (!pending) return JEX_S_OK;
  // Where the client can detect idleness, low-priority changes get no timer here.
  if (!sendImmediately && !highPriority && idleDetection) return JEX_S_OK;
  JexSyncContentHandler* handler = service->getSyncContentHandler();
  if (context && context->getConnectionManager() && handler) {
    const bool restricted = context->isConnectionRestricted();
    const bool manual = context->isManualSendReceive();
    const size_t waiting = handler->sentPackageCount();
    // A manual send/receive overrides the restriction but not packages that still await their
    // answer; their delivery notification schedules the next send.
    if ((restricted && !manual) || waiting > 0) {
      if (log)
        log->debug("Not in state to schedule a send of pending data (connRestrict:%d, manSendRecv:%d, "
                   "pendingWaitingAck:%d), deferring for now.",
                   restricted, manual, static_cast<int>(waiting));
      return JEX_S_OK;
    }
  }
  uint32_t taskId;
  if (!highPriority && !sendImmediately) {
    // Without a context low-priority changes wait 90 seconds.
    const uint32_t delay = context ? context->getInactiveLowPrioritySyncOperationMs() : 90000;
    if (log) {
      const JexDateTime at(JexDateTime::now(true).getValue() + delay);
      log->debug("%s: %d/%d/%d - %d:%d.%d", "delaying send of low priority items until ", at.getDay(), at.getMonth(),
                 at.getYear(), at.getHour(), at.getMinute(), at.getSecond());
    }
    // When this task runs it calls back here with sendImmediately set, which leads to the other
    // branch.
    taskId = service->addLocalAsyncTask(JEX_TASK_TYPE_SCHEDULED_SEND,
                                        JexClientSendTaskData(force || earlierForce, false, false), delay, true);
  } else {
    taskId = service->addLocalAsyncTask(JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES,
                                        JexClientSendTaskData(force || earlierForce, true, false), 0, true);
  }
  return taskId < JEX_TASK_FIRST_ID ? JEX_E_UTILITY_ERROR : JEX_S_OK;
}

// Plans another try after a failed delivery. With no connection nothing is planned, since
// processReconnect() sends later, and a final refusal would only be repeated.
JexResult JexClientSyncServiceInfo::scheduleClientResend(JexResult failure) {
  if (failure == JEX_E_NO_CONNECTION || isFinalRefusal(failure)) return JEX_S_NOTHING_TO_DO;
  // A timed-out packet is sent again at once, other failures after 15 seconds.
  const uint32_t delay = failure == kPacketTimedOut ? 0 : kResendDelayMs;
  if (JexLogger* log = serviceLog()) log->info("Scheduling sync resend after %d ms", delay);
  if (!stateAllowsSending("resend")) return JEX_S_OK;
  JexIntArrayMap data(2);
  // Key 0 is the force flag processSendTask() reads, so a resend is always forced.
  data.put(0, JexBoolean(true));
  data.put(1, JexBoolean(false));
  // Added directly, without the checks of scheduleClientSend(); processSendTask() still tests for
  // waiting packages and the service state when it runs.
  const uint32_t taskId =
      m_service->addLocalAsyncTask(JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES, data, delay, true);
  return taskId < JEX_TASK_FIRST_ID ? JEX_E_UTILITY_ERROR : JEX_S_OK;
}

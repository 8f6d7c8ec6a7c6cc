#pragma once
// The send scheduler of a sync service. The content handler calls
// scheduleSend whenever a local change was logged and scheduleResend when a
// sent package failed; the scheduler decides whether the changes go out at
// once (task 503), after the engine's low-priority delay (task 523), or not
// yet, leaving at most one waiting send task per service. The common-client
// service info derives from it with the transport and identifier side.
// Owned by the account with the service; main thread only.

#include "JexDateTime.h"
#include "JexSyncServiceInfo.h"

class JexClientSyncService;

class JexClientSyncServiceInfo : public JexSyncServiceInfo {
 public:
  JexClientSyncServiceInfo() = default;

  // Notes when the oldest unsent change was logged, then decides.
  void scheduleSend(bool force) override;
  void scheduleResend(JexResult failure) override { scheduleClientResend(failure); }
  // The send decision: 0, or 0xC0020001 when a task could not be queued.
  JexResult scheduleClientSend(bool force, bool sendImmediately);
  // The resend decision: 0; 0x10001 when the failure is not worth a
  // resend; 0xC0020001 when the task could not be queued.
  JexResult scheduleClientResend(JexResult failure);
  void clearFirstPendingDataChangeTime() { m_firstPendingDataChangeTime = JexDateTime(); }
  const JexDateTime& getFirstPendingDataChangeTime() const { return m_firstPendingDataChangeTime; }

  JexClientSyncService* getSyncService() const { return m_service; }
  void setSyncService(JexClientSyncService* service) { m_service = service; }

 private:
  // Logs and answers false when the service may not exchange data now.
  bool stateAllowsSending(const char* what) const;

  JexClientSyncService* m_service = nullptr;
  JexDateTime m_firstPendingDataChangeTime;
};

#pragma once
// The "Application" adapter: the engine as a whole for local applications:
// its status, the account list, connectivity on and off, pausing accounts,
// the device profile's IMSI and MSISDN, upgrades and operator billing, the
// relay address, wiping the engine, a reset or refresh of the synchronised data of one account or all (one answer
// after the last service's task), and the engine's log files mailed to
// support. Logs to "IPC.Application". Main thread only.

#include "JexDeviceIPCServerAdapter.h"
#include "JexIntArrayMap.h"

class JexClientAccount;

// The state of one data refresh chain: kept with the task that runs.
class JexDeviceIPCDataResetState : public JexIntArrayMap {
 public:
  JexDeviceIPCDataResetState() {}
  explicit JexDeviceIPCDataResetState(const JexObject& other) : JexIntArrayMap(other) {}
  bool isAllAccounts() const { return getBoolean(0x107032, false); }
  void setAllAccounts(bool all) { putBoolean(0x107032, all); }
  int32_t getAccountIx() const { return getInt(0x107033, 0); }
  void setAccountIx(int32_t index) { putInt(0x107033, index); }
  uint8_t getAccountId() const { return static_cast<uint8_t>(getInt(0x107034, 0)); }
  void setAccountId(uint8_t id) { putInt(0x107034, id); }
  uint16_t getContentId() const { return static_cast<uint16_t>(getInt(0x107035, 0)); }
  void setContentId(uint16_t id) { putInt(0x107035, id); }
  bool isReset() const { return getBoolean(0x107036, false); }
  void setReset(bool reset) { putBoolean(0x107036, reset); }
  // While services of the chain's accounts are still coming up, the moment
  // (milliseconds of the tick count) past which the chain stops waiting for them.
  int64_t getServicesDeadline() const { return getLong(0x107037, 0); }
  void setServicesDeadline(int64_t ms) { putLong(0x107037, ms); }
};

class JexDeviceIPCApplicationAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCApplicationAdapter(JexClientContext* context);
  // Continues a refresh chain when its task ended well; anything else goes
  // to the base.
  void handleTaskCompletion(JexClientTask* task) override;

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  JexError handleGetAppStatus(JexObject& out);
  JexError handleGetAppVersion(JexObject& out);
  JexError handleGetAccounts(bool counts, bool services, JexObject& out);
  JexError handleProfileUpdate(uint32_t key, const JexString& value, bool msisdn, JexObject& out);
  // Starts a validation when a method is configured; pending on its task.
  JexError handleValidateMSISDN(JexObject& out);
  JexError handleSetRelayInfo(const JexObjectList& params);
  JexError handleRefreshAllDataCommand(const JexObject& account, bool reset, JexObject& out);
  JexError continueRefreshAllDataServices(JexDeviceIPCDataResetState& state, uint32_t& taskId);
  // Whether a service of the chain's accounts is still coming up; whether
  // one is up to be asked.
  bool servicesComingUp(const JexDeviceIPCDataResetState& state) const;
  bool hasServiceToSync(const JexDeviceIPCDataResetState& state) const;
  // Queues the chain's next look at its services (a wait task).
  JexError awaitServices(JexDeviceIPCDataResetState& state, uint32_t& taskId);
  JexError continueAfterWait(JexDeviceIPCDataResetState& state, uint32_t& taskId);
  JexResult doRefreshNextDataService(uint8_t accountId, uint16_t& contentId, bool reset, uint32_t& taskId);
  JexError handleSendLogFiles(const JexObject& account, const JexObject& mail, JexObject& out);
  JexIntArrayMap accountSummary(JexClientAccount* account, bool counts, bool services);
};

#pragma once
// The "Provision" adapter: the server connectors a user may choose, adding
// accounts one by one or in a batch (connector look-up, own mail servers or
// web-mail URL, then registration and login, each a client task started
// when the one before ended), switching an account's services, passwords,
// removal, marketing mail and the mail-server look-up. Answers that wait
// for tasks are held and completed in handleTaskCompletion. A password is
// never logged nor answered. Main thread only; logs to "IPC.Provision".

#include <cstdint>

#include "JexClientSyncService.h"
#include "JexDeviceIPCServerAdapter.h"
#include "JexIntArrayMap.h"

class JexClientAccount;

// Provisioning record keys, local (the wire keys are group 1026's).
enum JexProvKey : int32_t {
  JEX_PROV_KEY_NEW_ACCOUNT = -2,
  JEX_PROV_KEY_SCOPE = 10,
  JEX_PROV_KEY_EMAIL = 12,
  JEX_PROV_KEY_PASSWORD = 15,
  JEX_PROV_KEY_NOC_ID = 16,
  JEX_PROV_KEY_HOST_ID = 17,
  JEX_PROV_KEY_USERNAME = 20,
  JEX_PROV_KEY_URL = 24,
  JEX_PROV_KEY_ENDPOINT_INSTANCE = 30,
  JEX_PROV_KEY_ISP_SERVER_ID = 34,
  JEX_PROV_KEY_CONNECTOR_ID = 38,
  JEX_PROV_KEY_ISP_SERVERS = 46,
  JEX_PROV_KEY_ISP_SERVER = 47,
  JEX_PROV_KEY_BRAND_ID = 49,
  JEX_PROV_KEY_ISP_TYPE = 50,
  JEX_PROV_KEY_SELF_SIGNED = 59,
  JEX_PROV_KEY_NICKNAME = 74,
  JEX_PROV_KEY_SAVE_PASSWORD = 89,
  JEX_PROV_KEY_MASTER_TASK_ID = 121,
  JEX_PROV_KEY_DONE = 122,
  JEX_PROV_KEY_TASK_ID = 123,
  JEX_PROV_KEY_ALL_OR_NOTHING = 124,
  JEX_PROV_KEY_CANCELLED = 125,
  JEX_PROV_KEY_ACCOUNT_ID = 126,
  JEX_PROV_KEY_INDEX = 127,
  JEX_PROV_KEY_SCOPES = 128,
  JEX_PROV_KEY_CONNECTOR_FLAG = 129,
};
constexpr uint32_t JEX_PROV_KEY_GROUP = 1026;
constexpr int32_t JEX_KEY_STG_POP_IMAP_CONFIG = 0x101015;
constexpr int32_t JEX_KEY_IPC_RESULT = 0x10700F;

class JexDeviceIPCProvisionAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCProvisionAdapter(JexClientContext* context);
  ~JexDeviceIPCProvisionAdapter() override;

  void handleTaskCompletion(JexClientTask* task) override;

  JexError handleGetAvailableConnectors(const JexObjectList& scopes, const JexObject& flag, JexObject& result);
  JexError handleGetServices(int16_t accountId, JexObject& result);
  JexError handleActivateService(int16_t accountId, int16_t contentId, JexObject& result);
  JexError handleDeactivateService(int16_t accountId, int16_t contentId, const JexObject& flag, JexObject& result);
  JexError handlePauseService(int16_t accountId, int16_t contentId, JexObject& result);
  // taskId (when given) receives the first task started, 0 when none.
  JexError handleAddAccount(JexIntArrayMap record, const JexObject& save, JexObject& result, uint32_t* taskId);
  JexError handleAddAccountEx(bool allOrNothing, const JexObjectList& accounts, JexObject& result);
  JexError handleRemoveAccount(int16_t accountId, JexObject& result);
  JexError handleSendMarketingMail(const JexString& address, JexObject& result);
  JexError handleUpdatePassword(int16_t accountId, const JexString& password, const JexObject& save,
                                const JexObject& registerFlag, JexObject& result);
  JexError handleLookupIspConfiguration(const JexString& email, const JexString& userName, const JexString& password,
                                        JexObject& result);

  static JexResult getServiceInfoForAccount(JexClientContext* context, uint8_t accountId, JexIntArrayMap& out);
  bool isServiceAlreadyEnabled(uint16_t contentId) const;
  // Queues the MSISDN validation when one is configured; started tells.
  JexError checkSendMSISDNValidation(bool& started, const JexObject& state);
  static bool isSoftProvisionError(const JexError& error) { return false; }
  static void removeTemporaryKeys(const JexObjectList& list);
  void cancelRemainingTasks(const JexObjectList& list, int keep);

  JexError provRegisterAccount(JexIntArrayMap state, JexObject& result, uint32_t* taskId);
  bool isDuplicatedAccount(JexIntArrayMap state) const;
  static bool isDupYmailCase(JexString provisionAddress, JexString accountAddress);
  void updateMasterTask(uint32_t masterId, uint32_t newTaskId, uint32_t oldTaskId, JexError error,
                        const JexObject& data);

  // The two alias mail domains of the "yahoo" brand.
  static const char16_t* const kYahooAliasDomain1;
  static const char16_t* const kYahooAliasDomain2;

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& result) override;

 private:
  // The completions of the chain's tasks (connector, ISP server, URL,
  // registration, login); follow-up receives a task started.
  void completeChainTask(JexClientTask* task, JexError& error, JexObject& data, uint32_t& followUp);
  void startConnectorList(bool flag, const JexObjectList& scopes, const JexObject& state, JexObject& data,
                          JexError& error, uint32_t& followUp);
  JexError addAccountByScope(JexIntArrayMap& record, JexIntArrayMap& state, JexObject& result, uint32_t* taskId);

  JexIntArrayMap m_masterTasks;
  JexIntArrayMap m_subTaskMasters;
};

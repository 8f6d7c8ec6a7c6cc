#pragma once
// The device API's accounts and services: counting, finding, creating,
// registering, logging in and removing accounts, their passwords and pause
// state; activating, pausing and asking after an account's services; the
// directory requests for connectors and mail servers; starting, finding and
// cancelling tasks; the ping account's registrations. Each call holds the
// context's global lock (a no-op on this single-threaded engine) unless
// said otherwise, and forwards to the context, account or service.

#include <cstdint>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientPingService.h"
#include "JexClientService.h"
#include "JexClientSyncService.h"
#include "JexDateTime.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"

constexpr uint16_t JEX_CONTENT_ID_PING = JEX_SERVICE_ID_PING;

// The API status answers of the task functions.
constexpr uint32_t JEX_API_STATUS_DONE = 0;
constexpr uint32_t JEX_API_STATUS_FAILED = 2;
constexpr uint32_t JEX_API_STATUS_ALREADY_QUEUED = 3;

// Accounts not being removed, without the local account.
uint16_t JexAccountGetCount(JexClientContext* context);
JexClientAccount* JexAccountGetByIndex(JexClientContext* context, uint16_t index, bool includeRemoving);
JexClientAccount* JexAccountGetById(JexClientContext* context, uint8_t id, bool includeRemoving);
JexClientAccount* JexAccountGetByDisplayName(JexClientContext* context, const char16_t* name);

// A new account of the connector (enterprise) and scope; null when none
// can be made (126 exist, or the store refused it).
JexClientAccount* JexAccountCreate(JexClientContext* context, const char16_t* enterprise, uint16_t scope,
                                   const char16_t* userName, const char16_t* email, int32_t serverId);
// Registration with the connector (task 301): the task id, or 2.
uint32_t JexAccountRegister(JexClientAccount* account, const char16_t* password);
// Login (task 302): the task id, 0 for a relogin while one runs, or 2.
uint32_t JexAccountLogin(JexClientAccount* account, bool relogin);
// The removal task's id, or 2.
uint32_t JexAccountRemove(JexClientAccount* account);
uint32_t JexAccountRemoveAll(JexClientContext* context);
uint32_t JexAccountRemoveAllExcept(JexClientAccount* account);
uint32_t JexAccountRemoveAllInvalid(JexClientContext* context);
// Removes every account; 0 whatever the removal reported.
JexResult JexObliterate(JexClientContext* context);
void JexAccountSetPassword(JexClientAccount* account, const JexString& password, bool storeLocally);
JexString JexAccountGetPassword(JexClientAccount* account);
bool JexAccountIsPasswordLocallyStored(JexClientAccount* account);
bool JexAccountIsOnline(JexClientAccount* account);
bool JexAccountIsPaused(JexClientAccount* account);
void JexAccountPause(JexClientAccount* account);
void JexAccountResume(JexClientAccount* account);
// An account other than the local and ping accounts, or a ping account
// holding registrations.
bool JexIsProvisioned(JexClientContext* context);

uint8_t JexServiceGetState(JexClientAccount* account, uint16_t id);
bool JexServiceIsDisabled(JexClientAccount* account, uint16_t id);
bool JexServiceIsInPossibleEnabledState(JexClientAccount* account, uint16_t id);
bool JexServiceIsAvailableById(JexClientAccount* account, uint16_t id);
bool JexServiceRequiresPasswordById(JexClientAccount* account, uint16_t id);
void JexServiceActivate(JexClientAccount* account, uint16_t id);
// Activates the service locally and starts its local set-up (task 501).
void JexServiceActivateLocal(JexClientAccount* account, uint16_t id);
void JexServiceDeactivate(JexClientAccount* account, uint16_t id, bool removeData);
void JexServiceDeactivateAll(JexClientAccount* account);
void JexServicePause(JexClientAccount* account, uint16_t id);
bool JexIsServicePaused(JexClientAccount* account, uint16_t id);
uint32_t JexServiceGetActiveCount(JexClientAccount* account);
JexClientService* JexServiceGetActiveByIndex(JexClientAccount* account, uint16_t index);
JexClientService* JexServiceGetActiveById(JexClientAccount* account, uint16_t id);
// Null when the account (not being removed) or the service is missing.
JexClientService* JexServiceGetActiveById(JexClientContext* context, uint8_t accountId, uint16_t id);
JexDateTime JexServiceGetLastEndOfSyncTime(JexClientSyncService* service);

// Directory requests: the id of the task (14, 15, 28, 19, 20, 33, 34), or 2.
uint32_t JexConnectorGetAvailableList(JexClientContext* context, bool flag, const JexObjectList& scopes);
uint32_t JexConnectorLookup(JexClientContext* context, uint16_t connectorType, const char16_t* name);
uint32_t JexConnectorValidateURL(JexClientContext* context, uint16_t connectorType, const char16_t* url);
uint32_t JexAddIspServer(JexClientContext* context, const JexIntArrayMap& server);
uint32_t JexSendMarketingMail(JexClientContext* context, const JexString& address);
uint32_t JexLookupIspConfiguration(JexClientContext* context, const JexString& email, const JexString& userName,
                                   const JexString& password);
uint32_t JexGlobalServiceDirectoryLookup(JexClientContext* context);

void JexCancelTask(JexClientContext* context, uint32_t taskId);
JexClientTask::CompletionHandler JexSetAsyncCompletionHandler(JexClientContext* context,
                                                              JexClientTask::CompletionHandler handler);
// 2 without the account or service, 3 while a matching task is queued
// (state 0: any unfinished one; else one in exactly that state), otherwise
// the new task's id (or 2).
uint32_t JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(JexClientContext* context, uint8_t accountId,
                                                           uint16_t serviceId, uint32_t type,
                                                           JexClientTaskState state, const JexObject& data,
                                                           uint32_t delayMs, bool waitForBlocking);

// Ping registrations on the ping account's ping service: the task id
// (800 register, 801 unregister), or 2.
uint32_t JexPingRegister(JexClientService* service, const JexString& description, const JexString& key,
                         const JexString& third, const JexString& fourth, const JexString& fifth);
uint32_t JexPingUnregister(JexClientService* service, const JexString& description, const JexString& key,
                           const JexString& third, const JexString& fourth);
// Without the lock; 0 for a missing or foreign service.
uint32_t JexPingGetRegisterListSize(JexClientService* service);

// The "Mail" adapter's request table, dispatch, account requests and
// folder requests.

#include "JexDeviceIPCMailAdapter.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDeviceMailAPI.h"
#include "JexLogger.h"
#include "JexSettingsMediator.h"

#include <vector>

namespace {
constexpr JexIPCParamDesc B{JEX_TYPE_BOOLEAN, 0}, Bo{JEX_TYPE_BOOLEAN, 1};
constexpr JexIPCParamDesc S{JEX_TYPE_SHORT, 0}, So{JEX_TYPE_SHORT, 1};
constexpr JexIPCParamDesc I{JEX_TYPE_INT, 0}, Io{JEX_TYPE_INT, 1};
constexpr JexIPCParamDesc L{JEX_TYPE_LONG, 0};
constexpr JexIPCParamDesc T{JEX_TYPE_STRING, 0}, To{JEX_TYPE_STRING, 1};
constexpr JexIPCParamDesc Do{JEX_TYPE_DATE_TIME, 1};
constexpr JexIPCParamDesc Li{JEX_TYPE_LIST, 0}, Lio{JEX_TYPE_LIST, 1};
constexpr JexIPCParamDesc M{JEX_TYPE_INT_MAP, 0}, Mo{JEX_TYPE_INT_MAP, 1};

const JexIPCFunctionDesc g_mailFunctionDefs[] = {
    {u"Reload", 1, {S}},
    {u"GetUpdates", 1, {S}},
    {u"GetFolderList", 2, {S, To}},
    {u"GetFolder", 2, {S, T}},
    {u"GetFolderSummaries", 3, {S, Li, Mo}},
    {u"CreateFolder", 3, {S, T, T}},
    {u"DeleteFolder", 2, {S, T}},
    {u"RenameFolder", 3, {S, T, T}},
    {u"MoveFolder", 3, {S, T, T}},
    {u"GetFolderSyncFlag", 2, {S, T}},
    {u"SetFolderSyncFlag", 3, {S, T, B}},
    {u"GetFolderSyncState", 2, {S, T}},
    {u"SetFolderSyncState", 3, {S, T, B}},
    {u"SetFolderSyncType", 3, {S, T, I}},
    {u"SetFolderNumMessages", 3, {S, T, I}},
    {u"GetMessageList", 4, {S, T, Io, Bo}},
    {u"GetMessageListFiltered", 3, {S, T, To}},
    {u"GetMessageListFilteredEx", 5, {So, Lio, To, Lio, Mo}},
    {u"GetAllInboxMessageList", 2, {Io, Bo}},
    {u"GetMessageListAndBatch", 4, {S, T, I, Mo}},
    {u"GetMessageSummaries", 7, {S, T, Mo, Lio, Io, Bo, Io}},
    {u"GetAllInboxMessageSummaries", 4, {Mo, Li, Li, Io}},
    {u"GetMessage", 5, {S, T, T, Mo, Io}},
    {u"GetMessageWithLinks", 6, {S, T, T, Mo, Io, Io}},
    {u"SetMessageUnread", 5, {S, T, T, Bo, Bo}},
    {u"SetMessageFollowUp", 4, {S, T, T, Io}},
    {u"DeleteMessage", 4, {S, T, T, Bo}},
    {u"DeleteMessages", 4, {S, T, Lio, Bo}},
    {u"CreateMessage", 3, {S, T, M}},
    {u"SendMessage", 3, {S, M, Bo}},
    {u"UpdateMessage", 5, {S, T, T, M, Bo}},
    {u"MoveMessage", 4, {S, T, T, T}},
    {u"MoveMessages", 4, {S, T, Lio, T}},
    {u"CopyMessage", 4, {S, T, T, T}},
    {u"ReadMore", 2, {S, T}},
    {u"CancelReadMore", 2, {S, T}},
    {u"RespondToMeetingNotice", 7, {S, T, T, S, S, To, To}},
    {u"DownloadAttachment", 6, {S, T, T, I, To, Bo}},
    {u"CancelAttachmentDownload", 4, {S, T, T, I}},
    {u"PurgeAttachments", 0, {}},
    {u"GetUnreadCount", 2, {So, To}},
    {u"GetMessagesSince", 3, {S, To, Do}},
    {u"GetMessageCount", 2, {So, To}},
    {u"CancelSendingMessage", 3, {S, T, Bo}},
    {u"CancelSendingMessages", 3, {S, Lio, Bo}},
    {u"GetServerExtraFeatures", 1, {S}},
    {u"SetClientExtraFeatures", 2, {S, Li}},
    {u"GetAllMessageList", 4, {Lio, Li, Io, Bo}},
    {u"GetAllMessageSummaries", 5, {Mo, Li, Li, Li, Io}},
    {u"GetMessageSenderList", 3, {S, Lio, Bo}},
    {u"GetMessageListBySender", 5, {S, Lio, Mo, Io, Bo}},
    {u"GetMessageCountBySender", 3, {S, Lio, Mo}},
    {u"GetConversationList", 2, {S, Lio}},
    {u"GetConversationSummaries", 3, {S, Lio, Lio}},
    {u"GetConversationMessageList", 3, {S, Lio, L}},
};
constexpr uint32_t kMailFunctionCount = sizeof g_mailFunctionDefs / sizeof g_mailFunctionDefs[0];
static_assert(kMailFunctionCount == 55, "the mail adapter serves 55 requests");

struct Route {
  const char16_t* name;
  JexDeviceIPCMailAdapter::Handler handler;
};

JexLogger* ipcLog() { return JexLogger::getLogger("IPC.Mail"); }

JexError failed(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

JexError noSuchFolder() { return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified folder does not exist"); }

JexSyncFolderIdentifier* folderOf(const JexSyncIdHolder& holder) {
  return static_cast<JexSyncFolderIdentifier*>(holder.get());
}

JexSettingsMediator* mailSettings(JexClientSyncService* service) {
  return service->getAccount() ? service->getAccount()->getSettingsMediator(JEX_CONTENT_ID_MAIL) : nullptr;
}

// A folder answer carries its id string.
JexFolder withId(JexFolder record, JexSyncFolderIdentifier* folder) {
  record.put(JEX_KEY_SYNC_ID, JexDeviceIPCServerAdapter::syncIdToString(folder));
  return record;
}

// The answers of the sync flag and state requests to a failed API call.
JexError folderSettingFailure(JexResult r, const char16_t* text) {
  return r == JEX_E_NOT_FOUND ? noSuchFolder() : failed(JEX_IPC_ERR_IPC, r, text);
}
}  // namespace

JexDeviceIPCMailAdapter::JexDeviceIPCMailAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Mail")) {
  setFunctionTable(g_mailFunctionDefs, kMailFunctionCount);
}

JexDeviceIPCMailAdapter::~JexDeviceIPCMailAdapter() {}

JexError JexDeviceIPCMailAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                   JexObject& out) {
  static const Route routes[] = {
      {u"Reload", &JexDeviceIPCMailAdapter::handleReload},
      {u"GetUpdates", &JexDeviceIPCMailAdapter::handleGetUpdates},
      {u"GetFolderList", &JexDeviceIPCMailAdapter::handleGetFolderList},
      {u"GetFolder", &JexDeviceIPCMailAdapter::handleGetFolder},
      {u"GetFolderSummaries", &JexDeviceIPCMailAdapter::handleGetFolderSummaries},
      {u"CreateFolder", &JexDeviceIPCMailAdapter::handleCreateFolder},
      {u"DeleteFolder", &JexDeviceIPCMailAdapter::handleDeleteFolder},
      {u"RenameFolder", &JexDeviceIPCMailAdapter::handleRenameFolder},
      {u"MoveFolder", &JexDeviceIPCMailAdapter::handleMoveFolder},
      {u"GetFolderSyncFlag", &JexDeviceIPCMailAdapter::handleGetFolderSyncFlag},
      {u"SetFolderSyncFlag", &JexDeviceIPCMailAdapter::handleSetFolderSyncFlag},
      {u"GetFolderSyncState", &JexDeviceIPCMailAdapter::handleGetFolderSyncState},
      {u"SetFolderSyncState", &JexDeviceIPCMailAdapter::handleSetFolderSyncState},
      {u"SetFolderSyncType", &JexDeviceIPCMailAdapter::handleSetFolderSyncType},
      {u"SetFolderNumMessages", &JexDeviceIPCMailAdapter::handleSetFolderNumMessages},
      {u"GetMessageList", &JexDeviceIPCMailAdapter::handleGetMessageList},
      {u"GetMessageListFiltered", &JexDeviceIPCMailAdapter::handleGetMessageListFiltered},
      {u"GetMessagesSince", &JexDeviceIPCMailAdapter::handleGetMessagesSince},
      {u"GetMessageListAndBatch", &JexDeviceIPCMailAdapter::handleGetMessageListAndBatch},
      {u"GetMessageSummaries", &JexDeviceIPCMailAdapter::handleGetMessageSummaries},
      {u"GetUnreadCount", &JexDeviceIPCMailAdapter::handleGetUnreadCount},
      {u"GetMessageCount", &JexDeviceIPCMailAdapter::handleGetMessageCount},
      {u"GetAllMessageList", &JexDeviceIPCMailAdapter::handleGetAllMessageList},
      {u"GetAllInboxMessageList", &JexDeviceIPCMailAdapter::handleGetAllInboxMessageList},
      {u"GetAllInboxMessageSummaries", &JexDeviceIPCMailAdapter::handleGetAllInboxMessageSummaries},
      {u"GetAllMessageSummaries", &JexDeviceIPCMailAdapter::handleGetAllMessageSummaries},
      {u"GetConversationList", &JexDeviceIPCMailAdapter::handleGetConversationList},
      {u"GetConversationSummaries", &JexDeviceIPCMailAdapter::handleGetConversationSummaries},
      {u"GetConversationMessageList", &JexDeviceIPCMailAdapter::handleGetConversationMessageList},
      {u"GetMessage", &JexDeviceIPCMailAdapter::handleGetMessage},
      {u"GetMessageWithLinks", &JexDeviceIPCMailAdapter::handleGetMessageWithLinks},
      {u"GetMessageListBySender", &JexDeviceIPCMailAdapter::handleGetMessageListBySender},
      {u"GetMessageCountBySender", &JexDeviceIPCMailAdapter::handleGetMessageCountBySender},
      {u"GetMessageSenderList", &JexDeviceIPCMailAdapter::handleGetMessageSenderList},
      {u"GetMessageListFilteredEx", &JexDeviceIPCMailAdapter::handleGetMessageListFilteredEx},
      {u"CreateMessage", &JexDeviceIPCMailAdapter::handleCreateMessage},
      {u"SendMessage", &JexDeviceIPCMailAdapter::handleSendMessage},
      {u"UpdateMessage", &JexDeviceIPCMailAdapter::handleUpdateMessage},
      {u"DeleteMessage", &JexDeviceIPCMailAdapter::handleDeleteMessage},
      {u"DeleteMessages", &JexDeviceIPCMailAdapter::handleDeleteMessages},
      {u"MoveMessage", &JexDeviceIPCMailAdapter::handleMoveMessage},
      {u"MoveMessages", &JexDeviceIPCMailAdapter::handleMoveMessages},
      {u"CopyMessage", &JexDeviceIPCMailAdapter::handleCopyMessage},
      {u"SetMessageUnread", &JexDeviceIPCMailAdapter::handleSetMessageUnread},
      {u"SetMessageFollowUp", &JexDeviceIPCMailAdapter::handleSetMessageFollowUp},
      {u"CancelSendingMessage", &JexDeviceIPCMailAdapter::handleCancelSendingMessage},
      {u"CancelSendingMessages", &JexDeviceIPCMailAdapter::handleCancelSendingMessages},
      {u"RespondToMeetingNotice", &JexDeviceIPCMailAdapter::handleRespondToMeetingNotice},
      {u"PurgeAttachments", &JexDeviceIPCMailAdapter::handlePurgeAttachments},
      {u"ReadMore", &JexDeviceIPCMailAdapter::handleReadMore},
      {u"CancelReadMore", &JexDeviceIPCMailAdapter::handleCancelReadMore},
      {u"DownloadAttachment", &JexDeviceIPCMailAdapter::handleDownloadAttachment},
      {u"CancelAttachmentDownload", &JexDeviceIPCMailAdapter::handleCancelAttachmentDownload},
      {u"GetServerExtraFeatures", &JexDeviceIPCMailAdapter::handleGetServerExtraFeatures},
      {u"SetClientExtraFeatures", &JexDeviceIPCMailAdapter::handleSetClientExtraFeatures},
  };
  for (const Route& route : routes)
    if (function.equals(JexString(route.name))) return (this->*route.handler)(params, out);
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, out);
}

JexError JexDeviceIPCMailAdapter::openAccount(const JexObjectList& params, JexClientSyncService*& service) {
  return isServiceReady(service, params.getShortAt(0, 0), JEX_CONTENT_ID_MAIL);
}

JexError JexDeviceIPCMailAdapter::openFolder(JexClientSyncService* service, const JexObject& text, JexSyncIdHolder& folder) {
  folder.reset(text.getType() == JEX_TYPE_STRING ? stringToSyncId(service, JexString(text), JEX_SYNC_DATA_TYPE_FOLDER)
                                                 : nullptr);
  return folder ? JexError::ok() : noSuchFolder();
}

JexError JexDeviceIPCMailAdapter::openFolderRequest(const JexObjectList& params, JexClientSyncService*& service,
                                                    JexSyncIdHolder& folder, bool gated) {
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openFolder(service, params.getAt(1), folder);
  if (isRealSuccess(e) && gated) e = folderSyncModeGate(service);
  return e;
}

JexFolder JexDeviceIPCMailAdapter::getFolderObject(JexClientSyncService* service, JexSyncFolderIdentifier* folder) {
  if (!folder) return JexFolder(JexObject());
  if (!folder->isFolderPredefined()) return JexMailGetFolder(service, folder);
  static const struct {
    long number;
    const char16_t* name;
  } kNames[] = {{1, u"Inbox"}, {2, u"Outbox"}, {4, u"Drafts"}, {5, u"Sent"}, {3, u"Trash"}, {6, u"Junk"}, {7, u"Saved"}};
  for (const auto& special : kNames) {
    JexSyncIdHolder id(JexMailGetSpecialFolderIdentifier(service, special.number));
    if (!id || !folder->equals(id.get())) continue;
    JexFolder record;
    record.setFolderName(JexString(special.name));
    return record;
  }
  return JexFolder(JexObject());
}

void JexDeviceIPCMailAdapter::checkEFSSpaceBeforeCreate() {
  if (m_context) m_context->checkStorageNow();
}

void JexDeviceIPCMailAdapter::checkEFSSpaceAfterDelete() {
  // Pause reason 6: the engine waits for storage.
  if (m_context && m_context->isPaused() && m_context->getPauseReason() == 6) checkEFSSpaceBeforeCreate();
}

JexError JexDeviceIPCMailAdapter::folderSyncModeGate(JexClientSyncService* service) {
  const long mode = JexMailGetFolderSyncMode(service);
  if (mode == 1 || mode == 2) return JexError::ok();
  JexString text(u"");
  text.format(u"current folder sync mode(%d) does not support this feature, please set the mode to (%d) first.",
              static_cast<int>(mode), 1);
  return JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, text);
}

JexError JexDeviceIPCMailAdapter::handleReload(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  return createPendingTaskResponse(JexMailReload(service), JexObject(), out);
}

JexError JexDeviceIPCMailAdapter::handleGetUpdates(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexClientTask* running = service->getTaskByType(JEX_TASK_TYPE_GET_UPDATES, JEX_TASK_STATE_ANY);
  if (running && !running->isDone()) {
    if (JexLogger* log = ipcLog()) log->info("GetUpdates already in progress so ignoring new request");
    return failed(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"GetUpdates already in progress so ignoring new request");
  }
  return createPendingTaskResponse(JexMailGetUpdates(service), JexObject(), out);
}

JexError JexDeviceIPCMailAdapter::handleGetFolderList(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSyncItemIdentifierList folders;
  if (params.getAt(1).isNull()) {
    for (long number : {1L, 2L, 4L, 3L, 5L, 7L}) {
      JexSyncIdHolder special(JexMailGetSpecialFolderIdentifier(service, number));
      if (special) folders.add(special.get());
    }
    folders.addAll(JexMailGetFolderList(service, nullptr));
  } else {
    JexSyncIdHolder parent;
    e = openFolder(service, params.getAt(1), parent);
    if (!isRealSuccess(e)) return e;
    folders.addAll(JexMailGetFolderList(service, folderOf(parent)));
  }
  out = syncIdListToStringList(folders);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetFolder(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, false);
  if (!isRealSuccess(e)) return e;
  const JexFolder record = getFolderObject(service, folderOf(folder));
  if (record.isNull()) return noSuchFolder();
  out = withId(record, folderOf(folder));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetFolderSummaries(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  const JexObjectList ids(params.getAt(1));
  const JexObject mask = params.getAt(2);
  JexObjectList records;
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    JexSyncIdHolder folder;
    e = openFolder(service, ids.getAt(i), folder);
    if (!isRealSuccess(e)) return e;
    JexFolder record = getFolderObject(service, folderOf(folder));
    if (record.isNull()) continue;
    if (!mask.isNull()) record = JexFolder(record.applyKeyMask(JexIntArrayMap(mask)));
    records.add(withId(record, folderOf(folder)));
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleCreateFolder(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder parent;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openFolder(service, params.getAt(1), parent);
  if (!isRealSuccess(e)) return e;
  JexSyncFolderIdentifier* created = nullptr;
  const JexResult r = JexMailAddFolder(service, JexString(params.getAt(2)), folderOf(parent), &created);
  JexSyncIdHolder held(created);
  if (r != JEX_S_OK) return failed(JEX_IPC_ERR_FAILED, r, u"failed to create folder");
  if (created) out = syncIdToString(created);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleDeleteFolder(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, false);
  if (!isRealSuccess(e)) return e;
  const JexResult r = JexMailDeleteFolder(service, folderOf(folder));
  return r == JEX_S_OK ? JexError::ok() : failed(JEX_IPC_ERR_IPC, r, u"failed to delete folder");
}

JexError JexDeviceIPCMailAdapter::handleRenameFolder(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, false);
  if (!isRealSuccess(e)) return e;
  JexFolder record;
  record.setFolderName(JexString(params.getAt(2)));
  const JexResult r = JexMailUpdateFolder(service, folderOf(folder), record);
  return r == JEX_S_OK ? JexError::ok() : failed(JEX_IPC_ERR_IPC, r, u"failed to update folder");
}

JexError JexDeviceIPCMailAdapter::handleMoveFolder(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder, parent;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openFolder(service, params.getAt(1), folder);
  if (isRealSuccess(e)) e = openFolder(service, params.getAt(2), parent);
  if (!isRealSuccess(e)) return e;
  if (folderOf(folder)->isFolderPredefined())
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"cannot move a root folder");
  const JexFolder record = getFolderObject(service, folderOf(folder));
  if (record.isNull() || getFolderObject(service, folderOf(parent)).isNull()) return noSuchFolder();
  JexSyncFolderIdentifier* moved = nullptr;
  const JexResult r = JexMailMoveFolder(service, record, folderOf(folder), folderOf(parent), &moved);
  JexSyncIdHolder held(moved);
  if (r != JEX_S_OK) return failed(JEX_IPC_ERR_FAILED, JEX_E_INVALID_PARAMETER, u"failed to move folder");
  out = moved ? syncIdToString(moved) : JexString(params.getAt(1));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetFolderSyncFlag(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  bool flag = false;
  const JexResult r = JexMailGetFolderSyncFlag(service, folderOf(folder), flag);
  if (r != JEX_S_OK) return folderSettingFailure(r, u"failed to get folder sync flag");
  out = JexBoolean(flag);
  return JexError::ok();
}

// The predefined folders whose flag (with inbox) or state (without) may be
// set: deleted items and sent items.
static bool mayChangePredefined(JexClientSyncService* service, JexSyncFolderIdentifier* folder, bool inboxToo) {
  if (!folder->isFolderPredefined()) return true;
  std::vector<long> allowed{3, 5};
  if (inboxToo) allowed.push_back(1);
  for (long number : allowed) {
    JexSyncIdHolder special(JexMailGetSpecialFolderIdentifier(service, number));
    if (special && folder->equals(special.get())) return true;
  }
  return false;
}

JexError JexDeviceIPCMailAdapter::handleSetFolderSyncFlag(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  if (!mayChangePredefined(service, folderOf(folder), true))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid parameter. predefined folder should be sent or trash.");
  const JexResult r = JexMailSetFolderSyncFlag(service, folderOf(folder), JexBoolean(params.getAt(2)).getValue());
  return r == JEX_S_OK ? JexError::ok() : folderSettingFailure(r, u"failed to set folder sync flag");
}

JexError JexDeviceIPCMailAdapter::handleGetFolderSyncState(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  JexInteger state(0);
  const JexResult r = JexMailGetFolderSyncState(service, folderOf(folder), state);
  if (r != JEX_S_OK) return folderSettingFailure(r, u"failed to get folder sync flag");
  out = state;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleSetFolderSyncState(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  if (!mayChangePredefined(service, folderOf(folder), false))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid parameter. predefined folder should be sent or trash.");
  // The wire's Bool is kept as the Int that the state reads back as.
  const JexInteger state(JexBoolean(params.getAt(2)).getValue() ? 1 : 0);
  const JexResult r = JexMailSetFolderSyncState(service, folderOf(folder), state);
  return r == JEX_S_OK ? JexError::ok() : folderSettingFailure(r, u"failed to set folder sync flag");
}

JexError JexDeviceIPCMailAdapter::handleSetFolderSyncType(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  const auto wanted = static_cast<JexFolderSyncType>(params.getIntAt(2, 0) & 0xFF);
  JexFolderSyncType current = JEX_FOLDER_SYNC_TYPE_NONE;
  if (JexMailGetFolderSyncType(service, folderOf(folder), current) == JEX_S_OK && current == wanted)
    return JexError::ok();
  const JexResult r = JexMailSetFolderSyncType(service, folderOf(folder), wanted);
  return r == JEX_S_OK ? JexError::ok() : folderSettingFailure(r, u"failed to set folder sync flag");
}

JexError JexDeviceIPCMailAdapter::handleSetFolderNumMessages(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, true);
  if (!isRealSuccess(e)) return e;
  JexFolderSyncType type = JEX_FOLDER_SYNC_TYPE_NONE;
  if (JexMailGetFolderSyncType(service, folderOf(folder), type) != JEX_S_OK || type != JEX_FOLDER_SYNC_TYPE_MESSAGE_COUNT) {
    JexString text(u"");
    text.format(u"current folder sync type does not support this feature, please set the syncType to (%d) first.", 1);
    return JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, text);
  }
  const JexResult r = JexMailSetFolderNumMessages(service, folderOf(folder), params.getIntAt(2, 0));
  return r == JEX_S_OK ? JexError::ok() : folderSettingFailure(r, u"failed to set folder sync flag");
}

JexError JexDeviceIPCMailAdapter::handlePurgeAttachments(const JexObjectList&, JexObject&) {
  const JexResult r = m_context ? m_context->clearAttachmentCache(false) : JEX_E_INVALID_STATE;
  if (r != JEX_S_OK) return failed(JEX_IPC_ERR_FAILED, r, u"failed to purge attachments");
  checkEFSSpaceAfterDelete();
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetServerExtraFeatures(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSettingsMediator* settings = mailSettings(service);
  if (!settings) return failed(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"failed to load feature list");
  out = settings->getLatestValue(0, JEX_MAIL_SETTING_CONNECTOR_FEATURES, nullptr, nullptr);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleSetClientExtraFeatures(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSettingsMediator* settings = mailSettings(service);
  JexResult r = settings ? settings->setValue(0, JEX_MAIL_SETTING_CLIENT_FEATURES, params.getAt(1), false, false, false)
                         : JEX_E_FAILED;
  if (r == JEX_S_OK) r = settings->commit();
  if (JexFailed(r)) return failed(JEX_IPC_ERR_FAILED, r, u"failed to set feature list");
  return JexError::ok();
}

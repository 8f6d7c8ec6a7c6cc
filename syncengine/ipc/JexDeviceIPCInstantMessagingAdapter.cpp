#include "JexDeviceIPCInstantMessagingAdapter.h"

#include <string>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientTask.h"
#include "JexDateTime.h"
#include "JexDeviceIPCMessageMarkupElement.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceInstantMessagingAPI.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("IPC.InstantMessaging"); }

constexpr uint16_t kIMService = 283;
constexpr int32_t kIMScope = 5;
constexpr int32_t kAccountId = 0x10281B;
constexpr int32_t kRoster = 0x10741B;
constexpr int32_t kIsDeleteRequest = 0x107405;
constexpr int32_t kNickName = 0x107407;
constexpr int32_t kPresenceType = 0x107409;
constexpr int32_t kStatusText = 0x10740A;
constexpr int32_t kFromSubscription = 0x10740B;
constexpr int32_t kToSubscription = 0x10740C;
constexpr int32_t kInactivePresenceType = 0x107421;
constexpr int32_t kInactiveStatusText = 0x107422;
constexpr int32_t kAvatarFilePath = 0x10742C;
constexpr uint8_t kOutgoingMessageType = 1;

constexpr uint8_t S = JEX_TYPE_SHORT, T = JEX_TYPE_STRING, B = JEX_TYPE_BOOLEAN, L = JEX_TYPE_LIST,
                  M = JEX_TYPE_INT_MAP;

// The rows in the order of the handler table below.
const JexIPCFunctionDesc g_imFunctionDefs[] = {
    {u"Send", 3, {{S, 0}, {T, 0}, {T, 0}}},
    {u"SetPresence", 5, {{S, 0}, {S, 0}, {T, 0}, {S, 1}, {T, 1}}},
    {u"GetMessageThread", 2, {{S, 0}, {T, 0}}},
    {u"GetMessageThreadWithLinks", 2, {{S, 0}, {T, 0}}},
    {u"GetRoster", 1, {{S, 0}}},
    {u"ResetUnreadMessageCount", 2, {{S, 0}, {T, 0}}},
    {u"ClearThread", 2, {{S, 0}, {T, 0}}},
    {u"GetPresence", 1, {{S, 0}}},
    {u"GetOperationMode", 1, {{S, 0}}},
    {u"SetOperationMode", 2, {{S, 0}, {S, 0}}},
    {u"GetGatewayStatus", 1, {{S, 0}}},
    {u"ModifyRosterEntry", 2, {{S, 0}, {M, 0}}},
    {u"GetUnreadMessageCount", 1, {{S, 0}}},
    {u"GetAllActiveConversations", 0, {}},
    {u"SearchAllBuddies", 1, {{T, 0}}},
    {u"GetLoginInfo", 1, {{S, 0}}},
    {u"SetLoginInfo", 2, {{S, 0}, {M, 0}}},
    {u"GetSaveThreadFlag", 2, {{S, 0}, {T, 0}}},
    {u"SetSaveThreadFlag", 3, {{S, 0}, {T, 0}, {B, 0}}},
    {u"NotifyUIRunning", 1, {{B, 0}}},
    {u"BlockBuddy", 2, {{S, 0}, {T, 0}}},
    {u"UnblockBuddy", 2, {{S, 0}, {T, 0}}},
    {u"RemoveBuddy", 2, {{S, 0}, {T, 0}}},
    {u"AcceptBuddyInvite", 2, {{S, 0}, {T, 0}}},
    {u"DeclineBuddyInvite", 2, {{S, 0}, {T, 0}}},
    {u"InviteBuddy", 2, {{S, 0}, {T, 0}}},
    {u"InviteBuddyEx", 4, {{S, 0}, {T, 0}, {L, 1}, {L, 1}}},
    {u"SubscribeNetworkChange", 2, {{S, 0}, {L, 0}}},
    {u"SetBuddyNickname", 3, {{S, 0}, {T, 0}, {T, 0}}},
    {u"SetOwnerRoster", 2, {{S, 0}, {T, 0}}},
};
constexpr uint32_t kFunctionCount = sizeof g_imFunctionDefs / sizeof g_imFunctionDefs[0];

JexString stringAt(const JexObjectList& params, uint32_t index) { return JexString(params.getAt(index)); }

// An upper-cased copy (strings share their text).
JexString upperCopy(const JexString& text) {
  JexString copy(text.c_str(), static_cast<int32_t>(text.getLength()));
  copy.toUpperCase();
  return copy;
}

bool containsIgnoringCase(const JexObject& value, const JexString& upperNeedle) {
  if (value.isNull() || value.getType() != JEX_TYPE_STRING) return false;
  return upperCopy(JexString(value)).find(upperNeedle.c_str(), 0) >= 0;
}

// The body with each CR LF CR LF cut to one CR.
JexString collapseParagraphBreaks(const JexString& body) {
  const std::u16string text(body.c_str(), body.getLength());
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 4, u"\r\n\r\n") == 0) {
      out += u'\r';
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return JexString(out.c_str(), static_cast<int32_t>(out.size()));
}

JexIntArrayMap accountGroup(uint8_t accountId) {
  JexIntArrayMap group;
  group.putShort(kAccountId, accountId);
  group.put(kRoster, JexObjectList());
  return group;
}

JexError cancelledAnswer() { return JexError(0, JEX_E_CANCELED, JexString(u"task cancelled")); }
}  // namespace

JexDeviceIPCIMNewMessageEventData::JexDeviceIPCIMNewMessageEventData(uint8_t accountId, const JexInstantMessage& message) {
  putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, accountId);
  put(JEX_IPC_KEY_DC_DATA, message);
}

JexDeviceIPCIMRosterUpdatedEventData::JexDeviceIPCIMRosterUpdatedEventData(uint8_t accountId, const JexObjectList& entries) {
  putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, accountId);
  put(JEX_IPC_KEY_DC_DATA, entries);
}

JexDeviceIPCIMGatewayStatusEventData::JexDeviceIPCIMGatewayStatusEventData(
    uint8_t accountId, const JexGatewayStatusNotification& notification, const JexError& error) {
  putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, accountId);
  put(JEX_IPC_KEY_DC_DATA, notification);
  if (!error.isNull()) put(JEX_KEY_IM_ERROR, error);
}

JexDeviceIPCIMOperationModeEventData::JexDeviceIPCIMOperationModeEventData(uint8_t accountId, uint8_t mode, uint8_t reason) {
  putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, accountId);
  putShort(JEX_IPC_KEY_IM_OPERATION_MODE, mode);
  putShort(JEX_IPC_KEY_IM_OPERATION_MODE_REASON, reason);
}

JexDeviceIPCIMOwnerRosterData::JexDeviceIPCIMOwnerRosterData(uint8_t accountId, const JexRosterEntry& owner) {
  putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, accountId);
  if (owner.isNull() || owner.getType() != JEX_TYPE_INT_MAP) return;
  for (int32_t key : {kNickName, kAvatarFilePath, kStatusText})
    if (owner.containsKey(key)) put(key, owner.get(key));
}

const JexDeviceIPCInstantMessagingAdapter::Handler JexDeviceIPCInstantMessagingAdapter::kHandlers[] = {
    &JexDeviceIPCInstantMessagingAdapter::handleSendMessage,
    &JexDeviceIPCInstantMessagingAdapter::handleSetPresence,
    &JexDeviceIPCInstantMessagingAdapter::handleGetMessageThread,
    &JexDeviceIPCInstantMessagingAdapter::handleGetMessageThreadWithLinks,
    &JexDeviceIPCInstantMessagingAdapter::handleGetRoster,
    &JexDeviceIPCInstantMessagingAdapter::handleResetUnreadMessageCount,
    &JexDeviceIPCInstantMessagingAdapter::handleClearThread,
    &JexDeviceIPCInstantMessagingAdapter::handleGetPresence,
    &JexDeviceIPCInstantMessagingAdapter::handleGetOperationMode,
    &JexDeviceIPCInstantMessagingAdapter::handleSetOperationMode,
    &JexDeviceIPCInstantMessagingAdapter::handleGetGatewayStatus,
    &JexDeviceIPCInstantMessagingAdapter::handleModifyRosterEntry,
    &JexDeviceIPCInstantMessagingAdapter::handleGetUnreadMessageCount,
    &JexDeviceIPCInstantMessagingAdapter::handleGetAllActiveConversations,
    &JexDeviceIPCInstantMessagingAdapter::handleSearchAllBuddies,
    &JexDeviceIPCInstantMessagingAdapter::handleGetLoginInfo,
    &JexDeviceIPCInstantMessagingAdapter::handleSetLoginInfo,
    &JexDeviceIPCInstantMessagingAdapter::handleGetSaveThreadFlag,
    &JexDeviceIPCInstantMessagingAdapter::handleSetSaveThreadFlag,
    &JexDeviceIPCInstantMessagingAdapter::handleNotifyUIRunning,
    &JexDeviceIPCInstantMessagingAdapter::handleBlockBuddy,
    &JexDeviceIPCInstantMessagingAdapter::handleUnblockBuddy,
    &JexDeviceIPCInstantMessagingAdapter::handleRemoveBuddy,
    &JexDeviceIPCInstantMessagingAdapter::handleAcceptBuddyInvite,
    &JexDeviceIPCInstantMessagingAdapter::handleDeclineBuddyInvite,
    &JexDeviceIPCInstantMessagingAdapter::handleInviteBuddy,
    &JexDeviceIPCInstantMessagingAdapter::handleInviteBuddyEx,
    &JexDeviceIPCInstantMessagingAdapter::handleSubscribeNetworkChange,
    &JexDeviceIPCInstantMessagingAdapter::handleSetBuddyNickname,
    &JexDeviceIPCInstantMessagingAdapter::handleSetOwnerRoster,
};
JexDeviceIPCInstantMessagingAdapter::JexDeviceIPCInstantMessagingAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"IM")) {
  static_assert(sizeof kHandlers / sizeof kHandlers[0] == kFunctionCount, "one handler per function row");
  setFunctionTable(g_imFunctionDefs, kFunctionCount);
}

JexDeviceIPCInstantMessagingAdapter::~JexDeviceIPCInstantMessagingAdapter() {}

JexError JexDeviceIPCInstantMessagingAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                               JexObject& out) {
  if (JexLogger* l = log()) l->info("process request %ws", function.c_str());
  const std::u16string name(function.c_str());
  for (uint32_t i = 0; i < kFunctionCount; ++i)
    if (name == g_imFunctionDefs[i].name) return (this->*kHandlers[i])(params, out);
  if (JexLogger* l = log()) l->info("request processed");
  return JexDeviceIPCAdapter::prvHandleRequest(function, params, out);
}

JexError JexDeviceIPCInstantMessagingAdapter::imService(const JexObjectList& params, JexClientService*& service) const {
  return isServiceReady(service, params.getShortAt(0, 0), kIMService);
}

// Every handler that names an account starts with this check.
#define JEX_IM_SERVICE_OR_RETURN(params)               \
  JexClientService* service = nullptr;                 \
  {                                                    \
    const JexError ready = imService(params, service); \
    if (ready.getCode() != 0) return ready;            \
  }

JexError JexDeviceIPCInstantMessagingAdapter::handleSendMessage(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexInstantMessage message;
  message.setTimestamp(JexDateTime::now(false));
  message.setToUserId(stringAt(params, 1));
  message.setBody(stringAt(params, 2));
  message.setInstantMessageType(kOutgoingMessageType);
  return createPendingTaskResponse(JexSendInstantMessage(service, message), JexObject(), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetPresence(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  const uint8_t presence = static_cast<uint8_t>(params.getShortAt(1, 0));
  const JexObject inactive = params.getAt(3);
  const uint32_t task =
      inactive.isNull()
          ? JexSendIMPresenceUpdate(service, presence, stringAt(params, 2))
          : JexSendIMPresenceUpdate(service, presence, stringAt(params, 2), static_cast<uint8_t>(params.getShortAt(3, 0)),
                                    stringAt(params, 4));
  return createPendingTaskResponse(task, JexObject(), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetMessageThread(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  out = JexGetInstantMessageThread(service, stringAt(params, 1));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetMessageThreadWithLinks(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  const JexObjectList thread = JexGetInstantMessageThread(service, stringAt(params, 1));
  out = thread;
  for (uint32_t i = 0; !thread.isNull() && i < thread.getSize(); ++i) {
    JexInstantMessage message(thread.getAt(i));
    FormatMessage(message);
  }
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetRoster(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  out = JexGetIMRoster(service);
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleResetUnreadMessageCount(const JexObjectList& params, JexObject&) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexResetIMUnreadMessageCount(service, stringAt(params, 1));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleClearThread(const JexObjectList& params, JexObject&) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexClearIMThread(service, stringAt(params, 1));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetPresence(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  const JexRosterEntry own = JexGetIMPresence(service);
  const JexRosterEntry inactive = JexGetIMInactivePresence(service);
  const JexRosterEntry owner = JexGetOwnerRosterInfo(service);
  JexIntArrayMap record;
  record.put(kPresenceType, own.get(kPresenceType));
  record.put(kStatusText, own.get(kStatusText));
  record.put(kInactivePresenceType, inactive.get(kPresenceType));
  record.put(kInactiveStatusText, inactive.get(kStatusText));
  record.put(kNickName, owner.get(kNickName));
  record.put(kAvatarFilePath, owner.get(kAvatarFilePath));
  out = record;
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetOperationMode(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  out = JexShort(JexGetIMOperationMode(service));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetOperationMode(const JexObjectList& params, JexObject&) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexSetIMOperationMode(service, static_cast<uint8_t>(params.getShortAt(1, 0)), JEX_IM_REASON_UI);
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetGatewayStatus(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexGatewayStatusNotification status;
  status.setGatewayStatus(JexGetGatewayStatus(service));
  out = status;
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleModifyRosterEntry(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  return modifyRoster(service, JexRosterEntry(params.getAt(1)), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetUnreadMessageCount(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  out = JexInteger(JexGetIMUnreadMessageCount(service));
  return JexError::ok();
}

template <typename Work>
void JexDeviceIPCInstantMessagingAdapter::forEachIMAccount(Work work) const {
  if (!m_context) return;
  const uint32_t count = m_context->getNumAccounts(true);
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = m_context->getAccountByIndex(i, true);
    if (!account || account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED || account->getScope() != kIMScope)
      continue;
    JexClientService* service = nullptr;
    if (isServiceReady(service, account->getAccountId(), kIMService).getCode() != 0) continue;
    work(account->getAccountId(), service);
  }
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetAllActiveConversations(const JexObjectList&, JexObject& out) {
  JexObjectList groups;
  forEachIMAccount([&](uint8_t accountId, JexClientService* service) {
    JexIntArrayMap group = accountGroup(accountId);
    groups.add(group);
    JexObjectList list = group.getList(kRoster);
    const JexObjectList roster = JexGetIMRoster(service);
    for (uint32_t i = 0; !roster.isNull() && i < roster.getSize(); ++i) {
      const JexClientRosterEntry entry(roster.getAt(i));
      if (entry.hasLastMessage() && !entry.getLastMessage().isNull()) list.add(entry);
    }
  });
  out = groups;
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSearchAllBuddies(const JexObjectList& params, JexObject& out) {
  const JexString text = stringAt(params, 0);
  const JexString needle = text.isNull() ? text : upperCopy(text);
  JexObjectList groups;
  forEachIMAccount([&](uint8_t accountId, JexClientService* service) {
    JexIntArrayMap group = accountGroup(accountId);
    groups.add(group);
    if (needle.isNull() || needle.isEmpty()) return;
    JexObjectList list = group.getList(kRoster);
    const JexObjectList roster = JexGetIMRoster(service);
    for (uint32_t i = 0; !roster.isNull() && i < roster.getSize(); ++i) {
      const JexRosterEntry entry(roster.getAt(i));
      for (int32_t key : {kNickName, JEX_KEY_IM_USER_ID, kStatusText}) {
        if (containsIgnoringCase(entry.get(key), needle)) {
          list.add(entry);
          break;
        }
      }
    }
  });
  out = groups;
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetLoginInfo(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  const JexIMLoginInfo stored = JexGetIMLoginInfo(service);
  // The saved password stays inside the engine.
  JexIMLoginInfo answer;
  answer.setAutoLoginFlag(stored.getAutoLoginFlag());
  answer.setSavePasswordFlag(stored.getSavePasswordFlag());
  out = answer;
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetLoginInfo(const JexObjectList& params, JexObject&) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexSetIMLoginInfo(service, JexIMLoginInfo(params.getAt(1)));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleGetSaveThreadFlag(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  out = JexBoolean(JexGetSaveThreadFlag(service, stringAt(params, 1)));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetSaveThreadFlag(const JexObjectList& params, JexObject&) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexSetSaveThreadFlag(service, stringAt(params, 1), params.getBooleanAt(2, false));
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::handleNotifyUIRunning(const JexObjectList& params, JexObject& out) {
  const bool running = params.getBooleanAt(0, false);
  forEachIMAccount([&](uint8_t, JexClientService* service) {
    if (JexGetIMOperationMode(service) == JEX_IM_MODE_OFFLINE) return;
    if (running) {
      JexSetIMOperationMode(service, JEX_IM_MODE_ONLINE, JEX_IM_REASON_ACTIVITY);
      return;
    }
    const bool autoLogin = JexGetIMLoginInfo(service).getAutoLoginFlag();
    JexSetIMOperationMode(service, autoLogin ? JEX_IM_MODE_INACTIVE : JEX_IM_MODE_OFFLINE, JEX_IM_REASON_UI);
  });
  out = JexObjectList();
  return JexError::ok();
}

JexError JexDeviceIPCInstantMessagingAdapter::modifyRoster(JexClientService* service, const JexRosterEntry& entry,
                                                           JexObject& out) {
  return createPendingTaskResponse(JexModifyRosterEntry(service, entry), JexObject(), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::buddyRequest(const JexObjectList& params, int32_t key,
                                                           const JexObject& value, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexRosterEntry entry;
  entry.setUserId(stringAt(params, 1));
  entry.put(key, value);
  return modifyRoster(service, entry, out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleBlockBuddy(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kFromSubscription, JexInteger(JEX_IM_SUBSCRIPTION_BLOCKED), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleUnblockBuddy(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kFromSubscription, JexInteger(JEX_IM_SUBSCRIPTION_SUBSCRIBED), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleRemoveBuddy(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kIsDeleteRequest, JexBoolean(true), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleAcceptBuddyInvite(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kFromSubscription, JexInteger(JEX_IM_SUBSCRIPTION_SUBSCRIBED), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleDeclineBuddyInvite(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kFromSubscription, JexInteger(JEX_IM_SUBSCRIPTION_NONE), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleInviteBuddy(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kToSubscription, JexInteger(JEX_IM_SUBSCRIPTION_INVITED), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetBuddyNickname(const JexObjectList& params, JexObject& out) {
  return buddyRequest(params, kNickName, params.getAt(2), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleInviteBuddyEx(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexRosterEntry entry;
  entry.setUserId(stringAt(params, 1));
  const JexObjectList phones(params.getAt(2)), mails(params.getAt(3));
  if ((!phones.isNull() && !phones.isEmpty()) || (!mails.isNull() && !mails.isEmpty())) {
    JexExternalInviteEntry invite;
    invite.setPhoneList(phones);
    invite.setEmailList(mails);
    entry.setExternalInviteEntry(invite);
  }
  entry.setToSubscriptionStatus(JEX_IM_SUBSCRIPTION_INVITED);
  if (JexLogger* l = log()) l->debug("roster entry: %ws", entry.toString().c_str());
  return modifyRoster(service, entry, out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSubscribeNetworkChange(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexSubscribeNetworkChangeRequest request;
  JexClientAccount* account = service->getAccount();
  request.setUserId(account ? account->getUsername() : JexString(JexObject()));
  request.setPhoneList(JexObjectList(params.getAt(1)));
  return createPendingTaskResponse(JexSubscribeNetworkChange(service, request), JexObject(), out);
}

JexError JexDeviceIPCInstantMessagingAdapter::handleSetOwnerRoster(const JexObjectList& params, JexObject& out) {
  JEX_IM_SERVICE_OR_RETURN(params)
  JexRosterEntry owner;
  owner.setNickname(stringAt(params, 1));
  return createPendingTaskResponse(JexSendOwnerRosterInfo(service, owner), JexObject(), out);
}

void JexDeviceIPCInstantMessagingAdapter::FormatMessage(JexInstantMessage& message) {
  if (message.isNull() || message.getType() != JEX_TYPE_INT_MAP) return;
  const JexString body = message.getBody();
  if (body.isNull()) return;
  const JexString formatted = collapseParagraphBreaks(body);
  message.setBody(formatted);
  message.put(JEX_IPC_KEY_MARKUP_LINKLIST, JexDeviceIPCFindBodyLinks(m_context, formatted));
}

void JexDeviceIPCInstantMessagingAdapter::handleTaskCompletion(JexClientTask* task) {
  auto* service = task ? dynamic_cast<JexClientService*>(task->getProcessor()) : nullptr;
  if (!service || service->getServiceId() != kIMService) return;
  const uint32_t id = task->getTaskId();
  const JexClientTaskState state = task->getTaskState();
  if (state == JEX_TASK_STATE_CANCEL_REQUESTED || state == JEX_TASK_STATE_CANCELLED) {
    // No event; a request waiting for the task learns it was cancelled.
    if (!hasPendingTaskId(id)) return;
    if (JexDeviceIPCServerManager* manager = getServerManager())
      manager->updatePendingResponsePacket(id, cancelledAnswer(), task->getTaskResponseData());
    removePendingTaskId(id);
    return;
  }
  const uint8_t accountId = service->getAccount() ? service->getAccount()->getAccountId() : 0;
  const JexObject& data = task->getTaskRequestData();
  switch (task->getTaskType()) {
    case JEX_TASK_IM_NEW_MESSAGE: {
      // A copy: the service keeps the message as its buddy's last one.
      JexInstantMessage message(data.isNull() ? data : data.clone());
      FormatMessage(message);
      broadcastEvent(JexString(u"IMNewMessage"), JexDeviceIPCIMNewMessageEventData(accountId, message));
      return;
    }
    case JEX_TASK_IM_ROSTER_CHANGED:
      broadcastEvent(JexString(u"IMRosterUpdated"), JexDeviceIPCIMRosterUpdatedEventData(accountId, JexObjectList(data)));
      return;
    case JEX_TASK_IM_GATEWAY_STATUS: {
      const JexObjectList pair(data.getType() == JEX_TYPE_LIST ? data : JexObjectList());
      broadcastEvent(JexString(u"IMGatewayStatus"),
                     JexDeviceIPCIMGatewayStatusEventData(accountId, JexGatewayStatusNotification(pair.getAt(0)),
                                                          JexError(pair.getAt(1))));
      return;
    }
    case JEX_TASK_IM_OPERATION_MODE: {
      const JexObjectList pair(data.getType() == JEX_TYPE_LIST ? data : JexObjectList());
      broadcastEvent(JexString(u"IMOperationMode"),
                     JexDeviceIPCIMOperationModeEventData(accountId, static_cast<uint8_t>(pair.getShortAt(0, 0)),
                                                          static_cast<uint8_t>(pair.getShortAt(1, 0))));
      return;
    }
    case JEX_TASK_IM_OWNER_INFO_CHANGED:
      broadcastEvent(JexString(u"IMOwnerRoster"), JexDeviceIPCIMOwnerRosterData(accountId, JexRosterEntry(data)));
      return;
    default:
      JexDeviceIPCServerAdapter::handleTaskCompletion(task);
      return;
  }
}

#pragma once
// The "IM" adapter: local applications read an account's IM roster,
// presence and threads, send messages, change buddies, presence, operation
// mode and login settings, and say whether the IM user interface runs.
// Requests that talk to the IM gateway become tasks of the IM service whose
// answer is held until the task ends (a cancelled task answers cancelled).
// The service's notification tasks leave as the events "IMNewMessage",
// "IMRosterUpdated", "IMGatewayStatus", "IMOperationMode" and
// "IMOwnerRoster"; links in message bodies are marked for the user
// interface. The IM password never leaves the engine here. Main thread
// only; logs to "IPC.InstantMessaging".

#include "JexDeviceIPCServerAdapter.h"
#include "JexInstantMessaging.h"

class JexClientAccount;

constexpr int32_t JEX_IPC_KEY_IM_OPERATION_MODE = 0x107413;
constexpr int32_t JEX_IPC_KEY_IM_OPERATION_MODE_REASON = 0x107426;

// The data of the adapter's events: the account first, then the payload.
class JexDeviceIPCIMNewMessageEventData : public JexIntArrayMap {
 public:
  JexDeviceIPCIMNewMessageEventData(uint8_t accountId, const JexInstantMessage& message);
};
class JexDeviceIPCIMRosterUpdatedEventData : public JexIntArrayMap {
 public:
  JexDeviceIPCIMRosterUpdatedEventData(uint8_t accountId, const JexObjectList& entries);
};
// The error only when the notification came with one.
class JexDeviceIPCIMGatewayStatusEventData : public JexIntArrayMap {
 public:
  JexDeviceIPCIMGatewayStatusEventData(uint8_t accountId, const JexGatewayStatusNotification& notification,
                                       const JexError& error);
};
class JexDeviceIPCIMOperationModeEventData : public JexIntArrayMap {
 public:
  JexDeviceIPCIMOperationModeEventData(uint8_t accountId, uint8_t mode, uint8_t reason);
};
// Nickname, avatar file and status text only where the owner has them.
class JexDeviceIPCIMOwnerRosterData : public JexIntArrayMap {
 public:
  JexDeviceIPCIMOwnerRosterData(uint8_t accountId, const JexRosterEntry& owner);
};

class JexDeviceIPCInstantMessagingAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCInstantMessagingAdapter(JexClientContext* context);
  ~JexDeviceIPCInstantMessagingAdapter() override;

  // Each CR LF CR LF of the body becomes one CR, and the links of the new
  // body are put under the markup list; a null message or body stays.
  void FormatMessage(JexInstantMessage& message);
  void handleTaskCompletion(JexClientTask* task) override;

  using Handler = JexError (JexDeviceIPCInstantMessagingAdapter::*)(const JexObjectList&, JexObject&);

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  JexError handleSendMessage(const JexObjectList& params, JexObject& out);
  JexError handleSetPresence(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageThread(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageThreadWithLinks(const JexObjectList& params, JexObject& out);
  JexError handleGetRoster(const JexObjectList& params, JexObject& out);
  JexError handleResetUnreadMessageCount(const JexObjectList& params, JexObject& out);
  JexError handleClearThread(const JexObjectList& params, JexObject& out);
  JexError handleGetPresence(const JexObjectList& params, JexObject& out);
  JexError handleGetOperationMode(const JexObjectList& params, JexObject& out);
  JexError handleSetOperationMode(const JexObjectList& params, JexObject& out);
  JexError handleGetGatewayStatus(const JexObjectList& params, JexObject& out);
  JexError handleModifyRosterEntry(const JexObjectList& params, JexObject& out);
  JexError handleGetUnreadMessageCount(const JexObjectList& params, JexObject& out);
  JexError handleGetAllActiveConversations(const JexObjectList& params, JexObject& out);
  JexError handleSearchAllBuddies(const JexObjectList& params, JexObject& out);
  JexError handleGetLoginInfo(const JexObjectList& params, JexObject& out);
  JexError handleSetLoginInfo(const JexObjectList& params, JexObject& out);
  JexError handleGetSaveThreadFlag(const JexObjectList& params, JexObject& out);
  JexError handleSetSaveThreadFlag(const JexObjectList& params, JexObject& out);
  JexError handleNotifyUIRunning(const JexObjectList& params, JexObject& out);
  JexError handleBlockBuddy(const JexObjectList& params, JexObject& out);
  JexError handleUnblockBuddy(const JexObjectList& params, JexObject& out);
  JexError handleRemoveBuddy(const JexObjectList& params, JexObject& out);
  JexError handleAcceptBuddyInvite(const JexObjectList& params, JexObject& out);
  JexError handleDeclineBuddyInvite(const JexObjectList& params, JexObject& out);
  JexError handleInviteBuddy(const JexObjectList& params, JexObject& out);
  JexError handleInviteBuddyEx(const JexObjectList& params, JexObject& out);
  JexError handleSubscribeNetworkChange(const JexObjectList& params, JexObject& out);
  JexError handleSetBuddyNickname(const JexObjectList& params, JexObject& out);
  JexError handleSetOwnerRoster(const JexObjectList& params, JexObject& out);

  // The account's ready IM service (first parameter), or the error.
  JexError imService(const JexObjectList& params, JexClientService*& service) const;
  // Sends the roster entry (task 810) and holds the answer.
  JexError modifyRoster(JexClientService* service, const JexRosterEntry& entry, JexObject& out);
  // A buddy entry with one more field, sent as task 810.
  JexError buddyRequest(const JexObjectList& params, int32_t key, const JexObject& value, JexObject& out);
  // Calls work for every ready IM service of an account that is not being
  // removed and has the IM scope, in account order.
  template <typename Work>
  void forEachIMAccount(Work work) const;

  static const Handler kHandlers[];
};

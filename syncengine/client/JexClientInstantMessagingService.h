#pragma once
// The instant-messaging service of an account (content 283): the buddy
// list (roster) with presence and avatars, one conversation thread per
// buddy, the owner's presence and profile, the IM operation mode (offline,
// inactive, online) and the status of the server's gateway to the outside
// IM network. It speaks IM messages with the relay over the account's link
// and tells local applications about changes through short-lived
// notification tasks and "IMRosterUpdated" events. Roster and threads live
// in files of the account's data folder, encrypted with the installation's
// store key. Main thread only; logs to "qxapi.im".

#include <cstdint>
#include <memory>
#include <string>

#include "JexClientObserver.h"
#include "JexClientRosterEntry.h"
#include "JexClientService.h"
#include "JexIMFileStore.h"
#include "JexTransport.h"

class JexClientInstantMessagingService;

// Task types of the service.
constexpr uint32_t JEX_TASK_IM_SEND_MESSAGE = 800;
constexpr uint32_t JEX_TASK_IM_SEND_PRESENCE = 801;
constexpr uint32_t JEX_TASK_IM_NEW_MESSAGE = 802;
constexpr uint32_t JEX_TASK_IM_ROSTER_CHANGED = 803;
constexpr uint32_t JEX_TASK_IM_PRUNE_THREADS = 806;
constexpr uint32_t JEX_TASK_IM_SEND_OPERATION_MODE = 807;
constexpr uint32_t JEX_TASK_IM_INACTIVITY_TIMEOUT = 808;
constexpr uint32_t JEX_TASK_IM_GATEWAY_STATUS = 809;
constexpr uint32_t JEX_TASK_IM_MODIFY_ROSTER = 810;
constexpr uint32_t JEX_TASK_IM_OPERATION_MODE = 811;
constexpr uint32_t JEX_TASK_IM_MESSAGE_ALERT = 812;
constexpr uint32_t JEX_TASK_IM_INACTIVE_MESSAGE_ALERT = 813;
constexpr uint32_t JEX_TASK_IM_BUDDY_SIGNED_IN = 814;
constexpr uint32_t JEX_TASK_IM_OPERATION_MODE_TIMEOUT = 815;
constexpr uint32_t JEX_TASK_IM_SAVE_ROSTER = 816;
constexpr uint32_t JEX_TASK_IM_PRESENCE_CHANGED = 817;
constexpr uint32_t JEX_TASK_IM_CONNECTION_PLACEHOLDER = 818;
constexpr uint32_t JEX_TASK_IM_OWNER_INFO_CHANGED = 819;
constexpr uint32_t JEX_TASK_IM_SEND_OWNER_ROSTER = 820;
constexpr uint32_t JEX_TASK_IM_RETRY_AVATAR_FETCH = 821;
constexpr uint32_t JEX_TASK_IM_SUBSCRIBE_NETWORK_CHANGE = 822;

// The service's client-information values (account, service 283).
constexpr uint32_t JEX_IM_CLIENT_INFO_PRESENCE_TYPE = 0x10000;
constexpr uint32_t JEX_IM_CLIENT_INFO_STATUS_TEXT = 0x10001;
constexpr uint32_t JEX_IM_CLIENT_INFO_INACTIVE_PRESENCE_TYPE = 0x10002;
constexpr uint32_t JEX_IM_CLIENT_INFO_INACTIVE_STATUS_TEXT = 0x10003;
constexpr uint32_t JEX_IM_CLIENT_INFO_OPERATION_MODE = 0x10004;
constexpr uint32_t JEX_IM_CLIENT_INFO_AUTO_LOGIN = 0x10006;
constexpr uint32_t JEX_IM_CLIENT_INFO_SAVE_PASSWORD = 0x10007;
constexpr uint32_t JEX_IM_CLIENT_INFO_PASSWORD = 0x10008;
constexpr uint32_t JEX_IM_CLIENT_INFO_CLIENT_FLAG = 0x10009;
constexpr uint32_t JEX_IM_CLIENT_INFO_MESSAGE_ALERT = 0x1000a;
constexpr uint32_t JEX_IM_CLIENT_INFO_INACTIVE_MESSAGE_ALERT = 0x1000b;
constexpr uint32_t JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING = 0x1000d;
constexpr uint32_t JEX_IM_CLIENT_INFO_STATE_RESET_PENDING = 0x1000e;
constexpr uint32_t JEX_IM_CLIENT_INFO_PROFILES_INITIALIZED = 0x1000f;
constexpr uint32_t JEX_IM_CLIENT_INFO_OWNER_NICKNAME = 0x10010;
constexpr uint32_t JEX_IM_CLIENT_INFO_OWNER_AVATAR_PATH = 0x10011;

// Operation modes, gateway statuses and mode-change reasons.
constexpr uint8_t JEX_IM_MODE_OFFLINE = 0;
constexpr uint8_t JEX_IM_MODE_INACTIVE = 1;
constexpr uint8_t JEX_IM_MODE_ONLINE = 2;
constexpr uint8_t JEX_IM_GATEWAY_UNKNOWN = 0;
constexpr uint8_t JEX_IM_GATEWAY_ONLINE = 1;
constexpr uint8_t JEX_IM_GATEWAY_OFFLINE = 2;
constexpr uint8_t JEX_IM_GATEWAY_OVERTAKEN = 3;
constexpr uint8_t JEX_IM_GATEWAY_UNREACHABLE = 4;
constexpr uint8_t JEX_IM_GATEWAY_ERROR = 5;
constexpr uint8_t JEX_IM_GATEWAY_CLIENT_PAUSED = 6;
constexpr uint8_t JEX_IM_GATEWAY_CLIENT_ROAMING = 7;
constexpr uint8_t JEX_IM_GATEWAY_CLIENT_LOW_BATTERY = 8;
constexpr uint8_t JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW = 9;
constexpr uint8_t JEX_IM_REASON_UNSPECIFIED = 0;
constexpr uint8_t JEX_IM_REASON_GATEWAY_OVERTAKEN = 1;
constexpr uint8_t JEX_IM_REASON_UI = 4;
constexpr uint8_t JEX_IM_REASON_INACTIVITY = 5;
constexpr uint8_t JEX_IM_REASON_ACTIVITY = 6;
constexpr uint8_t JEX_IM_REASON_GATEWAY_OFFLINE = 7;
constexpr uint8_t JEX_IM_REASON_INVALID_PASSWORD = 8;
constexpr uint8_t JEX_IM_REASON_GATEWAY_ERROR = 9;
constexpr uint8_t JEX_IM_REASON_ACCOUNT_EXPIRED = 10;
constexpr uint8_t JEX_IM_REASON_STARTING_UP = 11;

// The delivery context that marks the operation-mode request.
constexpr uintptr_t JEX_IM_OPERATION_MODE_CONTEXT = 8;
// The delivery context of the owner's presence requests: the transport takes
// no request without one, and no task id (100 upward) or avatar hash is 11.
constexpr uintptr_t JEX_IM_PRESENCE_CONTEXT = 11;

// Hands the outcome of each request to the service; does nothing once the
// service is gone. Owned by the client context.
class JexInstantMessagingTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexInstantMessagingTransportDeliveryObserver(JexClientInstantMessagingService* service);
  void sendSucceeded(const JexTransportAddress* peer, void* token) override;
  void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* peer, void* token) override;
  void disable() { m_service = nullptr; }

 private:
  JexClientInstantMessagingService* m_service;
};

class JexClientInstantMessagingService : public JexClientService,
                                         public JexTransportContentHandler,
                                         public JexClientObserver {
 public:
  explicit JexClientInstantMessagingService(JexClientAccount* account);
  ~JexClientInstantMessagingService() override;

  // Task processing and life cycle.
  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  JexResult registerAsyncHandlers() override;
  JexResult unregisterAsyncHandlers() override;
  void start() override;
  void activityObserved();

  // Relay messages of content 283.
  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t type,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t type,
                            JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t type,
                             JexInputStream* body) override;
  JexResult sendRequest(uint16_t type, const JexObject& payload, void* context, bool forceSend);

  // Client observer.
  void handleConnectionEvent(uint8_t state, uint8_t reason) override;
  void handleClientNotification(uint32_t type, const JexObject& data) override;
  void handleTaskCompletion(JexClientTask*) override {}

  // Hooks for a platform variant: a stored incoming message, a buddy that
  // came online.
  virtual void notifyNewMessage(const JexString& userId, const JexString& body) {}
  virtual void notifyBuddySignedIn(const JexString& userId) {}

  // Roster and login record.
  virtual JexString getRosterFilename();
  void loadRoster();
  void performSaveRoster();
  void scheduleSaveRoster();
  // Saves the roster now, in place of a save still scheduled.
  void saveRosterNow();
  // The roster's own record (changes through it change the roster); with
  // create, a missing one is added under the lower-cased id.
  JexClientRosterEntry getRosterEntry(JexString userId, bool create);
  JexObjectList getRoster() const;
  const JexObjectList& getRosterList() const { return m_roster; }
  JexClientRosterEntry getPendingRosterEntry(const JexString& userId) const;
  JexClientRosterEntry deletePendingRosterEntry(const JexString& userId);
  void modifyRosterEntry(const JexRosterEntry& entry);
  JexResult sendRosterUpdateRequest(JexClientTask* task);
  JexResult updateOwnerRoster(JexRosterEntry owner, JexClientTask* task);
  JexResult sendRosterUpdateNotification(const JexObjectList& entries);
  void emitOwnerInfoChangeNotification(const JexRosterEntry& owner);
  void removePendingInvitations();
  JexIMLoginInfo getLoginInfo();
  void setLoginInfo(const JexIMLoginInfo& info);
  bool isYahooAccount() const;
  bool isGtalkAccount() const;
  bool isMsnAccount() const;

  // Presence and avatars.
  void updatePresence(uint8_t type, const JexString& text, uint8_t inactiveType, const JexString& inactiveText);
  void emitPresenceChangeNotification(const JexObjectList& entries);
  void avatarHashChanged(const JexString& userId, const JexString& hash);
  bool isAvatarRequestPending(const JexString& hash) const;
  // The hash of the request with the context (and its user), null if none.
  JexString removeFromPendingAvatarRequests(void* context, JexString* userIdOut);
  void clearPendingAvatarRequests() { m_pendingAvatarRequests.clear(); }
  JexIntArrayMap getRetryTarget(const JexString& userId) const;
  void removeRetryTarget(const JexString& userId, const JexString& hash);
  void retryAvatarRequestCheck(const JexString& userId, const JexString& hash);
  bool triggerNextAvatarFetch(const JexString& userId, const JexString& hash);
  void cleanRetryAvatarQueue();
  virtual JexString getAvatarFilePath(const JexString& name, const JexString& contentType);
  void removeAvatarFileAndPath(JexClientRosterEntry entry);

  // Conversation threads.
  virtual JexString getMessageThreadFilename(const JexString& userId);
  void writeMessagesToThreadFile(const JexObjectList& messages, const JexString& userId, bool append);
  // Null when the thread cannot be read (or there is none); after,
  // maxBytes and complete may be null.
  JexObjectList readThreadFromFile(const JexString& userId, const JexDateTime* after, const int32_t* maxBytes,
                                   bool* complete);
  void pruneMessageThreads(const JexDateTime& cutoff, int32_t maxBytes);
  uint32_t restartPruneTask(uint32_t delayMs);
  void clearThread(const JexString& userId);
  void clearUnsavedThreads(bool clearPresence);
  bool getSaveThreadFlag(const JexString& userId);
  void setSaveThreadFlag(const JexString& userId, bool flag);
  int32_t getUnreadMessageCount() const;
  void resetUnreadMessageCount(const JexString& userId);
  void notifyIfNeeded();
  JexResult sendMessage(JexClientTask* task);

  // Operation mode and gateway status.
  void setOperationMode(uint8_t mode, uint8_t reason);
  void processGatewayStatus(uint8_t status, const JexError& error);
  uint8_t getClientOriginatedGatewayStatus() const;
  void attemptGatewayRecovery();
  void handleSubscriptionExpired();
  void emitOperationModeNotification(uint8_t mode, uint8_t reason);
  void emitGatewayStatusNotification(uint8_t status, const JexError& error);
  void cancelOperationModeTimer();
  void resetInactivityTimer();
  void updateConnectionRequestPlaceholderTask();
  bool areTriggersEnabled() const;
  JexResult subscribeNetworkChange(const JexSubscribeNetworkChangeRequest& request, JexClientTask* task);
  void handleSendSucceed(const JexTransportAddress* peer, void* context) {}
  void handleSendFailed(const JexTransportAddress* peer, void* context, uint8_t reason);
  void handleSendTimedOut(const JexTransportAddress* peer, void* context);

  // The owner's presence (and the one shown while inactive), nickname and
  // avatar file, as held.
  uint8_t getPresenceType() const { return m_presenceType; }
  const JexString& getStatusText() const { return m_statusText; }
  uint8_t getInactivePresenceType() const { return m_inactivePresenceType; }
  const JexString& getInactiveStatusText() const { return m_inactiveStatusText; }
  const JexString& getOwnerNickname() const { return m_ownerNickname; }
  const JexString& getOwnerAvatarPath() const { return m_ownerAvatarPath; }
  uint8_t getOperationMode() const { return m_operationMode; }
  uint8_t getGatewayStatus() const { return m_gatewayStatus; }
  void setGatewayStatus(uint8_t status) { m_gatewayStatus = status; }
  const JexObjectList& getRecentMessages() const { return m_recentMessages; }
  JexInstantMessagingTransportDeliveryObserver* getDeliveryObserver() const { return m_observer; }

 protected:
  // The relay link's transport; null without one.
  virtual JexTransport* relayTransport() const;
  JexIMFileStore& files() { return *m_files; }
  // Tests put a store with a failing file here.
  void setFileStore(std::unique_ptr<JexIMFileStore> store);

 private:
  // Client-information values of the account's service 283.
  JexObject readInfo(uint32_t property) const;
  void writeInfo(uint32_t property, const JexObject& value);
  bool readInfoFlag(uint32_t property, bool* present) const;

  void initializeStoreKey();
  void writeConnectionProfiles();
  void processNewTask(JexClientTask* task);
  void processPause(JexClientTask* task);
  void processResume(JexClientTask* task);
  void gatewayRefusal(JexClientTask* task);
  // A request that went out waits for its answer; one that did not ends
  // the task with its result.
  void awaitAnswer(JexClientTask* task, JexResult sent);
  void sendOperationModeRequest(JexClientTask* task);
  void processRosterModification(JexClientTask* task);
  void rosterModificationSucceeded(JexClientTask* task);
  void queueOperationModeRequest(uint8_t mode, bool withVersion);
  // The user id of the entry a task 810 asks for.
  static JexString requestedUserId(const JexClientTask* task);
  JexClientRosterEntry findWithYahooFallback(const JexString& userId);
  JexClientTask* unfinishedTaskOfType(uint32_t type, bool onlyNew) const;
  void cancelUnfinished(uint32_t type, bool onlyNew, const char* log);
  bool appendToPendingAvatarRequests(const JexString& hash, const JexString& userId);
  void storeAvatar(JexClientRosterEntry entry, const JexString& path, const JexBlob& data);
  // Encodes the thread file's name; a whole-file read of a thread.
  JexResult readThreadBytes(const JexString& userId, std::string& bytes);

  // Incoming requests and responses.
  void sendResponse(uint16_t type, const JexObject& response, void* token);
  void handlePresenceUpdate(const JexPresenceUpdateRequest& request);
  void handleInstantMessage(JexInstantMessage message, JexIMResponse& response);
  bool placeInRecentMessages(JexInstantMessage& message);
  void storeIncomingMessage(const JexInstantMessage& message);
  void handleRosterUpdate(const JexRosterUpdateRequest& request);
  void handlePersonalInfoUpdate(const JexPersonalInfoUpdateRequest& request);
  void handleAvatarResponse(void* context, const JexAvatarDataResponse& response);
  void completeWaitingTask(void* context, const JexIMResponse& response, bool anyType);
  void acknowledge(void* token);

  JexObjectList m_roster;
  JexObjectList m_pendingAvatarRequests;
  JexObjectList m_avatarRetries;
  uint8_t m_presenceType = 1;
  JexString m_statusText;
  JexString m_ownerNickname;
  JexString m_ownerAvatarPath;
  uint8_t m_inactivePresenceType = 0;
  JexString m_inactiveStatusText;
  uint8_t m_operationMode = JEX_IM_MODE_OFFLINE;
  uint8_t m_gatewayStatus = JEX_IM_GATEWAY_OFFLINE;
  uint8_t m_lastAccountStatus = 0;
  JexObjectList m_pendingRosterEntries;
  JexObjectList m_recentMessages;
  std::unique_ptr<JexIMFileStore> m_files;
  JexInstantMessagingTransportDeliveryObserver* m_observer;
  bool m_ownsObserver = true;
};

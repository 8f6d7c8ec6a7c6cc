#include "JexDeviceInstantMessagingAPI.h"

#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexMutex.h"

namespace {
// The account's IM service behind the handle, or null.
JexClientInstantMessagingService* imService(JexClientService* service) {
  return dynamic_cast<JexClientInstantMessagingService*>(service);
}

JexMutex* globalLock(JexClientService* service) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  return context ? context->getGlobalLockPtr() : nullptr;
}

// Queues the task on the IM service at once; 2 when there is none.
uint32_t queue(JexClientService* service, uint32_t type, const JexObject& data) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->addLocalAsyncTask(type, data, 0, true) : 2;
}

JexRosterEntry presenceEntry(uint8_t type, const JexString& text) {
  JexRosterEntry entry;
  entry.setPresenceType(type);
  entry.setStatusText(text);
  return entry;
}
}  // namespace

uint32_t JexSendInstantMessage(JexClientService* service, const JexInstantMessage& message) {
  return queue(service, JEX_TASK_IM_SEND_MESSAGE, message);
}

uint32_t JexSendIMPresenceUpdate(JexClientService* service, uint8_t presence, const JexString& statusText) {
  JexIntArrayMap request;
  request.putInt(0, presence);
  request.put(1, statusText);
  return queue(service, JEX_TASK_IM_SEND_PRESENCE, request);
}

uint32_t JexSendIMPresenceUpdate(JexClientService* service, uint8_t presence, const JexString& statusText,
                                 uint8_t inactivePresence, const JexString& inactiveStatusText) {
  JexIntArrayMap request;
  request.putInt(0, presence);
  request.put(1, statusText);
  request.putInt(2, inactivePresence);
  request.put(3, inactiveStatusText);
  return queue(service, JEX_TASK_IM_SEND_PRESENCE, request);
}

JexObjectList JexGetInstantMessageThread(JexClientService* service, const JexString& userId) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->readThreadFromFile(userId, nullptr, nullptr, nullptr) : JexObjectList(JexObject());
}

JexObjectList JexGetIMRoster(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->getRoster() : JexObjectList(JexObject());
}

void JexResetIMUnreadMessageCount(JexClientService* service, const JexString& userId) {
  JexLock lock(globalLock(service));
  if (JexClientInstantMessagingService* im = imService(service)) im->resetUnreadMessageCount(userId);
}

void JexClearIMThread(JexClientService* service, const JexString& userId) {
  JexLock lock(globalLock(service));
  if (JexClientInstantMessagingService* im = imService(service)) im->clearThread(userId);
}

JexRosterEntry JexGetIMPresence(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? presenceEntry(im->getPresenceType(), im->getStatusText()) : JexRosterEntry(JexObject());
}

JexRosterEntry JexGetIMInactivePresence(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? presenceEntry(im->getInactivePresenceType(), im->getInactiveStatusText()) : JexRosterEntry(JexObject());
}

JexRosterEntry JexGetOwnerRosterInfo(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  if (!im) return JexRosterEntry(JexObject());
  JexClientRosterEntry owner;
  owner.setNickname(im->getOwnerNickname());
  owner.setAvatarFilePath(im->getOwnerAvatarPath());
  return owner;
}

uint32_t JexSendOwnerRosterInfo(JexClientService* service, const JexRosterEntry& owner) {
  JexIntArrayMap request;
  request.put(0, owner);
  return queue(service, JEX_TASK_IM_SEND_OWNER_ROSTER, request);
}

uint8_t JexGetIMOperationMode(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->getOperationMode() : JEX_IM_MODE_OFFLINE;
}

void JexSetIMOperationMode(JexClientService* service, uint8_t mode, uint8_t reason) {
  JexLock lock(globalLock(service));
  if (JexClientInstantMessagingService* im = imService(service)) im->setOperationMode(mode, reason);
}

uint32_t JexSubscribeNetworkChange(JexClientService* service, const JexSubscribeNetworkChangeRequest& request) {
  return queue(service, JEX_TASK_IM_SUBSCRIBE_NETWORK_CHANGE, request);
}

uint8_t JexGetGatewayStatus(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->getGatewayStatus() : JEX_IM_GATEWAY_UNKNOWN;
}

uint32_t JexModifyRosterEntry(JexClientService* service, const JexRosterEntry& entry) {
  JexIntArrayMap request;
  request.put(0, entry);
  return queue(service, JEX_TASK_IM_MODIFY_ROSTER, request);
}

int32_t JexGetIMUnreadMessageCount(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->getUnreadMessageCount() : 0;
}

JexIMLoginInfo JexGetIMLoginInfo(JexClientService* service) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im ? im->getLoginInfo() : JexIMLoginInfo(JexObject());
}

void JexSetIMLoginInfo(JexClientService* service, const JexIMLoginInfo& info) {
  JexLock lock(globalLock(service));
  if (JexClientInstantMessagingService* im = imService(service)) im->setLoginInfo(info);
}

bool JexGetSaveThreadFlag(JexClientService* service, const JexString& userId) {
  JexLock lock(globalLock(service));
  JexClientInstantMessagingService* im = imService(service);
  return im && im->getSaveThreadFlag(userId);
}

void JexSetSaveThreadFlag(JexClientService* service, const JexString& userId, bool flag) {
  JexLock lock(globalLock(service));
  if (JexClientInstantMessagingService* im = imService(service)) im->setSaveThreadFlag(userId, flag);
}

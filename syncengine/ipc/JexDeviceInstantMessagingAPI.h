#pragma once
// The instant-messaging functions of the engine's device API, over one
// account's IM service (content 283). Readers and the synchronous setters
// call the service; the functions that talk to the IM gateway queue a task
// on the service and return its id (2 when none could be queued), whose
// completion carries the outcome. Each call holds the context's global
// lock. A null service, or one that is not an IM service, reads as null
// or zero and queues nothing. Main thread only.

#include <cstdint>

#include "JexClientRosterEntry.h"
#include "JexClientService.h"
#include "JexInstantMessaging.h"
#include "JexObjectList.h"
#include "JexString.h"

// Task 800 with the message.
uint32_t JexSendInstantMessage(JexClientService* service, const JexInstantMessage& message);
// Task 801 with {0: presence, 1: text}: the inactive presence stays.
uint32_t JexSendIMPresenceUpdate(JexClientService* service, uint8_t presence, const JexString& statusText);
// Task 801 with {0: presence, 1: text, 2: inactive presence, 3: inactive
// text}, a null inactive text included.
uint32_t JexSendIMPresenceUpdate(JexClientService* service, uint8_t presence, const JexString& statusText,
                                 uint8_t inactivePresence, const JexString& inactiveStatusText);
// The whole stored thread with the buddy; null when there is none.
JexObjectList JexGetInstantMessageThread(JexClientService* service, const JexString& userId);
// Copies of the roster entries for local applications, in roster order.
JexObjectList JexGetIMRoster(JexClientService* service);
void JexResetIMUnreadMessageCount(JexClientService* service, const JexString& userId);
void JexClearIMThread(JexClientService* service, const JexString& userId);
// A new entry holding only the presence type and status text.
JexRosterEntry JexGetIMPresence(JexClientService* service);
JexRosterEntry JexGetIMInactivePresence(JexClientService* service);
// A new entry holding only the owner's nickname and avatar file path.
JexRosterEntry JexGetOwnerRosterInfo(JexClientService* service);
// Task 820 with {0: the owner's entry}.
uint32_t JexSendOwnerRosterInfo(JexClientService* service, const JexRosterEntry& owner);
uint8_t JexGetIMOperationMode(JexClientService* service);
// Changes the mode before it returns.
void JexSetIMOperationMode(JexClientService* service, uint8_t mode, uint8_t reason);
// Task 822 with the request.
uint32_t JexSubscribeNetworkChange(JexClientService* service, const JexSubscribeNetworkChangeRequest& request);
uint8_t JexGetGatewayStatus(JexClientService* service);
// Task 810 with {0: the entry}.
uint32_t JexModifyRosterEntry(JexClientService* service, const JexRosterEntry& entry);
// The sum of the roster's unread counts.
int32_t JexGetIMUnreadMessageCount(JexClientService* service);
JexIMLoginInfo JexGetIMLoginInfo(JexClientService* service);
void JexSetIMLoginInfo(JexClientService* service, const JexIMLoginInfo& info);
bool JexGetSaveThreadFlag(JexClientService* service, const JexString& userId);
void JexSetSaveThreadFlag(JexClientService* service, const JexString& userId, bool flag);

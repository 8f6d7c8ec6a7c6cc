#pragma once
// The mail functions of the engine's device API: one account's mail
// folders (listing, reading, creating, moving, renaming, deleting, paths),
// their sync settings kept with the account's mail settings, the folder
// sync mode, reload / get-updates / purge, the extra features; and its
// messages and conversations (JexDeviceMailMessages.cpp). Each function
// takes the account's mail service first and works on the mail database
// behind its data store. Identifiers handed out are the caller's to
// release. Logs to "qxapi.mail". Main thread only.

#include <cstdint>

#include "JexClientService.h"
#include "JexDateTime.h"
#include "JexIntArrayMap.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexObjectList.h"
#include "JexObjectTestCondition.h"
#include "JexNumbers.h"
#include "JexResult.h"
#include "JexSyncItem.h"
#include "JexSyncItemIdentifierList.h"

class JexClientAccount;
class JexSyncFolderIdentifier;
class JexSyncItemIdentifier;

// A folder's sync type; with 1 the folder keeps a number of messages.
enum JexFolderSyncType : uint8_t {
  JEX_FOLDER_SYNC_TYPE_NONE = 0,
  JEX_FOLDER_SYNC_TYPE_MESSAGE_COUNT = 1,
};

// Keys of a conversation summary.
constexpr int32_t JEX_KEY_MAIL_UNREAD_COUNT = 0x10182D;
constexpr int32_t JEX_KEY_MAIL_TOTAL_COUNT = 0x10182E;

// A message move into deleted items or sent items.
constexpr JexResult JEX_E_MAIL_MOVE_REFUSED = 0xC00B0003;

// The mail settings (service 256) of the folder functions: per folder, with
// the folder's server id as context, or for the account (context 0).
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_SYNC_MODE = 4;
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_SYNC_FLAG = 5;
constexpr uint32_t JEX_MAIL_SETTING_CONNECTOR_FEATURES = 16;
constexpr uint32_t JEX_MAIL_SETTING_CLIENT_FEATURES = 17;
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_SYNC_TYPE = 21;
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_NUM_MESSAGES = 22;
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_SYNC_STATE = 23;
constexpr uint32_t JEX_MAIL_SETTING_FOLDER_LAST_LOAD = 26;

// Folders.
// The folders below the parent (the root when null); empty without a
// database.
JexSyncItemIdentifierList JexMailGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent);
// The whole folder record; empty when it cannot be read, null without a
// database.
JexFolder JexMailGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
JexResult JexMailAddFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                           JexSyncFolderIdentifier** newFolder);
JexResult JexMailMoveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                            JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder);
JexResult JexMailUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexFolder& record);
JexResult JexMailRenameFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexString& name);
JexResult JexMailDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
// A new identifier of the special folder (0 root ... 7 saved items); null
// when the service keeps no items or the lookup fails.
JexSyncFolderIdentifier* JexMailGetSpecialFolderIdentifier(JexClientService* service, long number);
// "/Inbox/Work": the first component after the first "/" may be a special
// folder's name, each further one a child folder's. "Invalid parameter"
// for an empty component, "Not found" for a name without folder.
JexResult JexMailGetFolderIdByPath(JexClientService* service, const JexString& path, JexSyncFolderIdentifier** out);

// Folder sync settings. The setters commit to the server; a folder the
// server does not know yet gives "Not found", an account without mail
// settings "Failed".
JexResult JexMailSetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool flag);
JexResult JexMailSetFolderSyncState(JexClientService* service, JexSyncFolderIdentifier* folder, const JexInteger& state);
JexResult JexMailSetFolderSyncType(JexClientService* service, JexSyncFolderIdentifier* folder, JexFolderSyncType type);
JexResult JexMailSetFolderNumMessages(JexClientService* service, JexSyncFolderIdentifier* folder, long count);
JexResult JexMailSetFolderLastLoadTS(JexClientService* service, JexSyncFolderIdentifier* folder, const JexDateTime& time);
JexResult JexMailGetFolderSyncType(JexClientService* service, JexSyncFolderIdentifier* folder, JexFolderSyncType& type);
// Only for a folder of sync type 1 (a number of messages kept).
JexResult JexMailGetFolderNumMessages(JexClientService* service, JexSyncFolderIdentifier* folder, JexInteger& count);
JexResult JexMailGetFolderLastLoadTS(JexClientService* service, JexSyncFolderIdentifier* folder, JexDateTime& time);
// Which folders the account synchronises whatever their own flag (0-4).
long JexMailGetFolderSyncMode(JexClientService* service);
JexResult JexMailGetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool& flag);
JexResult JexMailGetFolderSyncState(JexClientService* service, JexSyncFolderIdentifier* folder, JexInteger& state);
// Whether messages may be moved into (or out of) the folder on the server.
bool JexMailFolderIsValidForMessageMove(JexClientService* service, JexSyncFolderIdentifier* folder);

// Service operations: task ids.
uint32_t JexMailReload(JexClientService* service);
uint32_t JexMailGetUpdates(JexClientService* service);
uint32_t JexMailPurgeDeletedItems(JexClientService* service);

// Extra features of the connector and of the client.
bool JexMailConnectorExtraFeatureSupported(JexClientService* service, const JexString& feature);
bool JexMailClientExtraFeatureSupported(JexClientAccount* account, const JexString& feature);
JexResult JexMailAddClientExtraFeature(JexClientAccount* account, const JexString& feature, bool commit);

// Messages.
// Adds the mail to the folder (in the outbox this queues it for sending);
// newId, when given, receives the new item's identifier.
JexResult JexMailCreateMessage(JexClientService* service, JexSyncFolderIdentifier* folder, const JexMail& mail,
                               JexSyncItemIdentifier** newId);

// Messages and conversations.
// A conversation's summary: its id, the newest message's subject, sender
// and time, and its message and unread counts.
class JexMailConversationSummary : public JexIntArrayMap {
 public:
  JexMailConversationSummary() {}
  explicit JexMailConversationSummary(const JexObject& other) : JexIntArrayMap(other) {}
  void setId(int64_t id) { putLong(JEX_KEY_MAIL_CONVERSATION_ID, id); }
  void setSubject(const JexString& subject) { put(JEX_KEY_MAIL_SUBJECT, subject); }
  void setSender(const JexMailAddress& sender) { put(JEX_KEY_MAIL_SENDER, sender); }
  void setDeliveryTime(const JexDateTime& time) { put(JEX_KEY_MAIL_DELIVERY_TIME, time); }
  void setMessageCount(long count) { putInt(JEX_KEY_MAIL_TOTAL_COUNT, static_cast<int32_t>(count)); }
  void setUnreadMessageCount(long count) { putInt(JEX_KEY_MAIL_UNREAD_COUNT, static_cast<int32_t>(count)); }
};

// The folder's messages that meet the condition (null: all), sorted by the
// key, from start, at most maxCount (below 1: all).
JexSyncItemIdentifierList JexMailGetMessageList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                uint32_t sortKey, bool ascending, const JexCondition* condition,
                                                uint32_t start, long maxCount, JexObjectList* fields);
long JexMailGetMessageCount(JexClientService* service, JexSyncFolderIdentifier* folder);
long JexMailGetUnreadCount(JexClientService* service, JexSyncFolderIdentifier* folder);
// Newest first, delivered strictly after the time; a null time gives the
// newest message only.
JexSyncItemIdentifierList JexMailGetMessagesSince(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                  const JexDateTime& time);
// The messages the keyword index finds for the filter's letters and digits.
JexSyncItemIdentifierList JexMailGetMessageListFiltered(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        const JexString& filter);
// One record of the masked fields per message of the folders that passes
// the condition, sorted by the key; "Failed" without a database.
JexResult JexMailGetMessageSummaries(JexClientService* service, const JexSyncItemIdentifierList& folders,
                                     const JexIntArrayMap& mask, JexObjectList& summaries,
                                     JexSyncItemIdentifierList* ids, JexSyncItemIdentifierList* folderIds,
                                     uint32_t sortKey, bool ascending, const JexObjectTestCondition* condition);
JexObjectList JexMailGetMessageSenderList(JexClientService* service, const JexObjectList& accounts,
                                          const JexSyncItemIdentifierList& folders);
JexResult JexMailGetMessageCountBySender(JexClientService* service, int& total, int& unread,
                                         const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                                         JexIntArrayMap sender);
// Messages whose sender address and display name both equal the sender's.
JexResult JexMailGetMessageListBySender(JexClientService* service, JexSyncItemIdentifierList& ids,
                                        JexSyncItemIdentifierList& folderIds, JexObjectList& accountIds,
                                        const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                                        JexIntArrayMap sender, uint32_t sortKey, bool ascending, uint32_t start,
                                        long maxCount, JexObjectList* fields);
// Each conversation once, in the order of its first message.
JexResult JexMailGetConversationList(JexClientService* service, JexObjectList& ids,
                                     const JexSyncItemIdentifierList& folders, uint32_t sortKey, bool ascending);
JexResult JexMailGetConversationSummary(JexClientService* service, JexMailConversationSummary& summary,
                                        const JexSyncItemIdentifierList& folders, const JexLong& id);
// The requested conversations in their order (a bare summary for one
// without messages), or all of them newest first.
JexResult JexMailGetConversationSummaries(JexClientService* service, JexObjectList& summaries,
                                          const JexSyncItemIdentifierList& folders, const JexObjectList& ids);
JexResult JexMailGetConversationMessageList(JexClientService* service, JexSyncItemIdentifierList& ids,
                                            JexSyncItemIdentifierList& folderIds,
                                            const JexSyncItemIdentifierList& folders, const JexLong& id,
                                            uint32_t sortKey, bool ascending);

// The message read with the template (null: all of it); null on failure.
JexMail JexMailGetMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* folder,
                          const JexObject& fields);
JexMail JexMailGetMessageSummary(JexClientService* service, JexSyncItemIdentifier* message,
                                 JexSyncFolderIdentifier* folder, const JexObject& fields);
// Merges the keys present in the changes into the stored message.
JexResult JexMailUpdateMessage(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder, const JexMail& changes);
JexResult JexMailSetMessageFollowUpStatus(JexClientService* service, JexSyncItemIdentifier* message,
                                          JexSyncFolderIdentifier* folder, int32_t status);
JexResult JexMailSetMessageUnread(JexClientService* service, JexSyncItemIdentifier* message,
                                  JexSyncFolderIdentifier* folder, bool unread, const JexBoolean& omitReadReceipt);
// A message of the outbox is cancelled instead.
JexResult JexMailDeleteMessage(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder);
JexResult JexMailPruneMessage(JexClientService* service, JexSyncItemIdentifier* message,
                              JexSyncFolderIdentifier* folder);
// Deletes an outbox message unless it has left ("Invalid state").
JexResult JexMailCancelSendingMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                      JexSyncFolderIdentifier* folder);
// Into deleted or sent items is refused; between folders the server
// cannot move between, the message is created in the destination first,
// then deleted from the source.
JexResult JexMailMoveMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* source,
                             JexSyncFolderIdentifier* destination, JexSyncItemIdentifier** newId);

// Transfers of a message's body and attachments through the account's mail
// service; "Unsupported" when the service is no mail service. The text only
// names the body transfer (null: an empty one).
JexResult JexMailReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text);
JexResult JexMailCancelReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text);
JexResult JexMailCancelDownloads(JexClientService* service, JexSyncItemIdentifier* message);
// Starts the download of the attachment at the index of the whole message's
// attachment list ("Not found" past its end); the parameter travels with the
// transfer.
JexResult JexMailGetAttachment(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder, uint32_t index, JexObject parameter);

// Marks the meeting request with the answer (3 accepted, 4 declined, 5
// tentative), makes the account's calendar follow, and queues a response to
// the organizer (recipients 1) or to the organizer and every attendee (2);
// 0 sends none. "Invalid parameter" for a mail that is no meeting request.
JexResult JexMailRespondToMeetingNotice(JexClientService* service, JexSyncItemIdentifier* message,
                                        JexSyncFolderIdentifier* folder, uint8_t response, uint8_t recipients,
                                        const JexString& subject, const JexString& body);

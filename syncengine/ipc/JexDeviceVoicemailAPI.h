#pragma once
// The voicemail functions of the engine's device API: one account's
// voicemail folders and messages through the database behind its voicemail
// service's data store (content 281). They read as their mail twins
// (JexDeviceMailAPI.h) with voicemail records; reading a message also names
// the caller from the phone's address book. Logs to "qxapi.mail". Main
// thread only.

#include <cstdint>

#include "JexClientService.h"
#include "JexSyncItem.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexSyncItemIdentifierList.h"
#include "JexVoicemail.h"

class JexCondition;
class JexSyncFolderIdentifier;
class JexSyncItemIdentifier;

// The caller address ids by the kind of phone number that matched.
constexpr int32_t JEX_VOICEMAIL_CALLER_FAX = 0x102022;
constexpr int32_t JEX_VOICEMAIL_CALLER_PAGER = 0x102023;
constexpr int32_t JEX_VOICEMAIL_CALLER_HOME = 0x102015;
constexpr int32_t JEX_VOICEMAIL_CALLER_WORK = 0x102016;
constexpr int32_t JEX_VOICEMAIL_CALLER_CELL = 0x102017;
constexpr int32_t JEX_VOICEMAIL_CALLER_OTHER = 0x102024;

// Service operations: task ids (reload 800 and purge 803 block, under the
// context's global lock).
uint32_t JexVoicemailReload(JexClientService* service);
uint32_t JexVoicemailGetUpdates(JexClientService* service);
uint32_t JexVoicemailPurgeDeletedItems(JexClientService* service);

// Folders.
JexSyncItemIdentifierList JexVoicemailGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent);
JexFolder JexVoicemailGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
JexResult JexVoicemailAddFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                                JexSyncFolderIdentifier** newFolder);
JexResult JexVoicemailMoveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                                 JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder);
JexResult JexVoicemailUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder,
                                   const JexFolder& record);
JexResult JexVoicemailRenameFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexString& name);
JexResult JexVoicemailDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
JexSyncFolderIdentifier* JexVoicemailGetSpecialFolderIdentifier(JexClientService* service, long number);
// "/Trash/Old": the special names are "", "Inbox", "Trash", "Outbox",
// "Sent", "Drafts" and "Junk"; otherwise as the mail path.
JexResult JexVoicemailGetFolderIdByPath(JexClientService* service, const JexString& path,
                                        JexSyncFolderIdentifier** out);

// Messages.
JexSyncItemIdentifierList JexVoicemailGetMessageList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                     uint32_t sortKey, bool ascending, const JexCondition* condition,
                                                     uint32_t start, long maxCount, JexObjectList* fields);
long JexVoicemailGetMessageCount(JexClientService* service, JexSyncFolderIdentifier* folder);
// The messages not yet seen.
long JexVoicemailGetUnreadCount(JexClientService* service, JexSyncFolderIdentifier* folder);
// The message read with the template (null: all of it); null on failure.
// A caller found in the address book gets the contact's name and the kind
// of the matching number as address id (JEX_VOICEMAIL_CALLER_OTHER when
// nothing matches).
JexVoicemail JexVoicemailGetMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, const JexObject& fields);
JexResult JexVoicemailCreateMessage(JexClientService* service, JexSyncFolderIdentifier* folder,
                                    const JexVoicemail& voicemail, JexSyncItemIdentifier** newId);
JexResult JexVoicemailUpdateMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, const JexVoicemail& changes);
JexResult JexVoicemailSetMessageUnread(JexClientService* service, JexSyncItemIdentifier* message,
                                       JexSyncFolderIdentifier* folder, bool unread);
JexResult JexVoicemailMoveMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                  JexSyncFolderIdentifier* source, JexSyncFolderIdentifier* destination,
                                  JexSyncItemIdentifier** newId);
JexResult JexVoicemailDeleteMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder);
JexResult JexVoicemailPruneMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                   JexSyncFolderIdentifier* folder);

// Downloads, through the voicemail service's own body, attachment and
// cancel operations (a service that offers them is a mail-type sync
// service); any other voicemail service answers "unsupported". As
// JexMailReadMore, JexMailCancelDownloads and JexMailGetAttachment; the
// attachment is the index-th of the voicemail record's attachment list.
JexResult JexVoicemailReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text);
JexResult JexVoicemailCancelDownloads(JexClientService* service, JexSyncItemIdentifier* message);
JexResult JexVoicemailGetAttachment(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, uint32_t index, JexObject parameter);

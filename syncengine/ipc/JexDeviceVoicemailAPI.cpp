// Voicemail folders and messages through the voicemail service's database,
// and the caller of a message named from the phone's address book.

#include "JexDeviceVoicemailAPI.h"

#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexContact.h"
#include "JexContactValues.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceMailAPI.h"
#include "JexDeviceMailAPIShared.h"
#include "JexKeyPath.h"
#include "JexMailAddress.h"
#include "JexObjectTestCondition.h"

using namespace jexmailapi;

namespace {
constexpr JexComparisonOperatorType kEqual = 2;
constexpr JexLogicalOperator kEnd = 0;

// The special folders by their names in a path, in the order of matching.
const SpecialFolderName kVoicemailSpecialNames[] = {{u"", 0},       {u"Inbox", 1},  {u"Trash", 3}, {u"Outbox", 2},
                                                    {u"Sent", 5},   {u"Drafts", 4}, {u"Junk", 6}};

// The address id for the TYPE parameter of the matching phone entry.
int32_t callerKind(const JexContactParameterMap& parameters) {
  static const struct {
    const char16_t* type;
    int32_t id;
  } kinds[] = {{u"FAX", JEX_VOICEMAIL_CALLER_FAX},
               {u"PAGER", JEX_VOICEMAIL_CALLER_PAGER},
               {u"HOME", JEX_VOICEMAIL_CALLER_HOME},
               {u"WORK", JEX_VOICEMAIL_CALLER_WORK},
               {u"CELL", JEX_VOICEMAIL_CALLER_CELL}};
  for (const auto& kind : kinds)
    if (parameters.hasParameterWithValue(JEX_CONTACT_PARAMETER_TYPE, JexString(kind.type))) return kind.id;
  return JEX_VOICEMAIL_CALLER_OTHER;
}

bool endsWith(const JexString& text, const JexString& tail) {
  const uint32_t length = text.getLength();
  const uint32_t n = tail.getLength();
  return length >= n && text.substring(length - n, length).equals(tail);
}

// Names the caller from the first contact bearing its number and tells by
// the contact's phone entries what kind of number it is.
void resolveCaller(JexClientService* service, JexMailAddress caller) {
  caller.setAddressId(JEX_VOICEMAIL_CALLER_OTHER);
  JexClientService* book = JexContactsGetLocalAddressBookService(service->getContext());
  if (!book) return;
  const JexString number = caller.getAddress();
  if (number.isNull()) return;
  const JexSyncItemIdentifierList found = JexContactsGetByPhoneNumber(book, number);
  if (found.getCount() == 0) return;
  const JexContact contact = JexContactsGetContact(book, found.getAt(0), JexObject());
  if (contact.isNull()) return;
  // The phone's book keeps the structured name only: the contact's display
  // name (its formatted name, else its name parts); a contact without any
  // name leaves the caller as it is.
  const JexString name = JexContactsGetContactDisplayName(contact);
  if (name.isNull() || name.getLength() == 0) return;
  caller.setDisplayName(name);
  // A number shorter than four characters matches no entry.
  if (number.getLength() < 4) return;
  const JexString lastFour = number.substring(number.getLength() - 4, number.getLength());
  const JexContactValueList phones = contact.getValueList(JEX_VCARD_TEL);
  for (int32_t i = 0; i < phones.getSize(); ++i) {
    const JexObject value = phones.getValueAt(i);
    if (value.getType() != JEX_TYPE_STRING) continue;
    const JexString entry(value);
    if (entry.getLength() == 0 || !endsWith(entry, lastFour)) continue;
    caller.setAddressId(callerKind(phones.getParameterMapAt(i)));
    return;
  }
}
}  // namespace

uint32_t JexVoicemailReload(JexClientService* service) { return startBlockingTask(service, JEX_TASK_MAIL_RELOAD); }

uint32_t JexVoicemailGetUpdates(JexClientService* service) { return getUpdates(service); }

uint32_t JexVoicemailPurgeDeletedItems(JexClientService* service) {
  return startBlockingTask(service, JEX_TASK_MAIL_PURGE_DELETED_ITEMS);
}

JexSyncItemIdentifierList JexVoicemailGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent) {
  return folderList(service, parent, "JexVoicemailGetFolderList; parent folder Id=0x%08x");
}

JexFolder JexVoicemailGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return folderRecord(service, folder, "JexVoicemailGetFolder; folderId=0x%08x");
}

JexResult JexVoicemailAddFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                                JexSyncFolderIdentifier** newFolder) {
  return addFolder(service, name, parent, newFolder, "JexVoicemailAddFolder");
}

JexResult JexVoicemailMoveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                                 JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder) {
  return moveFolder(service, record, folder, newParent, newFolder, "JexVoicemailMoveFolder");
}

JexResult JexVoicemailUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder,
                                   const JexFolder& record) {
  return updateFolder(service, folder, record, "JexVoicemailUpdateFolder; folderId=0x%08x");
}

JexResult JexVoicemailRenameFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexString& name) {
  JexFolder record;
  record.setFolderName(name);
  return JexVoicemailUpdateFolder(service, folder, record);
}

JexResult JexVoicemailDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return deleteFolder(service, folder, "JexVoicemailDeleteFolder; folderId=0x%08x");
}

JexSyncFolderIdentifier* JexVoicemailGetSpecialFolderIdentifier(JexClientService* service, long number) {
  return specialFolder(service, number);
}

JexResult JexVoicemailGetFolderIdByPath(JexClientService* service, const JexString& path,
                                        JexSyncFolderIdentifier** out) {
  if (JexLogger* log = mailLog())
    log->trace("JexVoicemailGetFolderIdByPath; folder=%ws", path.isNull() ? u"" : path.c_str());
  return folderIdByPath(service, path, out, kVoicemailSpecialNames,
                        sizeof(kVoicemailSpecialNames) / sizeof(kVoicemailSpecialNames[0]), JexVoicemailGetFolder,
                        JexVoicemailGetSpecialFolderIdentifier);
}

JexSyncItemIdentifierList JexVoicemailGetMessageList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                     uint32_t sortKey, bool ascending, const JexCondition* condition,
                                                     uint32_t start, long maxCount, JexObjectList*) {
  return messageList(service, folder, sortKey, ascending, condition, start, maxCount,
                     "JexVoicemailGetMessageList; folderId=0x%08x");
}

long JexVoicemailGetMessageCount(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return messageCount(service, folder, "JexVoicemailGetMessageCount; folderId=0x%08x");
}

long JexVoicemailGetUnreadCount(JexClientService* service, JexSyncFolderIdentifier* folder) {
  trace("JexVoicemailGetUnreadCount; folderId=0x%08x", hashOf(folder));
  const JexCondition unseen(JexKeyPath(JEX_KEY_VOICEMAIL_SEEN), kEqual, JexBoolean(false), kEnd);
  return JexVoicemailGetMessageList(service, folder, JEX_KEY_VOICEMAIL_DATE_RECEIVED, false, &unseen, 0, 0, nullptr)
      .getCount();
}

JexVoicemail JexVoicemailGetMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, const JexObject& fields) {
  const JexSyncItemData data =
      readMessage(service, message, folder, fields, "JexVoicemailGetMessage; msgId=0x%08x, folderId=0x%08x");
  if (data.isNull()) return JexVoicemail(JexObject());
  JexVoicemail voicemail(data);
  // The caller record is shared with the voicemail, so it changes in place.
  const JexMailAddress caller = voicemail.getFrom();
  if (!caller.isNull()) resolveCaller(service, caller);
  return voicemail;
}

JexResult JexVoicemailCreateMessage(JexClientService* service, JexSyncFolderIdentifier* folder,
                                    const JexVoicemail& voicemail, JexSyncItemIdentifier** newId) {
  return createMessage(service, folder, voicemail, newId, "JexVoicemailCreateMessage; folderId=0x%08x");
}

JexResult JexVoicemailUpdateMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, const JexVoicemail& changes) {
  return updateMessage(service, message, folder, changes, "JexVoicemailUpdateMessage; msgId=0x%08x, folderId=0x%08x");
}

JexResult JexVoicemailSetMessageUnread(JexClientService* service, JexSyncItemIdentifier* message,
                                       JexSyncFolderIdentifier* folder, bool unread) {
  JexVoicemail changes;
  changes.putBoolean(JEX_KEY_VOICEMAIL_SEEN, !unread);
  return JexVoicemailUpdateMessage(service, message, folder, changes);
}

JexResult JexVoicemailMoveMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                  JexSyncFolderIdentifier* source, JexSyncFolderIdentifier* destination,
                                  JexSyncItemIdentifier** newId) {
  trace("JexVoicemailMoveMessage; msgId=0x%08x, srcFolderId=0x%08x, destFolderId=0x%08x", hashOf(message),
        hashOf(source), hashOf(destination));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  JexSyncItemIdentifier* moved = nullptr;
  const JexResult r = db->updateItem(source, message, JexVoicemail(), destination, &moved, nullptr);
  if (JexFailed(r)) {
    warn("update message failed. Err = %s", r);
    jexRelease(moved);
    return r;
  }
  handOut(moved, newId);
  return r;
}

JexResult JexVoicemailDeleteMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder) {
  trace("JexVoicemailDeleteMessage; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->deleteItem(folder, message);
  if (JexFailed(r)) warn("delete message failed. Err = %s", r);
  return r;
}

JexResult JexVoicemailPruneMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                   JexSyncFolderIdentifier* folder) {
  trace("JexVoicemailPruneMessage; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->pruneItem(folder, message);
  if (JexFailed(r)) warn("prune message failed. Err = %s", r);
  return r;
}

JexResult JexVoicemailReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text) {
  trace("JexVoicemailReadMore; msgId=0x%08x", hashOf(message));
  return JexMailReadMore(service, message, text);
}

JexResult JexVoicemailCancelDownloads(JexClientService* service, JexSyncItemIdentifier* message) {
  trace("JexVoicemailCancelDownloads; msgId=0x%08x", hashOf(message));
  return JexMailCancelDownloads(service, message);
}

JexResult JexVoicemailGetAttachment(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, uint32_t index, JexObject parameter) {
  trace("JexVoicemailGetAttachment; msgId=0x%08x, attachmentIndex=%d", hashOf(message), static_cast<int>(index));
  return JexMailGetAttachment(service, message, folder, index, parameter);
}

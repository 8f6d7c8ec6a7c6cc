// The "Mail" adapter's writing requests: creating and sending messages
// (with their threading fields and checked attachments), changing,
// deleting, moving, copying them, and cancelling messages of the outbox.

#include <memory>
#include <string>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDeviceContactSearchAPI.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCDeviceAdapter.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexKeyPath.h"
#include "JexLogger.h"
#include "JexSyncMap.h"

namespace {
constexpr int32_t kErrStore = 3100;
constexpr int32_t kKeyAttachmentLocalPath = 0x107865;
constexpr JexResult kMoveRefused = 0xC00B0003;
constexpr JexResult kAlreadySaved = 0xC001000F;
// The value lists of a contact record: vCard properties.
constexpr int32_t kVCardFormattedName = 0;
constexpr int32_t kVCardEmail = 5;

JexError failed(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

template <class Arg>
JexError failedWith(int32_t code, JexResult result, const char16_t* format, Arg arg) {
  JexString text(u"");
  text.format(format, arg);
  return JexError(code, result, text);
}

JexError noSuchMessage() { return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified message does not exist"); }

JexSyncFolderIdentifier* asFolder(const JexSyncIdHolder& id) { return static_cast<JexSyncFolderIdentifier*>(id.get()); }

JexSyncItemIdentifier* convert(JexClientSyncService* service, const JexObject& text, uint16_t type) {
  return text.getType() == JEX_TYPE_STRING ? JexDeviceIPCServerAdapter::stringToSyncId(service, JexString(text), type)
                                           : nullptr;
}

bool isSpecial(JexClientSyncService* service, JexSyncFolderIdentifier* folder, long number) {
  JexSyncIdHolder special(JexMailGetSpecialFolderIdentifier(service, number));
  return folder && special && folder->equals(special.get());
}

// The messages a list request works on: every one of the folder without a
// list, else the listed ids (an id that does not read gives a null entry).
std::vector<JexSyncIdHolder> messagesOf(JexClientSyncService* service, JexSyncFolderIdentifier* folder,
                                        const JexObject& list) {
  if (list.isNull()) {
    std::vector<JexSyncIdHolder> all;
    const JexSyncItemIdentifierList ids =
        JexMailGetMessageList(service, folder, JEX_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, -1, nullptr);
    for (int32_t i = 0; i < ids.getCount(); ++i) all.emplace_back(jexAddRef(ids.getAt(i)));
    return all;
  }
  return JexDeviceIPCServerAdapter::stringListToSyncIdArray(service, JexObjectList(list), JEX_SYNC_DATA_TYPE_ITEM);
}

// Whether the canonical path lies in the folder (or is it).
bool within(const std::u16string& path, const std::u16string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder == u"/" || path[folder.size()] == u'/'));
}

JexError moveFailure(JexClientSyncService* service, JexResult r, JexSyncFolderIdentifier* source,
                     JexSyncFolderIdentifier* destination, bool anyRefusal) {
  const bool refused = anyRefusal || r == kMoveRefused;
  if (refused && isSpecial(service, destination, JEX_MAIL_FOLDER_DELETED))
    return JexError(static_cast<int32_t>(kMoveRefused), anyRefusal ? r : kMoveRefused,
                    JexString(u"Mail.MoveMessage does not support manually moving items to the Trash folder.  Use "
                              u"Mail.DeleteMessage instead."));
  if (refused && isSpecial(service, destination, JEX_MAIL_FOLDER_SENT))
    return JexError(static_cast<int32_t>(kMoveRefused), anyRefusal ? r : kMoveRefused,
                    JexString(u"Mail.MoveMessage does not support manually moving items to the Sent folder.  Items will "
                              u"be moved automatically to the Sent folder."));
  if (r == JEX_E_NOT_FOUND) return failed(JEX_IPC_ERR_IPC, r, u"the specified message does not exist");
  if (r == JEX_E_INVALID_STATE && isSpecial(service, source, JEX_MAIL_FOLDER_OUTBOX))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_STATE, u"the specified message is being sent. cannot be moved.");
  return failed(kErrStore, r, u"failed to move message");
}

JexError cancelFailure(JexResult r, const char16_t* notFound) {
  if (r == JEX_E_INVALID_STATE) return failed(JEX_IPC_ERR_IPC, r, u"the specified message is being sent. cannot be canceled.");
  if (r == JEX_E_NOT_FOUND) return failed(JEX_IPC_ERR_IPC, r, notFound);
  return failed(JEX_IPC_ERR_IPC, r, u"failed to cancel the sending message.");
}
}  // namespace

JexError JexDeviceIPCMailAdapter::handleCreateMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, false);
  if (!isRealSuccess(e)) return e;
  JexMail mail(params.getAt(2));
  if (mail.getSubject().isNull()) mail.setSubject(JexString(u""));
  if (mail.getBody().isNull()) mail.setBody(JexString(u""));
  mail.setDeliveryTime(JexDateTime::now(false));
  if (mail.containsKey(JEX_KEY_MAIL_MEETING_DATA) && mail.getMeetingData().isNull()) mail.remove(JEX_KEY_MAIL_MEETING_DATA);
  for (JexMessageRecipientType kind = 0; kind < 3; ++kind)
    for (uint32_t i = mail.getRecipientCount(kind); i-- > 0;) {
      JexString address = mail.getRecipient(kind, i).getAddress();
      if (!address.isNull()) address.trim();
    }
  if (mail.containsKey(JEX_KEY_MAIL_ORIGINAL_MSG_ID)) {
    const JexObject original = mail.get(JEX_KEY_MAIL_ORIGINAL_MSG_ID);
    if (original.getType() == JEX_TYPE_STRING) {
      long syncId = 0;
      const JexResult r = stringToSyncId(service, JexString(original), JEX_SYNC_DATA_TYPE_ITEM, syncId);
      if (JexFailed(r)) {
        if (JexLogger* log = JexLogger::getLogger("IPC.Mail"))
          log->warning("failed to map reference message id %ws. Err = %d", JexString(original).c_str(), static_cast<int>(r));
        return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid reference message id");
      }
      mail.setOriginalMessageId(static_cast<int32_t>(syncId));
    }
    if (!mail.containsKey(JEX_KEY_MAIL_IN_REPLY_TO) || !mail.containsKey(JEX_KEY_MAIL_REFERENCES))
      setMessageIdFields(service, mail);
  }
  const bool drafts = isSpecial(service, asFolder(folder), JEX_MAIL_FOLDER_DRAFTS);
  if (!drafts) processAllRecipients(mail);
  e = validateAttachmentData(mail, service);
  if (!isRealSuccess(e)) return e;
  checkEFSSpaceBeforeCreate();
  if (drafts || isSpecial(service, asFolder(folder), JEX_MAIL_FOLDER_OUTBOX)) mail.setSize(mail.getCalculatedMailSize());
  JexSyncItemIdentifier* created = nullptr;
  const JexResult r = JexMailCreateMessage(service, asFolder(folder), mail, &created);
  JexSyncIdHolder held(created);
  if (r != JEX_S_OK) return failed(kErrStore, r, u"failed to create message");
  if (created) out = syncIdToString(created);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleSendMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexMail mail(params.getAt(1));
  if (params.getAt(2).getType() == JEX_TYPE_BOOLEAN) {
    JexSyncItemLocalData local = mail.hasLocalData() ? mail.getLocalData() : JexSyncItemLocalData();
    if (!mail.hasLocalData()) mail.setLocalData(local);
    local.setCopyToSentFlag(JexBoolean(params.getAt(2)).getValue());
  }
  JexSyncIdHolder outbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_OUTBOX));
  if (!outbox) return failed(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"there is no outbox.");
  JexObjectList create;
  create.add(params.getAt(0));
  create.add(syncIdToString(outbox.get()));
  create.add(mail);
  return handleCreateMessage(create, out);
}

JexError JexDeviceIPCMailAdapter::openMessageRequest(const JexObjectList& params, JexClientSyncService*& service,
                                                     JexSyncIdHolder& message, JexSyncIdHolder& folder) {
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  message.reset(convert(service, params.getAt(2), JEX_SYNC_DATA_TYPE_ITEM));
  if (!message) return noSuchMessage();
  return openFolder(service, params.getAt(1), folder);
}

JexError JexDeviceIPCMailAdapter::handleUpdateMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexError e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  JexMail changes(params.getAt(3));
  if (!isSpecial(service, asFolder(folder), JEX_MAIL_FOLDER_DRAFTS)) processAllRecipients(changes);
  e = validateAttachmentData(changes, service);
  if (!isRealSuccess(e)) return e;
  if (params.getAt(4).getType() == JEX_TYPE_BOOLEAN && JexBoolean(params.getAt(4)).getValue()) changes.setCompleteObject();
  const JexResult r = JexMailUpdateMessage(service, message.get(), asFolder(folder), changes);
  if (r == JEX_S_OK) return JexError::ok();
  if (r == JEX_E_NOT_FOUND) return failed(JEX_IPC_ERR_IPC, r, u"the specified message does not exist");
  return failed(kErrStore, r, u"failed to update message");
}

JexResult JexDeviceIPCMailAdapter::removeMessage(JexClientSyncService* service, JexSyncItemIdentifier* message,
                                                 JexSyncFolderIdentifier* folder, const JexObject& onServer) {
  const bool deviceOnly = onServer.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(onServer).getValue();
  return deviceOnly ? JexMailPruneMessage(service, message, folder) : JexMailDeleteMessage(service, message, folder);
}

JexError JexDeviceIPCMailAdapter::handleDeleteMessage(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexError e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  const JexResult r = removeMessage(service, message.get(), asFolder(folder), params.getAt(3));
  if (r == JEX_S_OK) {
    checkEFSSpaceAfterDelete();
    return JexError::ok();
  }
  if (r == JEX_E_NOT_FOUND) return failed(JEX_IPC_ERR_IPC, r, u"the specified message does not exist");
  if (r == JEX_E_INVALID_STATE && isSpecial(service, asFolder(folder), JEX_MAIL_FOLDER_OUTBOX))
    return failed(JEX_IPC_ERR_IPC, r, u"the specified message is being sent. cannot be deleted.");
  return failed(kErrStore, r, u"failed to delete message");
}

JexError JexDeviceIPCMailAdapter::handleDeleteMessages(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openFolderRequest(params, service, folder, false);
  if (!isRealSuccess(e)) return e;
  for (const JexSyncIdHolder& message : messagesOf(service, asFolder(folder), params.getAt(2))) {
    if (!message) continue;
    const JexResult r = removeMessage(service, message.get(), asFolder(folder), params.getAt(3));
    if (r == JEX_S_OK) continue;
    if (r == JEX_E_NOT_FOUND) return failed(JEX_IPC_ERR_IPC, r, u"the specified message does not exist");
    if (r == JEX_E_INVALID_STATE && isSpecial(service, asFolder(folder), JEX_MAIL_FOLDER_OUTBOX))
      return failed(JEX_IPC_ERR_IPC, r, u"the specified message is being sent. cannot be deleted.");
    return failedWith(kErrStore, r, u"failed to delete message %ws", syncIdToString(message.get()).c_str());
  }
  checkEFSSpaceAfterDelete();
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::openMoveRequest(const JexObjectList& params, JexClientSyncService*& service,
                                                  JexSyncIdHolder& source, JexSyncIdHolder& destination,
                                                  JexSyncIdHolder* message) {
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  if (message) {
    message->reset(convert(service, params.getAt(2), JEX_SYNC_DATA_TYPE_ITEM));
    if (!*message) return noSuchMessage();
  }
  source.reset(convert(service, params.getAt(1), JEX_SYNC_DATA_TYPE_FOLDER));
  if (!source) return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified source folder does not exist");
  destination.reset(convert(service, params.getAt(3), JEX_SYNC_DATA_TYPE_FOLDER));
  if (!destination) return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified destination folder does not exist");
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleMoveMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder source, destination, message;
  JexError e = openMoveRequest(params, service, source, destination, &message);
  if (!isRealSuccess(e)) return e;
  if (source->equals(destination.get()))
    return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the destination folder is same as source folder.");
  JexSyncItemIdentifier* moved = nullptr;
  const JexResult r = JexMailMoveMessage(service, message.get(), asFolder(source), asFolder(destination), &moved);
  JexSyncIdHolder held(moved);
  if (r != JEX_S_OK) return moveFailure(service, r, asFolder(source), asFolder(destination), false);
  if (moved) out = syncIdToString(moved);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleMoveMessages(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder source, destination;
  JexError e = openMoveRequest(params, service, source, destination);
  if (!isRealSuccess(e)) return e;
  if (source->equals(destination.get()))
    return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the destination folder is same as source folder.");
  JexObjectList moved;
  for (const JexSyncIdHolder& message : messagesOf(service, asFolder(source), params.getAt(2))) {
    if (!message) continue;
    JexSyncItemIdentifier* newId = nullptr;
    const JexResult r = JexMailMoveMessage(service, message.get(), asFolder(source), asFolder(destination), &newId);
    JexSyncIdHolder held(newId);
    if (r != JEX_S_OK) return moveFailure(service, r, asFolder(source), asFolder(destination), true);
    if (newId) moved.add(syncIdToString(newId));
  }
  out = moved;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleCopyMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder source, destination, message;
  JexError e = openMoveRequest(params, service, source, destination, &message);
  if (!isRealSuccess(e)) return e;
  if (getFolderObject(service, asFolder(source)).isNull())
    return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified source folder does not exist");
  if (getFolderObject(service, asFolder(destination)).isNull())
    return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified destination folder does not exist");
  JexMail mail = JexMailGetMessage(service, message.get(), asFolder(source), JexObject());
  if (mail.isNull()) return failed(kErrStore, JEX_E_NOT_FOUND, u"original message not found");
  mail = JexMail(mail.clone());
  const int32_t sourceNumber = static_cast<int32_t>(message->getHashCode());
  const JexCondition saved(JexKeyPath(JEX_KEY_MAIL_SOURCE_MSG_ID), 2, JexInteger(sourceNumber), 0);
  if (JexMailGetMessageList(service, asFolder(destination), JEX_KEY_MAIL_SOURCE_MSG_ID, false, &saved, 0, -1, nullptr)
          .getCount() > 0)
    return failed(kErrStore, kAlreadySaved, u"message already saved");
  mail.setSourceMessageId(sourceNumber);
  checkEFSSpaceBeforeCreate();
  JexSyncItemIdentifier* created = nullptr;
  const JexResult r = JexMailCreateMessage(service, asFolder(destination), mail, &created);
  JexSyncIdHolder held(created);
  if (r != JEX_S_OK) return failed(kErrStore, r, u"failed to create copy of the message");
  if (created) out = syncIdToString(created);
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleSetMessageUnread(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexError e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  const bool unread = params.getAt(3).getType() == JEX_TYPE_BOOLEAN && JexBoolean(params.getAt(3)).getValue();
  const JexResult r = JexMailSetMessageUnread(service, message.get(), asFolder(folder), unread, JexBoolean(params.getAt(4)));
  return r == JEX_S_OK ? JexError::ok() : failed(kErrStore, r, u"failed to update message");
}

JexError JexDeviceIPCMailAdapter::handleSetMessageFollowUp(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexError e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  const bool given = params.getAt(3).getType() == JEX_TYPE_INT;
  const int32_t status = given ? JexInteger(params.getAt(3)).getValue() : 0;
  JexClientAccount* account = service->getAccount();
  if (given && status == 1 && account && account->getAccountBrandId().equals(JexString(u"gmail")))
    return failed(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"Gmail does not support follow up complete state");
  if (status < 0 || status > 2) return failed(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"Follow up status only for 0,1,2");
  const JexResult r = JexMailSetMessageFollowUpStatus(service, message.get(), asFolder(folder), status);
  return r == JEX_S_OK ? JexError::ok() : failed(kErrStore, r, u"failed to update message");
}

JexError JexDeviceIPCMailAdapter::openOutbox(JexClientSyncService* service, const JexObject& toDrafts,
                                             JexSyncIdHolder& outbox, JexSyncIdHolder& drafts) {
  outbox.reset(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_OUTBOX));
  if (!outbox) return failed(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"there is no outbox.");
  if (toDrafts.getType() != JEX_TYPE_BOOLEAN || !JexBoolean(toDrafts).getValue()) return JexError::ok();
  drafts.reset(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_DRAFTS));
  if (!drafts) return failed(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"there is no drafts. message cannot be moved to drafts.");
  return JexError::ok();
}

JexResult JexDeviceIPCMailAdapter::cancelOne(JexClientSyncService* service, JexSyncItemIdentifier* message,
                                             const JexSyncIdHolder& outbox, const JexSyncIdHolder& drafts,
                                             JexSyncIdHolder& moved) {
  if (!drafts) return JexMailDeleteMessage(service, message, asFolder(outbox));
  JexSyncItemIdentifier* newId = nullptr;
  const JexResult r = JexMailMoveMessage(service, message, asFolder(outbox), asFolder(drafts), &newId);
  moved.reset(newId);
  return r;
}

JexError JexDeviceIPCMailAdapter::handleCancelSendingMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSyncIdHolder outbox, drafts;
  const JexObject toDrafts = params.getAt(2);
  outbox.reset(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_OUTBOX));
  if (!outbox) return failed(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"there is no outbox.");
  JexSyncIdHolder message(convert(service, params.getAt(1), JEX_SYNC_DATA_TYPE_ITEM));
  if (!message) return noSuchMessage();
  e = openOutbox(service, toDrafts, outbox, drafts);
  if (!isRealSuccess(e)) return e;
  JexSyncIdHolder moved;
  const JexResult r = cancelOne(service, message.get(), outbox, drafts, moved);
  if (r != JEX_S_OK)
    return cancelFailure(r, u"the specified message cannont be found. It might be sent successfully and moved to sent.");
  if (moved) out = syncIdToString(moved.get());
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleCancelSendingMessages(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSyncIdHolder outbox, drafts;
  e = openOutbox(service, params.getAt(2), outbox, drafts);
  if (!isRealSuccess(e)) return e;
  JexObjectList movedIds;
  for (const JexSyncIdHolder& message : messagesOf(service, asFolder(outbox), params.getAt(1))) {
    if (!message) continue;
    JexSyncIdHolder moved;
    const JexResult r = cancelOne(service, message.get(), outbox, drafts, moved);
    if (r != JEX_S_OK)
      return cancelFailure(r, u"the specified message cannot be found. It might be sent successfully and moved to sent.");
    if (moved) movedIds.add(syncIdToString(moved.get()));
  }
  if (movedIds.getSize() > 0) out = movedIds;
  return JexError::ok();
}

void JexDeviceIPCMailAdapter::processAllRecipients(const JexIntArrayMap& message) {
  JexClientService* recent = JexContactsGetRecentContactsService(m_context);
  if (!recent) return;
  const JexMail mail(message);
  for (JexMessageRecipientType kind = 0; kind < 3; ++kind)
    for (uint32_t i = 0; i < mail.getRecipientCount(kind); ++i) {
      const JexMailAddress recipient = mail.getRecipient(kind, i);
      if (recipient.isNull()) continue;
      JexContact contact;
      JexContactValueList emails = contact.accessValueList(kVCardEmail);
      addValueToContactList(emails, recipient.getAddress());
      const JexString name = recipient.getDisplayName();
      if (!name.isNull() && name.getLength() > 0) {
        JexContactValueList names = contact.accessValueList(kVCardFormattedName);
        addValueToContactList(names, name);
      }
      // A failure keeps nobody from the mail.
      JexContactsCreateContact(recent, contact, nullptr);
    }
}

JexResult JexDeviceIPCMailAdapter::setMessageIdFields(JexClientSyncService* service, JexMail& mail) {
  const int32_t originalId = mail.getOriginalMessageId();
  if (originalId == 0 || !JexMailConnectorExtraFeatureSupported(service, JexString(u"id-fields"))) return JEX_S_NOTHING_TO_DO;
  JexSyncContentHandler* handler = service->getSyncContentHandler();
  JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
  JexSyncItemIdentifier* native = nullptr;
  if (!map || JexFailed(map->getNativeIdFromSyncId(originalId, &native)) || !native) {
    jexRelease(native);
    return JEX_E_FAILED;
  }
  JexSyncIdHolder nativeHeld(native);
  JexSyncIdHolder folder(map->getContainingFolder(native));
  if (!folder) return JEX_E_FAILED;
  JexIntArrayMap mask;
  for (int32_t key : {JEX_KEY_MAIL_INTERNET_MESSAGE_ID, JEX_KEY_MAIL_IN_REPLY_TO, JEX_KEY_MAIL_REFERENCES,
                      JEX_KEY_MAIL_CONVERSATION_ID})
    mask.put(key, JexObject());
  const JexMail original = JexMailGetMessage(service, native, asFolder(folder), mask);
  if (original.isNull()) return JEX_E_FAILED;
  JexObjectList references = original.getReferences().isNull() ? JexObjectList() : JexObjectList(original.getReferences().clone());
  JexString inReplyTo = original.getInReplyTo().isNull() ? JexString(u"") : JexString(original.getInReplyTo().c_str());
  const JexString messageId = original.getInternetMessageId();
  if (references.getSize() == 0 && inReplyTo.getLength() > 0) references.add(inReplyTo);
  if (!messageId.isNull() && messageId.getLength() > 0) {
    references.add(JexString(messageId.c_str()));
    inReplyTo = JexString(messageId.c_str());
  }
  if (references.getSize() > 0) mail.setReferences(references);
  if (inReplyTo.getLength() > 0) mail.setInReplyTo(inReplyTo);
  if (original.getConversationId() != 0) mail.setConversationId(original.getConversationId());
  return JEX_S_OK;
}

JexError JexDeviceIPCMailAdapter::validateAttachmentData(JexIntArrayMap& message, JexClientSyncService* service) {
  if (!message.containsKey(JEX_KEY_SYNC_ATTACHMENT_LIST)) return JexError::ok();
  const JexObject value = message.get(JEX_KEY_SYNC_ATTACHMENT_LIST);
  if (value.getType() != JEX_TYPE_LIST) return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"malformed attachment list");
  JexObjectList list(value);
  const bool hasOriginal = JexMail(message).getOriginalMessageAction() != 0;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    const JexObject entry = list.getAt(i);
    if (entry.getType() != JEX_TYPE_INT_MAP) return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"malformed attachment");
    JexSyncAttachment attachment(entry);
    if (attachment.containsKey(kKeyAttachmentLocalPath)) {
      JexError e = checkLocalAttachment(attachment);
      if (!isRealSuccess(e)) return e;
      continue;
    }
    const JexString name = attachment.getFileName();
    if (name.isNull() || name.getLength() == 0)
      return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"null or empty attachment file name");
    int32_t size = 0;
    if (attachment.hasDataInfo()) {
      const JexPartialSyncDataInfo info = attachment.getDataInfo();
      size = info.getFullSize() != 0 ? info.getFullSize() : info.getEstimatedSize();
    }
    JexSyncAttachment forwarded;
    forwarded.setFileName(name);
    JexPartialSyncDataInfo info;
    info.setFullSize(0);
    if (attachment.hasDataInfo()) info.setEstimatedSize(size);
    forwarded.setDataInfo(info);
    if (hasOriginal) {
      const JexSyncAttachment original = getOriginalAttachment(service, message, attachment);
      if (!original.isNull()) {
        forwarded.setContentId(original.getContentId());
        forwarded.setContentLocation(original.getContentLocation());
      }
    }
    list.setAt(i, forwarded);
  }
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::checkLocalAttachment(JexSyncAttachment& attachment) {
  const JexObject pathValue = attachment.get(kKeyAttachmentLocalPath);
  if (pathValue.getType() != JEX_TYPE_STRING)
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"attachment file doesn't have path");
  const JexString given(pathValue);
  // Only a regular file outside the engine's own data, named by a plain
  // absolute path, may be attached.
  const std::u16string path = JexDeviceIPCDeviceAdapter::canonicalPath(std::u16string(given.c_str()));
  const std::u16string data =
      m_context ? JexDeviceIPCDeviceAdapter::canonicalPath(std::u16string(m_context->getRootDataFilePath().c_str()))
                : std::u16string();
  std::unique_ptr<JexAbstractFile> file(path.empty() ? nullptr : JexAbstractFile::instantiate(path.c_str()));
  if (!path.empty() && !file) return failed(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY, u"failed to instantiate file objects");
  if (!file || !file->exists() || file->isDirectory() || (!data.empty() && within(path, data)))
    return failedWith(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"attachment file %ws not found", given.c_str());
  attachment.setContentURI(JexString(path.c_str()));
  if (!attachment.hasDataInfo()) {
    JexPartialSyncDataInfo info;
    info.setFullSize(static_cast<int32_t>(file->getSize()));
    info.setEstimatedSize(static_cast<int32_t>(file->getSize()));
    attachment.setDataInfo(info);
  }
  if (!attachment.hasFileName()) attachment.setFileName(file->getFileName());
  if (!attachment.hasData()) attachment.setData(JexObject());
  return JexError::ok();
}

JexSyncAttachment JexDeviceIPCMailAdapter::getOriginalAttachment(JexClientSyncService* service, const JexIntArrayMap& message,
                                                                 const JexSyncAttachment& attachment) {
  const int32_t originalId = JexMail(message).getOriginalMessageId();
  JexSyncContentHandler* handler = service->getSyncContentHandler();
  JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
  JexSyncItemIdentifier* native = nullptr;
  if (originalId == 0 || !map || JexFailed(map->getNativeIdFromSyncId(originalId, &native)) || !native) {
    jexRelease(native);
    return JexSyncAttachment(JexObject());
  }
  JexSyncIdHolder held(native);
  JexSyncIdHolder inbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX));
  JexIntArrayMap mask;
  mask.put(JEX_KEY_SYNC_ATTACHMENT_LIST, JexObject());
  const JexMail original = JexMailGetMessage(service, native, asFolder(inbox), mask);
  if (original.isNull()) return JexSyncAttachment(JexObject());
  unsigned long size = 0xFFFFFFFF;
  if (attachment.hasDataInfo()) {
    const JexPartialSyncDataInfo info = attachment.getDataInfo();
    size = static_cast<unsigned long>(info.getEstimatedSize() != 0 ? info.getEstimatedSize() : info.getFullSize());
  }
  return original.getAttachment(attachment.getFileName(), size, nullptr);
}

JexError JexDeviceIPCMailAdapter::handleRespondToMeetingNotice(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexClientService* calendar = nullptr;
  if (!isRealSuccess(isServiceReady(calendar, params.getShortAt(0, 0), 257)))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_STATE, u"calendar service must be enabled for this request");
  JexSyncIdHolder message, folder;
  e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  const JexResult r = JexMailRespondToMeetingNotice(
      service, message.get(), asFolder(folder), static_cast<uint8_t>(params.getShortAt(3, 0) & 0xFF),
      static_cast<uint8_t>(params.getShortAt(4, 0) & 0xFF), JexString(params.getAt(5)), JexString(params.getAt(6)));
  return r == JEX_S_OK ? JexError::ok() : failed(kErrStore, r, u"failed to create response");
}

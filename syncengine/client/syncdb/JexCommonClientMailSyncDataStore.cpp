// The mail data store: answers to sent mail, uploads before sending, final
// deletions, purged folders and bodies from the row.

#include "JexCommonClientMailSyncDataStore.h"

#include <string>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMailAddress.h"
#include "JexResourceManager.h"
#include "JexStringEncoding.h"

namespace {
JexLogger* mailLog() { return JexLogger::getLogger("qxapi.mail"); }

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// True for failures that leave the change waiting. The shift and mask look at bits 16 to 29 alone:
// 0x80050001 gives 0x8005, then 5 once the top two bits are masked off, so every failure of that
// group passes whatever its low 16 bits. Two single codes are added by name. A success code is
// never a passing failure, even if those bits match.
bool isPassingFailure(JexResult result) {
  return JexFailed(result) &&
         (((result >> 16) & 0x3FFF) == 5 || result == JEX_E_TEMPORARY_FAILURE || result == JEX_E_NOT_READY);
}

// Reflection and soft delete switched off for a scope.
class FinalDeletion {
 public:
  // The cast gives null for a null database or one of another class; both the constructor and the
  // destructor then do nothing.
  explicit FinalDeletion(JexClientSyncDatabase* database)
      : m_database(dynamic_cast<JexCommonClientMailSyncDatabase*>(database)) {
    if (m_database) {
      // The earlier setting is kept and put back at the end, not simply switched on, so a scope
      // opened inside another one, or with soft delete already off, leaves the setting as it found
      // it.
      m_previous = m_database->isSoftDeleteEnabled();
      m_database->setSoftDeleteEnabled(false);
    }
  }
  ~FinalDeletion() {
    if (m_database) m_database->setSoftDeleteEnabled(m_previous);
  }
  // A copy would restore the setting a second time, at a moment of its own, so copying is ruled
  // out.
  FinalDeletion(const FinalDeletion&) = delete;
  FinalDeletion& operator=(const FinalDeletion&) = delete;

 private:
  JexCommonClientMailSyncDatabase* m_database;
  bool m_previous = true;
};
}  // namespace

// Reads straight from the database and not through this class's getItem, so looking at a message
// never starts an upload. The null object passed as the field selection asks for the whole record.
// A failed read and a null record both answer "Not found", and the caller's mail is then left
// untouched.
JexResult JexCommonClientMailSyncDataStore::readMail(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                     JexMail& mail) {
  JexSyncItemData data;
  if (!m_database || JexFailed(m_database->getItem(folder, item, data, JexSyncItemData(JexObject()))) ||
      data.isNull())
    return JEX_E_NOT_FOUND;
  mail = JexMail(data);
  return JEX_S_OK;
}

// Works in three steps: read the row, upload what is too big or apart, then hand out a changed
// copy. The caller's data is assigned only at the very end, so a failure on the way leaves it as
// it was. The uploader must be set before an Outbox message with attachments, or any message with
// a long body, can be read.
JexResult JexCommonClientMailSyncDataStore::getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                    JexSyncItemData& data, const JexSyncItemData& fields) {
  JexSyncItemData stored;
  if (JexFailed(m_database->getItem(folder, item, stored, fields)) || stored.isNull()) return JEX_E_NOT_FOUND;
  // Emptying the body further down must not reach the record the database handed over, hence the
  // deep clone.
  JexMail copy(stored.deepClone());
  JexLogger* log = mailLog();
  if (log) log->info("Starting to iterate attachments");
  const bool inOutbox = folder && valueOf(folder) == JEX_MAIL_FOLDER_OUTBOX;
  // Without the key the list wraps a null object, which the loop condition tests, so a message
  // without attachments passes straight on to the body.
  JexObjectList attachments = copy.containsKey(JEX_KEY_SYNC_ATTACHMENT_LIST) ? copy.getAttachmentList()
                                                                             : JexObjectList(JexObject());
  for (uint32_t i = 0; !attachments.isNull() && i < attachments.getSize(); ++i) {
    if (log) log->info("Iterating attachments");
    JexSyncAttachment attachment(attachments.getAt(i));
    if (!attachment.hasDataInfo()) continue;
    JexPartialSyncDataInfo info = attachment.getDataInfo();
    // Passed over are attachments whose data info is no valid map or states a full size below 1.
    // An info without a full size does go up: a stated 0 is skipped, a stated 1 or no statement is
    // uploaded.
    if (info.getType() != JEX_TYPE_INT_MAP || !info.isValidObject() || (info.hasFullSize() && info.getFullSize() < 1))
      continue;
    if (!inOutbox) {
      if (log) log->debug("not uploading my attachments since I'm not in the outbox");
      continue;
    }
    if (log) log->debug("uploading my attachments since I'm in the outbox");
    // A missing uploader counts as a failed upload: the read ends with an error instead of handing
    // out a message whose attachments were never sent ahead. The first failure ends the loop,
    // while attachments uploaded before it are not taken back.
    const JexResult uploaded = m_uploader ? m_uploader->uploadAttachment(item, attachment, JexObject()) : JEX_E_INVALID_STATE;
    if (JexFailed(uploaded)) {
      if (log) log->error("Failed to upload attachment, error %s", getJexErrorString(uploaded).c_str());
      return uploaded;
    }
    // Reached only after an attachment upload succeeded; a message whose body alone travels
    // separately is not marked here.
    copy.setPartialObject();
  }
  const JexString body = copy.containsKey(JEX_KEY_MAIL_BODY) ? copy.getBody() : JexString();
  // Unlike the attachments, the body is not tied to the Outbox: a long one is uploaded from
  // whichever folder it is read. The limit itself still travels inline, so 10000 characters stay
  // and 10001 go up.
  if (!body.isNull() && body.getLength() > kInlineBodyCharacters) {
    if (log) log->info("Body will be uploaded separately");
    const JexResult uploaded = m_uploader ? m_uploader->uploadBody(item, JexString(u"text/plain")) : JEX_E_INVALID_STATE;
    if (JexFailed(uploaded)) {
      if (log) log->error("Failed to upload body, error %s", getJexErrorString(uploaded).c_str());
      return uploaded;
    }
    // Counted in bytes, two for each UTF-16 unit: a body of 10001 characters gives 20002. The body
    // info set below carries this number, and the body itself is handed out empty.
    const int32_t fullSize = 2 * static_cast<int32_t>(body.getLength());
    if (log) log->info("Setting body info. FullSize %d", fullSize);
    copy.setBody(JexString(u""));
    JexPartialSyncDataInfo info;
    info.setFullSize(fullSize);
    copy.setBodyInfo(info);
  }
  data = copy;
  return JEX_S_OK;
}

// The scope object must outlive the base class's call, because soft delete has to be off when that
// call reaches the database. The earlier setting returns after the result is known.
JexResult JexCommonClientMailSyncDataStore::deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  FinalDeletion final(m_database);
  return JexClientSyncDataStore::deleteItem(folder, item);
}

// Goes to the database directly, past the base store's deleteItem, for deletions that the relay's
// answer has already decided.
JexResult JexCommonClientMailSyncDataStore::finalDelete(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  FinalDeletion final(m_database);
  return m_database->deleteItem(folder, item);
}

// The update carries an empty mail, so the target folder is the only thing it asks to change. The
// target lives on the stack and is valid for this call only. Neither a new identifier nor a change
// key is asked for.
JexResult JexCommonClientMailSyncDataStore::moveTo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                   long specialFolder) {
  JexCommonClientSyncFolderIdentifier target(specialFolder);
  return m_database->updateItem(folder, item, JexMail(), &target, nullptr, nullptr);
}

// A failed query counts as "not synchronized", which makes settleDeliveredMessage look at the
// message's own copy flag.
bool JexCommonClientMailSyncDataStore::isSentItemsFolderSynchronized() const {
  JexCommonClientSyncFolderIdentifier sent(JEX_MAIL_FOLDER_SENT);
  bool synchronized = false;
  return JexSucceeded(isFolderSynchronized(&sent, &synchronized)) && synchronized;
}

bool JexCommonClientMailSyncDataStore::isDeletedItemsFolderSynchronized() const {
  JexCommonClientSyncFolderIdentifier deleted(JEX_MAIL_FOLDER_DELETED);
  bool synchronized = false;
  return JexSucceeded(isFolderSynchronized(&deleted, &synchronized)) && synchronized;
}

// Three outcomes. With sent items synchronized and the message consumed, the local row is deleted.
// With sent items synchronized but any other success, it is moved to sent items without a look at
// its flag. With sent items not synchronized, the message's local data decides between moving and
// deleting.
void JexCommonClientMailSyncDataStore::settleDeliveredMessage(JexSyncFolderIdentifier* folder,
                                                              JexSyncItemIdentifier* item, JexResult result) {
  JexLogger* log = mailLog();
  if (isSentItemsFolderSynchronized() && result == JEX_S_CONSUMED) {
    const JexResult deleted = finalDelete(folder, item);
    if (JexFailed(deleted) && log) log->error("Failed to delete delivered message. Error: %s", getJexErrorString(deleted).c_str());
    return;
  }
  // Keeping a copy is the default. Only local data that was read, is a map and has its flag off
  // turns it to false; an unreadable message or missing local data still ends in sent items, so
  // nothing is lost by doubt.
  bool copyToSent = true;
  if (!isSentItemsFolderSynchronized()) {
    if (result != JEX_S_CONSUMED && log)
      log->warning("Received okay result but not JEX_S_CONSUMED for pending message in outbox.  The server has ignored "
                   "this request and the client is moving it to the sent items folder but there may have been an issue "
                   "sending such as an obsolete updat, etc.");
    JexMail mail;
    if (JexSucceeded(readMail(folder, item, mail))) {
      JexSyncItemLocalData local = mail.getLocalData();
      copyToSent = local.isNull() || local.getType() != JEX_TYPE_INT_MAP || local.getCopyToSentFlag();
    }
  }
  if (!copyToSent) {
    finalDelete(folder, item);
    return;
  }
  const JexResult moved = moveTo(folder, item, JEX_MAIL_FOLDER_SENT);
  if (JexFailed(moved) && log)
    log->error("Failed to move delivered message to sent items. Error: %s", getJexErrorString(moved).c_str());
}

// The order of the tests matters: passing failures first, for every folder, then items outside the
// Outbox, then the Outbox answers from queued through success to failure. The int is used as a
// truth value: true settles the change, false leaves it waiting for another answer.
int JexCommonClientMailSyncDataStore::itemDataDeliveryNotification(JexSyncFolderIdentifier* folder,
                                                                   JexSyncItemIdentifier* item, JexSyncItem&,
                                                                   JexResult result) {
  JexLogger* log = mailLog();
  // Tested ahead of everything else, so a temporary failure neither posts an undeliverable notice
  // nor moves the message to Drafts.
  if (isPassingFailure(result)) {
    if (log)
      log->warning("Received error code: 0x%x from connector.  This is a temporary issue and the action will be tried "
                   "again later by the remote endpoint.",
                   result);
    return false;
  }
  // A missing folder is treated like any folder outside the Outbox. Here only "consumed" touches
  // the database. Another failure is logged and the change is given up, since true is returned in
  // each case.
  if (!folder || valueOf(folder) != JEX_MAIL_FOLDER_OUTBOX) {
    if (result == JEX_S_CONSUMED) {
      StReflectionGaurd guard(this);
      const JexResult deleted = m_database->deleteItem(folder, item);
      if (JexFailed(deleted) && log)
        log->error("Failed to locally delete remotely consumed item. Error: %s", getJexErrorString(deleted).c_str());
    } else if (JexFailed(result) && log) {
      log->error("Received error code: %s from connector.  There is no recoverable action so removing change and "
                 "ignoring error",
                 getJexErrorString(result).c_str());
    }
    return true;
  }
  // Held to the end of the method, so it spans each database change below: the settling of a sent
  // message, the notice added to the Inbox and the move to Drafts.
  StReflectionGaurd guard(this);
  // Must come before the general success test, which would settle a message the remote end has
  // merely accepted. The row stays in the Outbox until a later answer.
  if (result == JEX_S_QUEUED) {
    if (log) log->info("Remote end received item from the outbox correctly, waiting for consumed notification before removing");
    return false;
  }
  if (JexSucceeded(result)) {
    settleDeliveredMessage(folder, item, result);
    return true;
  }
  if (log) log->warning("Got delivery failure. Error: %s", getJexErrorString(result).c_str());
  // The notice is built from the failed message, so it is posted while the message can still be
  // read under the folder and item given; the move follows. A failed notice does not hold back the
  // move, and a failure of either is only logged: the change is settled all the same.
  const JexResult posted = postDeliveryFailedEmail(folder, item);
  if (JexFailed(posted) && log)
    log->error("Failed to create delivery failure notice. Error: %s", getJexErrorString(posted).c_str());
  const JexResult moved = moveTo(folder, item, JEX_MAIL_FOLDER_DRAFTS);
  if (JexFailed(moved) && log)
    log->error("failed to move message back to drafts. Error: %s", getJexErrorString(moved).c_str());
  return true;
}

// Builds the notice from the stored message and adds it to the Inbox as a plain new item. The one
// early failure is an unreadable message; missing texts, sender or account are replaced by empty
// values, so the notice still appears.
JexResult JexCommonClientMailSyncDataStore::postDeliveryFailedEmail(JexSyncFolderIdentifier* folder,
                                                                    JexSyncItemIdentifier* item) {
  JexMail failed;
  if (JexFailed(readMail(folder, item, failed))) return JEX_E_FAILED;
  JexClientContext* context = getContext();
  JexResourceManager* resources = context ? context->getResourceManager() : nullptr;
  // Without a context or resource manager each text is empty. The subject of a failed "Lunch" is
  // then ": Lunch", and the body starts at the separator line.
  auto text = [resources](const char* key) {
    return resources ? resources->getString("common_strings", key, u"") : JexString(u"");
  };
  JexMail notice;
  JexString subject = text("error.undeliverable_prefix");
  subject.append(u": ");
  if (failed.hasSubject() && !failed.getSubject().isEmpty()) subject.append(failed.getSubject());
  notice.setSubject(subject);
  JexMailAddress to;
  // The failed message's sender becomes the recipient, cloned so that the two mails share no
  // address object. Without a sender the account's address and name stand in, or empty strings
  // when there is no account.
  if (failed.hasSender() && !failed.getSender().isNull()) {
    to = JexMailAddress(failed.getSender().deepClone());
  } else {
    JexClientAccount* account = m_service ? m_service->getAccount() : nullptr;
    to.put(JEX_KEY_MAIL_ADDRESS, account ? account->getEmail() : JexString(u""));
    to.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, account ? account->getDisplayName() : JexString(u""));
    to.putInt(JEX_KEY_MAIL_ADDRESS_TYPE, 0);
  }
  notice.addRecipient(0, to);
  JexMailAddress from;
  from.put(JEX_KEY_MAIL_ADDRESS, text("general.product_name"));
  from.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(u""));
  notice.setSender(from);
  JexString body = text("error.undeliverable_notice");
  body.append(u"\n\n--------------------\n\n");
  if (failed.hasBody() && !failed.getBody().isEmpty()) body.append(failed.getBody());
  notice.setBody(body);
  notice.setDeliveryTime(JexDateTime::now(false));
  notice.setUnread(true);
  notice.setImportance(7);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  // Added through the database, not through the store's own methods, and with no identifier or
  // change key asked for, so there is nothing to release here.
  return m_database->addItem(&inbox, notice, nullptr, nullptr);
}

// Runs once the server has answered the purge. On failure the local messages stay, as they are
// still on the server. On success the list is taken first and walked from its end, so the
// positions still to come hold whatever happens behind them.
void JexCommonClientMailSyncDataStore::remotePurgeFolderContentsCompleted(JexSyncFolderIdentifier* folder,
                                                                          JexResult result) {
  JexLogger* log = mailLog();
  if (JexFailed(result)) {
    if (log) log->error("Failed to purge deleted items (%#x). This should show in a message box...", result);
    return;
  }
  JexSyncItemIdentifierList items = m_database->getItemList(folder);
  if (log) log->info("Locally deleting %d emails", items.getCount());
  for (int32_t i = items.getCount() - 1; i >= 0; --i) m_database->deleteItem(folder, items.getAt(i));
}

// Null means "no key", for a null record, for a folder record (told by its folder name field) and
// for a mail without subject, sender and delivery time, since such mails would all share one key.
// One of the three is enough; a mail without a delivery time gets a key ending in "|0".
JexString JexCommonClientMailSyncDataStore::storedDataKey(const JexSyncItemData& data) {
  const JexMail mail(data);
  if (mail.isNull() || data.containsKey(JEX_KEY_SYNC_FOLDER_NAME)) return JexString();
  const JexString subject = mail.hasSubject() ? mail.getSubject() : JexString(u"");
  const JexString sender = mail.hasSender() ? mail.getSender().getAddress() : JexString(u"");
  const bool delivered = mail.hasDeliveryTime() && !mail.getDeliveryTime().isNull();
  if (subject.isEmpty() && sender.isEmpty() && !delivered) return JexString();
  JexString key(u"m:");
  key.append(jexCopyKeyPart(subject)).append(u"|").append(jexCopyKeyPart(sender));
  key.formatAppend(u"|%lld", static_cast<long long>(delivered ? mail.getDeliveryTime().getValue() : 0));
  return key;
}

// Falls back to 100 ms when there is no context to ask.
int JexCommonClientMailSyncDataStore::getMinTimeBetweenMultipleUpdatesMs() {
  JexClientContext* context = getContext();
  return context ? context->getMinTimeBetweenMultipleUpdatesMs(256) : 100;
}

// The size is in bytes of UTF-16, twice the character count: 300 characters give 600. It must
// agree with the total that getBodyData reports, as both describe the same bytes; a mail without a
// body gives 0.
JexResult JexCommonClientMailSyncDataStore::getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                        int32_t& encoding, long& size) {
  JexMail mail;
  if (JexFailed(readMail(folder, item, mail))) return JEX_E_NOT_FOUND;
  encoding = JexStringEncoding::UTF16LE;
  size = mail.hasBody() ? 2 * static_cast<long>(mail.getBody().getLength()) : 0;
  return JEX_S_OK;
}

// The content type is ignored: the row's text is cut as UTF-16 bytes by the database class's
// helper. A mail without a body gives an empty piece and a total of 0, not an error.
JexResult JexCommonClientMailSyncDataStore::getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                        const JexString&, long offset, long length, JexBlob& blob,
                                                        long& total) {
  JexMail mail;
  if (JexFailed(readMail(folder, item, mail))) return JEX_E_NOT_FOUND;
  blob = JexCommonClientMailSyncDatabase::bodyBytes(mail.hasBody() ? mail.getBody() : JexString(), offset, length, total);
  // A blob with a size but no data means its buffer could not be allocated; an empty piece has
  // size 0 and is a success.
  return blob.getSize() > 0 && !blob.getData() ? JEX_E_OUT_OF_MEMORY : JEX_S_OK;
}

// The whole stream is read into memory and decoded with the caller's encoding; the size and
// context arguments are not used. The message must already exist, as the text is put into a clone
// of its record.
JexResult JexCommonClientMailSyncDataStore::setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                    JexInputStream* stream, int32_t encoding, long, JexObject) {
  JexMail mail;
  if (JexFailed(readMail(folder, item, mail))) return JEX_E_NOT_FOUND;
  const std::string bytes = JexCommonClientSyncDatabase::readStream(stream);
  JexMail copy(mail.deepClone());
  copy.setBody(JexString(bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<JexStringEncoding::Type>(encoding)));
  // The text is now in the mail itself. A record that keeps a body info reports its size from
  // there (see the mail database's getBodyInfo), not from the text.
  copy.remove(JEX_KEY_MAIL_BODY_INFO);
  return updateItem(folder, item, copy, nullptr, nullptr, nullptr);
}

// Finds the attachment by file name and full size together, so two files of one name but of 100
// and 200 bytes are told apart. Of two that agree in both, the first is taken. The index argument
// is ignored, and the outputs are written only on a match.
JexResult JexCommonClientMailSyncDataStore::getAttachmentInfo(JexSyncFolderIdentifier* folder,
                                                              JexSyncItemIdentifier* item, const JexString& fileName,
                                                              long size, long, JexString& contentType,
                                                              long& fullSize) {
  JexMail mail;
  if (JexFailed(readMail(folder, item, mail))) return JEX_E_NOT_FOUND;
  JexObjectList list = mail.containsKey(JEX_KEY_SYNC_ATTACHMENT_LIST) ? mail.getAttachmentList()
                                                                      : JexObjectList(JexObject());
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexSyncAttachment attachment(list.getAt(i));
    if (attachment.getFileName().equals(fileName) && attachment.getDataInfo().getFullSize() == size) {
      contentType = attachment.getContentType();
      fullSize = attachment.getDataInfo().getFullSize();
      return JEX_S_OK;
    }
  }
  return JEX_E_NOT_FOUND;
}

// The mail service's body and attachment transfers: the operations the mail
// API starts, the data provider that feeds uploads from the mail database,
// and the observers that store downloads and follow up on uploads. The
// service keeps no transfer state: everything comes from the ids the
// transfer service holds.

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferService.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexClientMailSyncDataStore.h"
#include "JexConfidential.h"
#include "JexInputStream.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexMailAttachmentDataTransferIdentifier.h"
#include "JexMutex.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMap.h"

namespace {
// Turns a mail item into a transfer id and back again. The single-part operations translate the
// item to its sync id, pack that into a record with the content type, or with the attachment's
// name and sizes, and hand the record to m_transfers. When the transfer service calls back with
// such a record, ResolvedMail maps the sync id to the native item and folder, and the mail store
// is read for an upload or written for a download. Cancelling everything and checking for pending
// uploads walk the service's own lists and match on the sync id. Once no upload of a mail is
// pending, a resend task is scheduled.
constexpr uint32_t kResendDelayMs = 300000;

// The null check is needed because building a std::string from a null pointer is undefined
// behaviour.
std::string resultText(JexResult r) {
  const JexNarrowString text = getJexErrorString(r);
  return text.c_str() ? std::string(text.c_str()) : std::string();
}

// Must be true before an object is wrapped as a transfer identifier. Ids arrive from the service
// as plain JexObjects, and one that is null or not an int map is passed over instead of being read
// for a mail id.
bool isRecord(const JexObject& id) { return !id.isNull() && id.getType() == JEX_TYPE_INT_MAP; }

// Records among the list whose sync id is the mail's.
template <typename Each>
void forEachOfMail(const JexObjectList& list, long syncId, Each each) {
  // The null test stands in the loop condition ahead of getSize(), so a null list simply gives no
  // calls. With entries for the mails 7, 9 and 7 and a syncId of 7, the callback runs for the
  // first and the third.
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    const JexObject entry = list.getAt(i);
    if (isRecord(entry) && JexMailAttachmentDataTransferIdentifier(entry).getMailId() == syncId) each(entry);
  }
}
}  // namespace

// The mail an id names, with its folder; both released when it goes.
class JexClientMailService::ResolvedMail {
 public:
  // Ends in one of three ways: JEX_S_NOTHING_TO_DO for an id that is no record, a failure when the
  // sync map is missing or the lookup fails, or the lookup's success with item and folder set as
  // far as they were found. Success alone does not prove that the mail is there, so callers test
  // found() before they use the pointers.
  ResolvedMail(const JexClientMailService& service, const JexObject& id) {
    if (!isRecord(id)) {
      result = JEX_S_NOTHING_TO_DO;
      return;
    }
    JexSyncContentHandler* handler = service.getSyncContentHandler();
    JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
    result = map ? map->getNativeIdFromSyncId(JexMailAttachmentDataTransferIdentifier(id).getMailId(), &item)
                 : JEX_E_INVALID_STATE;
    // The folder is looked up from the item, so it needs the item first. An item without a
    // containing folder leaves folder null and found() false.
    if (JexSucceeded(result) && item) folder = map->getContainingFolder(item);
  }
  // Each pointer is tested on its own because a lookup may have filled in the item but not the
  // folder.
  ~ResolvedMail() {
    if (folder) folder->release();
    if (item) item->release();
  }
  // A copy would release the same two references a second time.
  ResolvedMail(const ResolvedMail&) = delete;
  ResolvedMail& operator=(const ResolvedMail&) = delete;
  bool found() const { return JexSucceeded(result) && item && folder; }

  JexResult result = JEX_S_OK;
  JexSyncItemIdentifier* item = nullptr;
  JexSyncFolderIdentifier* folder = nullptr;
};

// Null when there is no data store or it is of another type, so every caller has to test the
// result.
JexClientMailSyncDataStore* JexClientMailService::mailStore() const {
  return dynamic_cast<JexClientMailSyncDataStore*>(getDataStore());
}

// The failure text is a format string and must hold exactly one %s, which receives the error's
// text. A missing handler, map or item gives JEX_E_INVALID_STATE and is logged like a failed
// lookup. After a failure syncId has no meaning.
JexResult JexClientMailService::syncIdOf(JexSyncItemIdentifier* item, long& syncId, const char* failure) const {
  JexSyncContentHandler* handler = getSyncContentHandler();
  JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
  const JexResult r = map && item ? map->getSyncIdFromNativeId(item, &syncId) : JEX_E_INVALID_STATE;
  if (JexFailed(r))
    if (JexLogger* l = log()) l->error(failure, resultText(r).c_str());
  return r;
}

// Download, upload and cancel of a body all build their id here, so the same item and content type
// give the same record. A body's id carries no file name or sizes, unlike an attachment's.
JexResult JexClientMailService::getBodyTransferId(JexSyncItemIdentifier* item, const JexString& contentType,
                                                  JexMailAttachmentDataTransferIdentifier& id) const {
  long syncId = 0;
  const JexResult r = syncIdOf(item, syncId, "Failed to get sync id for mail body transfer, error %s");
  if (JexFailed(r)) return r;
  id.setMailId(syncId);
  id.setContentType(contentType);
  return JEX_S_OK;
}

// All attachment operations share this builder, so a later cancel or resume names the transfer
// with the same fields that started it, provided the caller passes the same attachment data.
JexResult JexClientMailService::getAttachmentTransferId(JexSyncItemIdentifier* item,
                                                        const JexSyncAttachment& attachment,
                                                        JexMailAttachmentDataTransferIdentifier& id) const {
  long syncId = 0;
  const JexResult r = syncIdOf(item, syncId, "Failed to get sync id for mail attachment transfer, error %s");
  if (JexFailed(r)) return r;
  id.setMailId(syncId);
  id.put(JEX_KEY_SYNC_FILENAME, attachment.getFileName());
  const JexPartialSyncDataInfo info = attachment.getDataInfo();
  // The type is checked before the sizes are read. An attachment without usable size information
  // still gets both size keys, each set to 0, so every attachment id has the same set of keys.
  const bool hasInfo = !info.isNull() && info.getType() == JEX_TYPE_INT_MAP;
  id.putInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, hasInfo ? info.getFullSize() : 0);
  id.putInt(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, hasInfo ? info.getEstimatedSize() : 0);
  id.setContentType(attachment.getContentType());
  id.put(JEX_KEY_SYNC_CONTENT_URI, attachment.getContentURI());
  if (JexLogger* l = log()) l->debug("returning attachment DTI: %ws", id.toString().c_str());
  return JEX_S_OK;
}

// Starting and resuming pass true and need an account whose status allows data exchange.
// Cancelling passes false and needs only the transfer service, so a transfer can still be stopped
// when the account is no longer valid.
bool JexClientMailService::canTransfer(bool needsDataExchange) const {
  if (!m_transfers) return false;
  return !needsDataExchange || (getAccount() && getAccount()->isAccountStatusValidForDataExchange());
}

// At most one connection task is wanted: if one exists in any state, nothing happens and
// manualSendReceive is ignored as well. Otherwise the context's flag is set before the task is
// added, both under the global lock, so a thread that takes that lock does not see the one without
// the other.
void JexClientMailService::addTransferConnectionTask(bool manualSendReceive) {
  if (getTaskByType(JEX_TASK_MAIL_TRANSFER_CONNECTION, JEX_TASK_STATE_ANY)) return;
  JexClientContext* context = getContext();
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  if (manualSendReceive && context) context->setManualSendReceive(true);
  addLocalAsyncTask(JEX_TASK_MAIL_TRANSFER_CONNECTION, JexObject(), 0, true);
}

// The content type is used twice: inside the id, and as the second argument of startDownload,
// where downloadAttachment passes its user data.
JexResult JexClientMailService::downloadBody(JexSyncItemIdentifier* item, const JexString& contentType) {
  if (!canTransfer(true)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getBodyTransferId(item, contentType, id);
  addTransferConnectionTask(false);
  return JexFailed(r) ? r : m_transfers->startDownload(id, contentType);
}

// Only the id and the content type are handed over, not the body itself. The bytes are read later
// through getObjectInfo and getObjectData, so the mail must still be in the store by then.
JexResult JexClientMailService::uploadBody(JexSyncItemIdentifier* item, const JexString& contentType) {
  if (!canTransfer(true)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getBodyTransferId(item, contentType, id);
  return JexFailed(r) ? r : m_transfers->startUpload(id, contentType);
}

JexResult JexClientMailService::cancelBodyDownload(JexSyncItemIdentifier* item, const JexString& contentType) {
  if (!canTransfer(false)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getBodyTransferId(item, contentType, id);
  return JexFailed(r) ? r : m_transfers->cancelDownload(id);
}

JexResult JexClientMailService::downloadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                                   JexObject userData) {
  if (!canTransfer(true)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getAttachmentTransferId(item, attachment, id);
  JexClientMailSyncDataStore* store = mailStore();
  // Preparation comes before startDownload, so a store that refuses keeps the transfer from
  // starting. Without a mail store the step counts as done. If both the id and the preparation
  // failed, the id's error is the one returned.
  const JexResult prepared = store ? store->prepareForDownload(item, attachment, userData) : JEX_S_OK;
  // True marks the context for a manual send and receive; body downloads and resumed attachments
  // pass false. It takes effect only if no connection task exists yet.
  addTransferConnectionTask(true);
  if (JexFailed(r)) return r;
  return JexFailed(prepared) ? prepared : m_transfers->startDownload(id, userData);
}

// The store is not prepared again and no user data is passed: the id alone has to lead the service
// to the download begun earlier.
JexResult JexClientMailService::resumeDownloadAttachment(JexSyncItemIdentifier* item,
                                                         const JexSyncAttachment& attachment) {
  if (!canTransfer(true)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getAttachmentTransferId(item, attachment, id);
  addTransferConnectionTask(false);
  return JexFailed(r) ? r : m_transfers->resumeDownload(id);
}

JexResult JexClientMailService::uploadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                                 JexObject userData) {
  if (!canTransfer(true)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getAttachmentTransferId(item, attachment, id);
  return JexFailed(r) ? r : m_transfers->startUpload(id, userData);
}

// The unnamed last parameter is ignored, since the id alone selects the download.
JexResult JexClientMailService::cancelAttachmentDownload(JexSyncItemIdentifier* item,
                                                         const JexSyncAttachment& attachment, JexObject) {
  if (!canTransfer(false)) return JEX_E_UNSUPPORTED;
  JexMailAttachmentDataTransferIdentifier id;
  const JexResult r = getAttachmentTransferId(item, attachment, id);
  return JexFailed(r) ? r : m_transfers->cancelDownload(id);
}

// Two lists have to be cleared. Pending downloads are cancelled, while objects that have arrived
// but are not stored yet are consumed with no file asked for; without that second step they would
// stay in the service and be offered to receptionFinished later. Without a transfer service there
// is nothing to cancel, and the successful lookup's result is returned.
JexResult JexClientMailService::cancelAllDownloads(JexSyncItemIdentifier* item) {
  long syncId = 0;
  const JexResult r = syncIdOf(item, syncId, "Failed to get sync id for mail body transfer, error %s");
  if (JexFailed(r) || !m_transfers) return r;
  forEachOfMail(m_transfers->getPendingDownloads(), syncId, [&](const JexObject& id) { m_transfers->cancelDownload(id); });
  forEachOfMail(m_transfers->getReceivedObjects(), syncId,
                [&](const JexObject& id) { m_transfers->consumeReceivedObject(id, nullptr); });
  return JEX_S_OK;
}

// Also called by transmissionFailed to stop the remaining parts of a mail.
JexResult JexClientMailService::cancelAllUploads(JexSyncItemIdentifier* item) {
  long syncId = 0;
  const JexResult r = syncIdOf(item, syncId, "Failed to get sync id for mail body transfer, error %s");
  if (JexFailed(r) || !m_transfers) return r;
  forEachOfMail(m_transfers->getPendingUploads(), syncId, [&](const JexObject& id) { m_transfers->cancelUpload(id); });
  return JEX_S_OK;
}

// A failed id lookup or a missing transfer service also gives false, so false means that no upload
// was found, not that the item is known.
bool JexClientMailService::hasPendingUploads(JexSyncItemIdentifier* item) {
  long syncId = 0;
  if (JexFailed(syncIdOf(item, syncId, "Failed to get sync id for mail body transfer, error %s")) || !m_transfers)
    return false;
  bool pending = false;
  forEachOfMail(m_transfers->getPendingUploads(), syncId, [&](const JexObject&) { pending = true; });
  return pending;
}

// --- data provider -------------------------------------------------------

JexResult JexClientMailService::getObjectInfo(const JexObject& id, long* size, JexObject* info) {
  // An id that is no record returns JEX_S_NOTHING_TO_DO, and a failed lookup returns its own
  // error. In both cases size and info are left untouched.
  ResolvedMail mail(*this, id);
  if (JexFailed(mail.result) || mail.result == JEX_S_NOTHING_TO_DO) return mail.result;
  if (!mail.found()) return JEX_S_OK;
  JexClientMailSyncDataStore* store = mailStore();
  if (!store) return JEX_E_INVALID_STATE;
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  long total = 0;
  JexResult r;
  if (transfer.isBodyRequest()) {
    // For a body, info carries the text encoding as an integer; for an attachment it carries the
    // content type as a string. receptionFinished reads the same two forms from a received object.
    // UTF16LE stands unless getBodyInfo sets another value.
    int32_t encoding = JexStringEncoding::UTF16LE;
    r = store->getBodyInfo(mail.folder, mail.item, encoding, total);
    if (info) *info = JexInteger(encoding);
  } else {
    JexString contentType;
    r = store->getAttachmentInfo(mail.folder, mail.item, transfer.getAttachmentName(), transfer.getAttachmentSize(),
                                 transfer.getApproximateAttachmentSize(), contentType, total);
    if (info) *info = contentType;
  }
  // Both outputs are optional and are written even when the store's call failed, so the result has
  // to be checked before they are used.
  if (size) *size = total;
  return r;
}

JexResult JexClientMailService::getObjectData(const JexObject& id, long offset, long length, JexBlob* data, long* got,
                                              bool*) {
  ResolvedMail mail(*this, id);
  if (JexFailed(mail.result) || mail.result == JEX_S_NOTHING_TO_DO) return mail.result;
  if (!mail.found()) return JEX_S_OK;
  JexClientMailSyncDataStore* store = mailStore();
  // Unlike the outputs of getObjectInfo, data and got are required here.
  if (!store || !data || !got) return JEX_E_INVALID_STATE;
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  // A body is read by its content type, an attachment by its name and both sizes. Offset and
  // length go to the store as they came, so the store decides what a range reaching past the end
  // gives.
  if (transfer.isBodyRequest())
    return store->getBodyData(mail.folder, mail.item, transfer.getContentType(), offset, length, *data, *got);
  return store->getAttachmentData(mail.folder, mail.item, transfer.getAttachmentName(), transfer.getAttachmentSize(),
                                  transfer.getApproximateAttachmentSize(), offset, length, *data, *got);
}

// Describes attachments only; a body or an id that is no record gives a string made from a null
// object. For mail 42 with the sizes 5000 and 5100 the text is {SyncID=42, Name="...",
// FullSize=5000, ApproximateSize=5100, Type="Mail"}, with the name in its confidential form.
JexString JexClientMailService::getObjectIdString(const JexObject& id) {
  if (!isRecord(id) || JexMailAttachmentDataTransferIdentifier(id).isBodyRequest()) return JexString(JexObject());
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  const JexNarrowString name =
      JexgetConfidentialAttachmentName(transfer.getAttachmentName()).getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  JexString text(u"");
  // %hs takes a narrow string, hence the UTF-8 conversion above and the empty text in place of a
  // null pointer. The casts make the long values match %d on platforms where long is wider than
  // int.
  text.format(u"{SyncID=%d, Name=\"%hs\", FullSize=%d, ApproximateSize=%d, Type=\"Mail\"}",
              static_cast<int>(transfer.getMailId()), name.c_str() ? name.c_str() : "",
              static_cast<int>(transfer.getAttachmentSize()), static_cast<int>(transfer.getApproximateAttachmentSize()));
  return text;
}

// Nothing is kept between provider calls, as each ResolvedMail releases its references on return.
// The answer only tells whether the id was a record.
JexResult JexClientMailService::releaseProviderResources(const JexObject& id) {
  return isRecord(id) ? JEX_S_OK : JEX_S_NOTHING_TO_DO;
}

// --- observers -----------------------------------------------------------

void JexClientMailService::receptionFinished(const JexObject& id, const JexObject& userData) {
  // Moves one received object into the mail store. An attachment is taken over as a file, so it is
  // consumed first and stored afterwards; a body is read through a stream, so it is stored first
  // and consumed at the end.
  ResolvedMail mail(*this, id);
  // Not stored yet: the object stays and is offered again at the next start.
  if (!mail.found()) return;
  JexClientMailSyncDataStore* store = mailStore();
  if (!store || !m_transfers) return;
  JexLogger* l = log();
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  if (!transfer.isBodyRequest()) {
    const JexString name = transfer.getAttachmentName();
    const JexString masked = JexgetConfidentialAttachmentName(name);
    JexObject info;
    // Only the content type is fetched here. It has to be read before the object is consumed,
    // because consumeReceivedObject hands back just the file.
    JexResult r = m_transfers->getReceivedData(id, nullptr, &info, nullptr, nullptr);
    if (JexFailed(r)) {
      if (l)
        l->error("Failed to get information for downloaded attachment '%ws', error %s", masked.c_str(),
                 resultText(r).c_str());
      // An object whose information cannot be read is dropped, so it does not come back at every
      // start.
      m_transfers->consumeReceivedObject(id, nullptr);
      return;
    }
    JexAbstractFile* file = nullptr;
    // From here on the service no longer holds the object, so a store failure below is logged but
    // cannot be retried from it. The file is passed on to setAttachmentData and not deleted here.
    r = m_transfers->consumeReceivedObject(id, &file);
    if (JexFailed(r)) {
      if (l) l->error("Failed to get downloaded attachment '%ws', error: %s", masked.c_str(), resultText(r).c_str());
      return;
    }
    r = store->setAttachmentData(mail.folder, mail.item, name, transfer.getAttachmentSize(),
                                 transfer.getApproximateAttachmentSize(), file, JexString(info), userData);
    if (JexFailed(r) && l)
      l->error("Failed to set data for downloaded attachment '%ws', error %s", masked.c_str(), resultText(r).c_str());
    return;
  }
  JexObject info;
  JexInputStream* stream = nullptr;
  long length = 0;
  JexResult r = m_transfers->getReceivedData(id, nullptr, &info, &stream, &length);
  if (JexFailed(r)) {
    if (l) l->error("Failed to get downloaded mail body, error %s", resultText(r).c_str());
  } else {
    // Only the low byte of the integer is the encoding: 0x0102 gives 2. If info is not an integer,
    // UTF16LE is assumed, the same default that getObjectInfo starts from.
    const int32_t encoding = !info.isNull() && info.getType() == JEX_TYPE_INT ? (JexInteger(info).getValue() & 0xFF)
                                                                              : JexStringEncoding::UTF16LE;
    r = store->setBody(mail.folder, mail.item, stream, encoding, length, userData);
    if (JexFailed(r) && l) l->error("Failed to set downloaded mail body, error %s", resultText(r).c_str());
    // This method owns the stream and deletes it before the object behind it is consumed.
    delete stream;
    if (JexSucceeded(r)) showHtmlWhenOffered(*store, mail.folder, mail.item);
  }
  // Reached after failures too, so a body that could not be read or stored is dropped and not
  // offered again.
  m_transfers->consumeReceivedObject(id, nullptr);
}

// Reads just the available content types, the one key put into fields. If text/html is among them
// in any letter case, the mail's content type is set to that entry with its own spelling;
// otherwise the mail stays as it is. Called only after a body was stored.
void JexClientMailService::showHtmlWhenOffered(JexClientMailSyncDataStore& store, JexSyncFolderIdentifier* folder,
                                               JexSyncItemIdentifier* item) {
  JexMail fields;
  fields.put(JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES, JexObject());
  JexMail mail;
  if (JexFailed(store.getItem(folder, item, mail, fields))) return;
  const JexObjectList types = mail.getAvailableContentTypes();
  for (uint32_t i = 0; !types.isNull() && i < types.getSize(); ++i) {
    const JexObject type = types.getAt(i);
    if (type.getType() != JEX_TYPE_STRING || !JexString(type).equalsIgnoreCase(JexString(u"text/html"))) continue;
    JexMail change;
    change.setContentType(JexString(type));
    store.updateItem(folder, item, change, nullptr, nullptr, nullptr);
  }
}

// The pointer selects the case: receptionFailed passes its error, receptionCanceled passes null.
void JexClientMailService::receptionEnded(const JexObject& id, const JexObject& userData, const JexError* error) {
  if (JexLogger* l = log())
    l->info(error ? "Client reception failed for attachment: %ws" : "Client reception cancelled for attachment: %ws",
            id.toString().c_str());
  ResolvedMail mail(*this, id);
  JexClientMailSyncDataStore* store = mailStore();
  if (!mail.found() || !store) return;
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  // An error object that is present but null in itself still counts as a failure, reported as
  // JEX_E_FAILED.
  const JexResult result = error && !error->isNull() ? error->getResult() : JEX_E_FAILED;
  if (transfer.isBodyRequest()) {
    if (error)
      store->bodyDownloadFailed(mail.folder, mail.item, userData, result);
    else
      store->bodyDownloadCancelled(mail.folder, mail.item, userData);
    return;
  }
  const JexString name = transfer.getAttachmentName();
  const long full = transfer.getAttachmentSize(), estimated = transfer.getApproximateAttachmentSize();
  if (error)
    store->attachmentDownloadFailed(mail.folder, mail.item, name, full, estimated, userData, result);
  else
    store->attachmentDownloadCancelled(mail.folder, mail.item, name, full, estimated, userData);
}

void JexClientMailService::receptionFailed(const JexObject& id, const JexObject& userData, const JexError& error) {
  receptionEnded(id, userData, &error);
}

void JexClientMailService::receptionCanceled(const JexObject& id, const JexObject& userData) {
  receptionEnded(id, userData, nullptr);
}

void JexClientMailService::transmissionFinished(const JexObject& id, const JexObject&) {
  if (!isRecord(id) || !m_transfers) return;
  const long syncId = JexMailAttachmentDataTransferIdentifier(id).getMailId();
  // Another part of this mail is still on its way.
  bool pending = false;
  // Relies on the finished upload having left the pending list by now. For a body and two
  // attachments, the first two calls find something pending and return; the third finds nothing
  // and goes on to tell the store.
  forEachOfMail(m_transfers->getPendingUploads(), syncId, [&](const JexObject&) { pending = true; });
  if (pending) return;
  ResolvedMail mail(*this, id);
  JexClientMailSyncDataStore* store = mailStore();
  if (!mail.found() || !store) return;
  store->allUploadsFinished(mail.folder, mail.item);
  JexClientContext* context = getContext();
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  // The task carries the sync id, not the item, whose reference is released when this method
  // returns. It is due after 300000 ms, which is five minutes.
  addLocalAsyncTask(JEX_TASK_MAIL_RESEND, JexInteger(static_cast<int32_t>(syncId)), kResendDelayMs, true);
}

void JexClientMailService::transmissionFailed(const JexObject& id, const JexObject&, const JexError& error) {
  ResolvedMail mail(*this, id);
  JexClientMailSyncDataStore* store = mailStore();
  if (!mail.found() || !store) return;
  // One failed part fails the whole mail. If the other uploads went on, the last to finish would
  // find nothing pending, and transmissionFinished would report the mail complete without the
  // failed part.
  cancelAllUploads(mail.item);
  const JexMailAttachmentDataTransferIdentifier transfer(id);
  // A null error still has to reach the store as a failure, so JEX_E_FAILED takes its place.
  const JexResult result = error.isNull() ? JEX_E_FAILED : error.getResult();
  if (transfer.isBodyRequest())
    store->bodyUploadFailed(mail.folder, mail.item, transfer.getContentType(), result);
  else
    store->attachmentUploadFailed(mail.folder, mail.item, transfer.getAttachmentName(), transfer.getAttachmentSize(),
                                  transfer.getApproximateAttachmentSize(), result);
}

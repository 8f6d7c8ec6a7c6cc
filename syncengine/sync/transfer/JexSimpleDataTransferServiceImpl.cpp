/*
 * Runs both ends of the transfer protocol over one transport. On the client side each request is
 * stored in m_pending under the address of its record, which is also the token given to the
 * transport; a response, a send failure or a timeout takes the entry out and turns it into
 * observer callbacks. Each pending entry holds one reference on the service, dropped when the
 * entry is settled. On the answering side a request is offered to the providers or receivers in
 * turn, and the first one that takes it decides the response.
 */
#include "JexSimpleDataTransferServiceImpl.h"

#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSerializable.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("datatransfer"); }

// These three tell an observer where a failure arose: 100 for a request that could not be served
// or got a mismatched answer, 104 for a send the transport reported as failed, 105 for a timeout.
constexpr int32_t kProviderErrorCode = 100;
constexpr int32_t kNackErrorCode = 104;
constexpr int32_t kTimeoutErrorCode = 105;
// The low byte is zero so that the transport's 8-bit reason can be or-ed in: reason 3 gives
// 0xC005FF03.
constexpr JexResult kNackCodeSpace = 0xC005FF00u;
constexpr JexResult kPacketTimedOut = 0xC0050006u;
constexpr JexResult kWrongResponse = 0xC0010024u;

// A missing key gives -1, which keeps "not sent" apart from a real offset or size of 0.
long intOf(const JexIntArrayMap& map, int32_t key) {
  return map.containsKey(key) ? map.getInt(key, -1) : -1;
}
JexBlob blobOf(const JexIntArrayMap& map, int32_t key) { return JexBlob(map.get(key)); }
JexError errorOf(const JexIntArrayMap& map) { return JexError(map.get(JEX_DT_ERROR)); }
// Unlike intOf, this hides an unknown total: a missing key and a negative value both come out as
// 0, so a peer's -1 reaches the observer as 0.
long totalOf(const JexIntArrayMap& map) {
  int32_t total = map.getInt(JEX_DT_TOTAL_SIZE, 0);
  return total < 0 ? 0 : total;
}
}  // namespace

JexSimpleDataTransferServiceImpl::JexSimpleDataTransferServiceImpl(uint16_t contentId, JexTransport* transport,
                                                                   uint8_t instance, const JexTransportAddress& peer)
    : m_contentId(contentId), m_transport(transport), m_instance(instance), m_peer(peer) {}

JexSimpleDataTransferServiceImpl::~JexSimpleDataTransferServiceImpl() = default;

// ---- requests ----

JexResult JexSimpleDataTransferServiceImpl::send(uint16_t command, JexIntArrayMap* record,
                                                 const JexIntArrayMap& message, const char* what) {
  // Takes ownership of record at once. The message may be the same object as record; that works
  // because moving the unique_ptr does not move the map it points to.
  std::unique_ptr<JexIntArrayMap> owned(record);
  // Keeps the service alive while the transport holds it as callback target. Whoever removes the
  // pending entry must call release() once.
  addRef();
  // The entry must exist before sendRequest, since the transport may report a failure from inside
  // that call and the callback looks the token up here.
  m_pending[record] = {std::move(owned), command};
  JexObjectSerializer payload(message);
  JexResult r = m_transport->sendRequest(m_instance, &m_peer, JEX_DATA_TRANSFER_TRANSPORT_CONTENT_ID, command, &payload,
                                         this, record, false, 1, false, nullptr);
  if (JexFailed(r)) {
    logger()->error("Failed to send %s request, error %s", what, getJexErrorString(r).c_str());
    // A failure the transport already reported settled the request.
    if (m_pending.erase(record) > 0) release();
  }
  return r;
}

namespace {
// Returns a raw pointer that send() takes over, so every record made here has to be passed to it.
JexIntArrayMap* newRecord(uint16_t contentId, const JexObject& id) {
  auto* record = new JexIntArrayMap();
  // The id is stored as a signed 16-bit value, so one above 32767 reads back negative as a short,
  // with the same bits.
  record->putShort(JEX_DT_CONTENT_ID, static_cast<int16_t>(contentId));
  record->put(JEX_DT_OBJECT_ID, id);
  return record;
}
}  // namespace

JexResult JexSimpleDataTransferServiceImpl::downloadInfo(const JexObject& id) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  return send(JEX_DT_DOWNLOAD_INFO_REQUEST, record, *record, "download info");
}

JexResult JexSimpleDataTransferServiceImpl::downloadChunk(const JexObject& id, long offset, long size) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  // Offsets and sizes travel as 32-bit integers, so callers must stay within 2147483647. Both also
  // remain in the record, from where they are handed back to the observers.
  record->putInt(JEX_DT_OFFSET, static_cast<int32_t>(offset));
  record->putInt(JEX_DT_SIZE, static_cast<int32_t>(size));
  return send(JEX_DT_DOWNLOAD_CHUNK_REQUEST, record, *record, "download chunk");
}

JexResult JexSimpleDataTransferServiceImpl::cancelDownload(const JexObject& id) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  return send(JEX_DT_DOWNLOAD_CANCEL_REQUEST, record, *record, "download cancel");
}

JexResult JexSimpleDataTransferServiceImpl::uploadInfo(const JexObject& id, long totalSize, const JexObject& info) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  record->putInt(JEX_DT_TOTAL_SIZE, static_cast<int32_t>(totalSize));
  record->put(JEX_DT_OBJECT_INFO, info);
  return send(JEX_DT_UPLOAD_INFO_REQUEST, record, *record, "upload info");
}

JexResult JexSimpleDataTransferServiceImpl::uploadChunk(const JexObject& id, long offset, const JexBlob& data,
                                                        long totalSize, bool last) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  record->putInt(JEX_DT_OFFSET, static_cast<int32_t>(offset));
  record->putInt(JEX_DT_TOTAL_SIZE, static_cast<int32_t>(totalSize));
  record->putBoolean(JEX_DT_LAST_CHUNK, last);
  // The message carries the bytes; the pending record only their count.
  JexIntArrayMap message = record->deepClone();
  // A null blob is replaced by an empty one, so the data key is present even in a chunk without
  // bytes.
  message.put(JEX_DT_DATA, data.isNull() ? JexBlob(nullptr, 0) : data);
  // Added after the clone on purpose: the size stays out of the message, but chunkUploaded and
  // chunkUploadFailed need it later. For 4096 bytes the record holds 4096 and no data.
  record->putInt(JEX_DT_SIZE, static_cast<int32_t>(data.getSize()));
  return send(JEX_DT_UPLOAD_CHUNK_REQUEST, record, message, "upload chunk");
}

JexResult JexSimpleDataTransferServiceImpl::cancelUpload(const JexObject& id) {
  JexIntArrayMap* record = newRecord(m_contentId, id);
  return send(JEX_DT_UPLOAD_CANCEL_REQUEST, record, *record, "upload cancel");
}

// ---- settling ----

std::unique_ptr<JexIntArrayMap> JexSimpleDataTransferServiceImpl::take(void* token, uint16_t* command) {
  // Removing the entry is what makes settling happen once: a late timeout or second response for
  // the same token finds nothing and gets null. command is left untouched in that case.
  auto found = m_pending.find(token);
  if (found == m_pending.end()) return nullptr;
  std::unique_ptr<JexIntArrayMap> record = std::move(found->second.first);
  *command = found->second.second;
  // Erased before any observer runs, so a callback that starts a new request finds m_pending in a
  // settled state.
  m_pending.erase(found);
  return record;
}

// Handles failures established on this side: send failures, timeouts and mismatched answers. A
// failure the peer itself reports goes through processResponse with the peer's own error.
void JexSimpleDataTransferServiceImpl::reportFailure(uint16_t request, const JexIntArrayMap& record,
                                                     const JexError& error) {
  JexObject id = record.get(JEX_DT_OBJECT_ID);
  // Requests without an offset or size give -1 here; only the two chunk cases pass these values
  // on.
  long offset = intOf(record, JEX_DT_OFFSET), size = intOf(record, JEX_DT_SIZE);
  // Copies: an observer may register or leave from inside its callback.
  auto downloads = m_downloadObservers;
  auto uploads = m_uploadObservers;
  // Switches on the request number, not on the answer, so the callback family follows what was
  // asked.
  switch (request) {
    case JEX_DT_DOWNLOAD_INFO_REQUEST:
      for (auto* o : downloads) o->infoDownloadFailed(id, error);
      break;
    case JEX_DT_DOWNLOAD_CHUNK_REQUEST:
      for (auto* o : downloads) o->chunkDownloadFailed(id, offset, size, error);
      break;
    case JEX_DT_DOWNLOAD_CANCEL_REQUEST:
      for (auto* o : downloads) o->downloadCancelFailed(id, error);
      break;
    case JEX_DT_UPLOAD_INFO_REQUEST:
      for (auto* o : uploads) o->infoUploadFailed(id, error);
      break;
    case JEX_DT_UPLOAD_CHUNK_REQUEST:
      for (auto* o : uploads) o->chunkUploadFailed(id, offset, size, error);
      break;
    case JEX_DT_UPLOAD_CANCEL_REQUEST:
      for (auto* o : uploads) o->uploadCancelFailed(id, error);
      break;
    default:
      break;
  }
}

JexResult JexSimpleDataTransferServiceImpl::processResponse(void* token, uint16_t command,
                                                            const JexIntArrayMap& response) {
  uint16_t request = 0;
  std::unique_ptr<JexIntArrayMap> record = take(token, &request);
  // An unknown token has no reference to drop, so this path returns without release().
  if (!record) {
    logger()->error("Corresponding request not found for a received response");
    return JEX_E_INVALID_PARAMETER;
  }
  JexResult result = JEX_S_OK;
  if (command != request + 1 && command != request + 2) {
    // Only the answers of this request's own command settle it normally.
    if (command == 0 || command > JEX_DT_UPLOAD_CANCEL_REQUEST + 2 || (command - 1) % 3 == 0)
      logger()->error("Received response with invalid command id %d", command);
    else
      logger()->error("Received response %d for request %d; settling the request as failed", command, request);
    // The observers get a failure for what they asked, whatever the answer was about. If chunk
    // request 4 is answered by 2, chunkDownloadFailed is called with the requested offset and
    // size, and the content of the answer is ignored.
    reportFailure(request, *record, JexError(kProviderErrorCode, kWrongResponse));
    result = JEX_E_INVALID_PARAMETER;
  } else {
    JexObject id = record->get(JEX_DT_OBJECT_ID);
    // The response does not repeat the offset or size, so they are taken from the request's
    // record.
    long offset = intOf(*record, JEX_DT_OFFSET), size = intOf(*record, JEX_DT_SIZE);
    // The download answers end at 9 and the upload answers start at 10 or above, so this picks the
    // flag key for the family. Only cases 5, 11 and 14 use the value.
    bool flag = response.getBoolean(command <= 9 ? JEX_DT_LAST_CHUNK : JEX_DT_COMPLETE, false);
    auto downloads = m_downloadObservers;
    auto uploads = m_uploadObservers;
    // The command is known to be request + 1 or request + 2 here, so the numbers pair up as
    // success and failure: 2 and 3 for download info, up to 17 and 18 for upload cancel.
    switch (command) {
      case 2: for (auto* o : downloads) o->infoDownloaded(id, totalOf(response), response.get(JEX_DT_OBJECT_INFO)); break;
      case 3: for (auto* o : downloads) o->infoDownloadFailed(id, errorOf(response)); break;
      case 5:
        for (auto* o : downloads) o->chunkDownloaded(id, offset, blobOf(response, JEX_DT_DATA), totalOf(response), flag);
        break;
      case 6: for (auto* o : downloads) o->chunkDownloadFailed(id, offset, size, errorOf(response)); break;
      case 8: for (auto* o : downloads) o->downloadCanceled(id); break;
      case 9: for (auto* o : downloads) o->downloadCancelFailed(id, errorOf(response)); break;
      case 11: for (auto* o : uploads) o->infoUploaded(id, flag); break;
      case 12: for (auto* o : uploads) o->infoUploadFailed(id, errorOf(response)); break;
      case 14: for (auto* o : uploads) o->chunkUploaded(id, offset, size, flag); break;
      case 15: for (auto* o : uploads) o->chunkUploadFailed(id, offset, size, errorOf(response)); break;
      case 17: for (auto* o : uploads) o->uploadCanceled(id); break;
      case 18: for (auto* o : uploads) o->uploadCancelFailed(id, errorOf(response)); break;
      default: break;
    }
  }
  record.reset();
  // Comes last because it may drop the final reference to the service; after it only the local
  // result is used.
  release();
  return result;
}

void JexSimpleDataTransferServiceImpl::sendFailed(const JexTransportAddress*, void* token, uint8_t reason) {
  uint16_t request = 0;
  std::unique_ptr<JexIntArrayMap> record = take(token, &request);
  // The request was settled earlier, and its reference went with it.
  if (!record) return;
  reportFailure(request, *record, JexError(kNackErrorCode, kNackCodeSpace | reason));
  record.reset();
  release();
}

void JexSimpleDataTransferServiceImpl::sendTimedOut(const JexTransportAddress*, void* token) {
  uint16_t request = 0;
  std::unique_ptr<JexIntArrayMap> record = take(token, &request);
  if (!record) return;
  // Shares the failure callbacks with sendFailed; observers can tell the two apart by code 105
  // against 104.
  reportFailure(request, *record, JexError(kTimeoutErrorCode, kPacketTimedOut));
  record.reset();
  release();
}

// ---- answering the peer ----

JexResult JexSimpleDataTransferServiceImpl::processRequest(const JexTransportAddress& peer, uint8_t instance,
                                                           void* token, uint16_t command,
                                                           const JexIntArrayMap& request) {
  JexObject id = request.get(JEX_DT_OBJECT_ID);
  // The replacement text serves the log lines only. A null id is still passed to the providers and
  // receivers as it is.
  JexString idText = id.isNull() ? JexString(u"null") : id.toString();
  JexIntArrayMap response;
  response.putShort(JEX_DT_CONTENT_ID, static_cast<int16_t>(m_contentId));
  // Keys the command does not use come out as -1, for instance the size of an upload chunk.
  long offset = intOf(request, JEX_DT_OFFSET), size = intOf(request, JEX_DT_SIZE);
  long total = intOf(request, JEX_DT_TOTAL_SIZE);
  bool last = request.getBoolean(JEX_DT_LAST_CHUNK, false);
  JexBlob data = blobOf(request, JEX_DT_DATA);
  JexObject info = request.get(JEX_DT_OBJECT_INFO);
  long outTotal = -1;
  JexBlob outData;
  JexObject outInfo;
  bool outLast = false, complete = false;
  // Also the result when no provider or receiver is registered, so an empty list and a list in
  // which everyone passes get the same answer.
  JexResult r = JEX_S_NOTHING_TO_DO;
  bool fromProviders = command == JEX_DT_DOWNLOAD_INFO_REQUEST || command == JEX_DT_DOWNLOAD_CHUNK_REQUEST ||
                       command == JEX_DT_DOWNLOAD_CANCEL_REQUEST;
  // Copies, so that a handler may register or leave while it is being called.
  auto providers = m_providers;
  auto receivers = m_receivers;
  switch (command) {
    case JEX_DT_DOWNLOAD_INFO_REQUEST:
      logger()->debug("Processing download info for object '%lls'", idText.c_str());
      // The walk ends at the first result other than JEX_S_NOTHING_TO_DO, and a failure counts as
      // such: later providers are not tried after an error. The other loops below follow the same
      // rule.
      for (auto* p : providers) if ((r = p->getObjectInfo(id, &outTotal, &outInfo)) != JEX_S_NOTHING_TO_DO) break;
      break;
    case JEX_DT_DOWNLOAD_CHUNK_REQUEST:
      logger()->debug("Processing download chunk for object '%lls', offset %d, size %d", idText.c_str(),
                      static_cast<int>(offset), static_cast<int>(size));
      for (auto* p : providers)
        if ((r = p->getObjectData(id, offset, size, &outData, &outTotal, &outLast)) != JEX_S_NOTHING_TO_DO) break;
      break;
    case JEX_DT_DOWNLOAD_CANCEL_REQUEST:
      logger()->debug("Processing download cancel for object '%lls'", idText.c_str());
      // A cancel stops at the first taker too, so a provider that does not hold the object should
      // return JEX_S_NOTHING_TO_DO to let the next one release it.
      for (auto* p : providers) if ((r = p->releaseProviderResources(id)) != JEX_S_NOTHING_TO_DO) break;
      break;
    case JEX_DT_UPLOAD_INFO_REQUEST:
      logger()->debug("Processing upload info for object '%lls', total size %d", idText.c_str(), static_cast<int>(total));
      for (auto* p : receivers) if ((r = p->setObjectInfo(id, total, info, &complete)) != JEX_S_NOTHING_TO_DO) break;
      break;
    case JEX_DT_UPLOAD_CHUNK_REQUEST:
      logger()->debug("Processing upload chunk for object '%lls', offset %d, size %d, total size %d, last chunk %d",
                      idText.c_str(), static_cast<int>(offset), static_cast<int>(data.getSize()),
                      static_cast<int>(total), last);
      for (auto* p : receivers)
        if ((r = p->setObjectData(id, offset, data, total, last, &complete)) != JEX_S_NOTHING_TO_DO) break;
      break;
    case JEX_DT_UPLOAD_CANCEL_REQUEST:
      logger()->debug("Processing upload cancel for object '%lls'", idText.c_str());
      for (auto* p : receivers) if ((r = p->releaseReceiverResources(id)) != JEX_S_NOTHING_TO_DO) break;
      break;
    default:
      logger()->error("Received request with invalid command id %d", command);
      // Leaves without sending a response; the caller only gets the error result.
      return JEX_E_INVALID_PARAMETER;
  }
  // Assumes success, and the two error branches move it on by one: chunk request 4 is answered by
  // 5, or by 6 on failure.
  uint16_t answer = command + 1;
  if (r == JEX_S_NOTHING_TO_DO) {
    // Tested ahead of JexFailed so that an object nobody took gets its own error text.
    logger()->error(fromProviders ? "No provider available for object '%lls'" : "No receiver available for object '%lls'",
                    idText.c_str());
    response.put(JEX_DT_ERROR, JexError(kProviderErrorCode, JEX_S_NOTHING_TO_DO,
                                        JexString(fromProviders ? u"Data provider not available"
                                                                : u"Data receiver not available")));
    answer = command + 2;
  } else if (JexFailed(r)) {
    logger()->error("Failed to serve request %d for object '%lls', error: %s", command, idText.c_str(),
                    getJexErrorString(r).c_str());
    // The handler's result code is passed on unchanged inside the error, so the peer's observers
    // see the original cause.
    response.put(JEX_DT_ERROR, JexError(kProviderErrorCode, r));
    answer = command + 2;
  } else if (command == JEX_DT_DOWNLOAD_INFO_REQUEST) {
    response.putInt(JEX_DT_TOTAL_SIZE, static_cast<int32_t>(outTotal));
    response.put(JEX_DT_OBJECT_INFO, outInfo);
  } else if (command == JEX_DT_DOWNLOAD_CHUNK_REQUEST) {
    response.putInt(JEX_DT_TOTAL_SIZE, static_cast<int32_t>(outTotal));
    response.put(JEX_DT_DATA, outData);
    response.putBoolean(JEX_DT_LAST_CHUNK, outLast);
  } else if (command == JEX_DT_UPLOAD_INFO_REQUEST || command == JEX_DT_UPLOAD_CHUNK_REQUEST) {
    // Stays false unless the receiver set it. Cancel requests match none of these branches, and
    // their success response carries the content id alone.
    response.putBoolean(JEX_DT_COMPLETE, complete);
  }
  JexObjectSerializer payload(response);
  // The token given with the request goes back to the transport, together with the instance and
  // peer it came from, to tie the answer to that request.
  return m_transport->sendResponse(instance, &peer, JEX_DATA_TRANSFER_TRANSPORT_CONTENT_ID, answer, &payload, token,
                                   false, 1, false, nullptr);
}

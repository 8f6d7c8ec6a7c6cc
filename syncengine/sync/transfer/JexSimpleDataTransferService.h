/*
 * Sets out the keys and command numbers both peers share, and the abstract interfaces on either
 * side of them. A caller starts one step through the service and learns its outcome through the
 * matching observer family. Requests coming from the peer go to registered providers for downloads
 * and to receivers for uploads, and what those return becomes the response. One call moves one
 * info record or one chunk, so stepping through an object's offsets is left to the caller.
 */
#pragma once
// The simple data-transfer protocol on transport content id 254: one
// object's info and chunks moved as request/response pairs with the relay
// peer. JexSimpleDataTransferService is the client side; observers hear
// every outcome; data receivers and providers answer the peer's requests
// (0x00010001 "Nothing to do" passes the object on to the next one).

#include <cstdint>

#include "JexBlob.h"
#include "JexError.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

constexpr uint16_t JEX_DATA_TRANSFER_TRANSPORT_CONTENT_ID = 254;

// Message keys.
enum JexDataTransferKey : int32_t {
  JEX_DT_CONTENT_ID = 1,
  JEX_DT_OBJECT_ID = 2,
  JEX_DT_OBJECT_INFO = 3,
  JEX_DT_ERROR = 4,
  JEX_DT_TOTAL_SIZE = 5,
  JEX_DT_OFFSET = 6,
  // Travels only with a download chunk request. For an upload chunk the count stays in the
  // sender's pending record, and the receiving side goes by the length of the blob.
  JEX_DT_SIZE = 7,
  // Set by the side that supplies the bytes, whereas JEX_DT_COMPLETE is the verdict of the side
  // that takes them in.
  JEX_DT_LAST_CHUNK = 8,
  JEX_DT_DATA = 9,
  JEX_DT_COMPLETE = 10,
};

// Commands: a response is its request + 1, a failure its request + 2.
enum JexDataTransferCommand : uint16_t {
  // The step of three leaves room for both answers: 4 is answered by 5 or 6. A new request must
  // keep that step, because the service also checks numbers by their remainder modulo 3.
  JEX_DT_DOWNLOAD_INFO_REQUEST = 1,
  JEX_DT_DOWNLOAD_CHUNK_REQUEST = 4,
  JEX_DT_DOWNLOAD_CANCEL_REQUEST = 7,
  JEX_DT_UPLOAD_INFO_REQUEST = 10,
  JEX_DT_UPLOAD_CHUNK_REQUEST = 13,
  JEX_DT_UPLOAD_CANCEL_REQUEST = 16,
};

// The id, offset and size in these callbacks come from the request kept on this side, not from the
// peer's answer.
class JexDataTransferDownloadObserver {
 public:
  virtual ~JexDataTransferDownloadObserver() {}
  virtual void infoDownloaded(const JexObject& id, long totalSize, const JexObject& info) = 0;
  virtual void infoDownloadFailed(const JexObject& id, const JexError& error) = 0;
  virtual void chunkDownloaded(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last) = 0;
  virtual void chunkDownloadFailed(const JexObject& id, long offset, long size, const JexError& error) = 0;
  virtual void downloadCanceled(const JexObject& id) = 0;
  virtual void downloadCancelFailed(const JexObject& id, const JexError& error) = 0;
};

class JexDataTransferUploadObserver {
 public:
  virtual ~JexDataTransferUploadObserver() {}
  virtual void infoUploaded(const JexObject& id, bool complete) = 0;
  virtual void infoUploadFailed(const JexObject& id, const JexError& error) = 0;
  virtual void chunkUploaded(const JexObject& id, long offset, long size, bool complete) = 0;
  virtual void chunkUploadFailed(const JexObject& id, long offset, long size, const JexError& error) = 0;
  virtual void uploadCanceled(const JexObject& id) = 0;
  virtual void uploadCancelFailed(const JexObject& id, const JexError& error) = 0;
};

class JexDataTransferDataReceiver {
 public:
  virtual ~JexDataTransferDataReceiver() {}
  // totalSize is -1 when the request carries none. What is left in complete travels back and
  // reaches the uploader's infoUploaded.
  virtual JexResult setObjectInfo(const JexObject& id, long totalSize, const JexObject& info, bool* complete) = 0;
  virtual JexResult setObjectData(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last,
                                  bool* complete) = 0;
  virtual JexResult releaseReceiverResources(const JexObject& id) = 0;
};

class JexDataTransferDataProvider {
 public:
  virtual ~JexDataTransferDataProvider() {}
  // A total left unset goes out as -1, and the downloading side then reports it as 0.
  virtual JexResult getObjectInfo(const JexObject& id, long* totalSize, JexObject* info) = 0;
  virtual JexResult getObjectData(const JexObject& id, long offset, long size, JexBlob* data, long* totalSize,
                                  bool* last) = 0;
  virtual JexString getObjectIdString(const JexObject& id) = 0;
  virtual JexResult releaseProviderResources(const JexObject& id) = 0;
};

class JexSimpleDataTransferService {
 public:
  virtual ~JexSimpleDataTransferService() {}
  // Each answers the transport's result for the send: on success exactly
  // one callback of the family follows on every observer.
  virtual JexResult downloadInfo(const JexObject& id) = 0;
  virtual JexResult downloadChunk(const JexObject& id, long offset, long size) = 0;
  virtual JexResult cancelDownload(const JexObject& id) = 0;
  virtual JexResult uploadInfo(const JexObject& id, long totalSize, const JexObject& info) = 0;
  virtual JexResult uploadChunk(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last) = 0;
  virtual JexResult cancelUpload(const JexObject& id) = 0;
  // Observers are kept as plain pointers, so one must outlive its registration. A round of
  // callbacks runs over a copy of the list, so an observer removed during a round can still be
  // called in it.
  virtual JexResult addDownloadObserver(JexDataTransferDownloadObserver* observer) = 0;
  virtual JexResult removeDownloadObserver(JexDataTransferDownloadObserver* observer) = 0;
  virtual JexResult addUploadObserver(JexDataTransferUploadObserver* observer) = 0;
  virtual JexResult removeUploadObserver(JexDataTransferUploadObserver* observer) = 0;
  virtual JexResult addDataReceiver(JexDataTransferDataReceiver* receiver) = 0;
  virtual JexResult removeDataReceiver(JexDataTransferDataReceiver* receiver) = 0;
  virtual JexResult addDataProvider(JexDataTransferDataProvider* provider) = 0;
  virtual JexResult removeDataProvider(JexDataTransferDataProvider* provider) = 0;
};

#pragma once
// Whole objects moved between the handset and the relay peer in chunks,
// without further help from the caller: downloads (the handset asks),
// receptions (the peer pushes) and uploads (the handset sends what its data
// providers give). Transfers survive restarts through their record files.
// Reception observers hear of downloads and receptions, transmission
// observers of uploads.

#include "JexError.h"
#include "JexObject.h"
#include "JexObjectList.h"
#include "JexResult.h"

class JexAbstractFile;
class JexDataTransferDataProvider;
class JexInputStream;

class JexDataTransferReceptionObserver {
 public:
  virtual ~JexDataTransferReceptionObserver() {}
  // Setting cancel refuses the transfer; later observers do not hear of it.
  virtual void receptionStarted(const JexObject& id, const JexObject& localInfo, long totalSize, bool* cancel) = 0;
  virtual void receptionProgressed(const JexObject& id, const JexObject& localInfo, long received, long total) = 0;
  virtual void receptionCanceled(const JexObject& id, const JexObject& localInfo) = 0;
  virtual void receptionFinished(const JexObject& id, const JexObject& localInfo) = 0;
  virtual void receptionFailed(const JexObject& id, const JexObject& localInfo, const JexError& error) = 0;
  virtual void receptionStalled(const JexObject& id, const JexObject& localInfo, JexResult reason) = 0;
};

class JexDataTransferTransmissionObserver {
 public:
  virtual ~JexDataTransferTransmissionObserver() {}
  virtual void transmissionStarted(const JexObject& id, const JexObject& localInfo, long totalSize) = 0;
  virtual void transmissionProgressed(const JexObject& id, const JexObject& localInfo, long delivered, long total) = 0;
  virtual void transmissionCanceled(const JexObject& id, const JexObject& localInfo) = 0;
  virtual void transmissionFinished(const JexObject& id, const JexObject& localInfo) = 0;
  virtual void transmissionFailed(const JexObject& id, const JexObject& localInfo, const JexError& error) = 0;
  virtual void transmissionStalled(const JexObject& id, const JexObject& localInfo, JexResult reason) = 0;
};

class JexAutomatedDataTransferService {
 public:
  virtual ~JexAutomatedDataTransferService() {}
  virtual JexResult activate() = 0;
  virtual JexResult startDownload(const JexObject& id, const JexObject& localInfo) = 0;
  virtual JexResult pauseDownload(const JexObject& id) = 0;
  virtual JexResult resumeDownload(const JexObject& id) = 0;
  virtual JexResult cancelDownload(const JexObject& id) = 0;
  virtual JexResult getDownloadStatus(const JexObject& id, bool* paused, long* received, long* total) = 0;
  virtual JexObjectList getPendingDownloads() = 0;
  virtual JexResult cancelAllDownloads() = 0;
  virtual bool hasPendingDownloads() const = 0;
  virtual JexResult startUpload(const JexObject& id, const JexObject& localInfo) = 0;
  virtual JexResult pauseUpload(const JexObject& id) = 0;
  virtual JexResult resumeUpload(const JexObject& id) = 0;
  virtual JexResult cancelUpload(const JexObject& id) = 0;
  virtual JexResult cancelAllUploads() = 0;
  virtual JexResult getUploadStatus(const JexObject& id, bool* paused, long* delivered, long* total) = 0;
  virtual JexObjectList getPendingUploads() = 0;
  virtual bool hasPendingUploads() const = 0;
  virtual JexObjectList getReceivedObjects() = 0;
  virtual JexResult getReceivedData(const JexObject& id, JexObject* localInfo, JexObject* metadata,
                                    JexInputStream** data, long* size) = 0;
  // With a file pointer the caller gets the data file, which is kept.
  virtual JexResult consumeReceivedObject(const JexObject& id, JexAbstractFile** file) = 0;
  virtual bool addReceptionObserver(JexDataTransferReceptionObserver* observer) = 0;
  virtual bool removeReceptionObserver(JexDataTransferReceptionObserver* observer) = 0;
  virtual bool addTransmissionObserver(JexDataTransferTransmissionObserver* observer) = 0;
  virtual bool removeTransmissionObserver(JexDataTransferTransmissionObserver* observer) = 0;
  virtual bool addDataProvider(JexDataTransferDataProvider* provider) = 0;
  virtual bool removeDataProvider(JexDataTransferDataProvider* provider) = 0;
};

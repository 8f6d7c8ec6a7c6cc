#pragma once
// The automated data-transfer service of one data-transfer content id. It
// keeps one ActiveTransfer per download, reception or upload: a record
// stored through a blob builder in its record file (type, restart number,
// paused and cancelled in the builder's custom info; the identifier, local
// info and metadata as sections of serialised objects; the object's bytes
// in a "data" section kept in the data file, or, for an upload, only the
// acknowledged offsets), plus the chunk requests in flight. Requests go
// through the simple data-transfer service within a window of chunks;
// every answer runs the transfer's next request round, errors are
// classified into retry, stall or permanent failure. Consecutive retries
// without progress are bounded, and after the first one they wait for the
// retry timer (or the next event that re-drives the transfers).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "JexAutomatedDataTransferService.h"
#include "JexSimpleDataTransferService.h"
#include "JexTimer.h"

#include "JexBlobBuilder.h"
#include "JexDateTime.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexAbstractFile;
class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexInputStream;

class JexAutomatedDataTransferServiceProvider;

class JexAutomatedDataTransferServiceImpl : public JexAutomatedDataTransferService,
                                            public JexDataTransferDownloadObserver,
                                            public JexDataTransferUploadObserver,
                                            public JexDataTransferDataReceiver,
                                            public JexDataTransferDataProvider,
                                            public JexTimerListener {
 public:
  class ActiveTransfer {
   public:
    enum TransferType : uint32_t { None = 0, Download = 1, Upload = 2, Reception = 3 };

    explicit ActiveTransfer(const char16_t* recordFile);
    // Over a blob builder made by the caller (owned from here on).
    explicit ActiveTransfer(JexBlobBuilder* builder);
    virtual ~ActiveTransfer();

    // A new record; dataFile names the data file of a download or reception.
    JexResult initialize(unsigned short contentId, TransferType type, const JexObject& id, const JexObject& localInfo,
                         const char16_t* dataFile, int retryNumber);
    // Reads an existing record.
    JexResult initialize();
    JexResult setMetadata(const JexObject& metadata);
    JexResult setTotalSize(long size);
    JexResult setPaused(bool paused);
    JexResult setCanceled(bool canceled);
    bool hasMetadata();
    bool hasAnyDataBeenTransfered();
    bool isComplete();
    uint32_t getActualBytes();

    // Chunks: the next missing range of at most maxLength bytes, entered as
    // pending; last tells whether nothing would be missing after it.
    bool getNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length, bool* last);
    JexResult chunkReceived(uint32_t offset, const JexBlob& data, long totalSize);
    JexResult chunkDelivered(uint32_t offset, uint32_t length);
    void cancelPendingChunk(uint32_t offset, uint32_t length);
    size_t pendingChunkCount() const { return m_pendingChunks.size(); }
    bool hasRequestsInFlight() const { return m_infoRequestInFlight || !m_pendingChunks.empty(); }
    JexResult getStatus(long* present, long* total);
    // A new stream over the data section, or null.
    JexInputStream* getDataStream();
    JexAbstractFile* getDataFile();
    JexDateTime getLastModifiedDate();
    void markForDeletion(bool alsoDataFile);

    unsigned short getContentId() const { return m_contentId; }
    TransferType getType() const { return m_type; }
    int getRetryCount() const { return m_retryCount; }
    bool isPaused() const { return m_paused; }
    bool isCanceled() const { return m_canceled; }
    const JexObject& getId() const { return m_id; }
    const JexObject& getLocalInfo() const { return m_localInfo; }
    const JexObject& getMetadata() const { return m_metadata; }

    // In-flight state of the running service; never stored.
    bool m_infoRequestInFlight = false;
    bool m_chunkRequestInFlight = false;
    bool m_stalled = false;
    bool m_cancelRequested = false;
    uint32_t m_consecutiveRetries = 0;

   private:
    struct PendingChunk {
      uint32_t offset;
      uint32_t length;
    };
    bool findNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length);
    uint32_t flagsWord() const;
    JexResult writeFlags();
    JexResult addObjectSection(const char* name, const JexObject& value);
    JexResult readObjectSection(const char* name, JexObject* value, bool required);

    std::unique_ptr<JexBlobBuilder> m_builder;
    unsigned short m_contentId = 0;
    TransferType m_type = None;
    int m_retryCount = 0;
    bool m_paused = false;
    bool m_canceled = false;
    JexObject m_id;
    JexObject m_localInfo;
    JexObject m_metadata;
    std::vector<PendingChunk> m_pendingChunks;  // by offset
  };

  static constexpr long kChunkSize = 32768;
  static constexpr long kWindow = 4;
  static constexpr uint32_t kMaxConsecutiveRetries = 10;

  JexAutomatedDataTransferServiceImpl(JexAutomatedDataTransferServiceProvider* provider, uint16_t contentId,
                                      JexSimpleDataTransferService* simple, long chunkSize, long window);
  ~JexAutomatedDataTransferServiceImpl() override;
  JexAutomatedDataTransferServiceImpl(const JexAutomatedDataTransferServiceImpl&) = delete;
  JexAutomatedDataTransferServiceImpl& operator=(const JexAutomatedDataTransferServiceImpl&) = delete;

  JexResult initialize(JexAutomatedDataTransferServiceTemporaryFileCreator* creator);
  void setEndpointAvailable(bool available);
  void setConnectionAvailable(bool available);
  // Receptions larger than this, or than the free storage, are refused.
  void setMaxReceptionSize(uint32_t bytes) { m_maxReceptionSize = bytes; }
  // Deferred retries wait for this timer; without one, for the next event.
  void setRetryTimer(JexTimer* timer);

  // JexAutomatedDataTransferService
  JexResult activate() override;
  JexResult startDownload(const JexObject& id, const JexObject& localInfo) override;
  JexResult pauseDownload(const JexObject& id) override { return pause(m_downloads, id); }
  JexResult resumeDownload(const JexObject& id) override;
  JexResult cancelDownload(const JexObject& id) override;
  JexResult getDownloadStatus(const JexObject& id, bool* paused, long* received, long* total) override {
    return status(m_downloads, id, paused, received, total);
  }
  JexObjectList getPendingDownloads() override { return idsOf(m_downloads, ActiveTransfer::Download, false); }
  JexResult cancelAllDownloads() override;
  bool hasPendingDownloads() const override { return !m_downloads.empty(); }
  JexResult startUpload(const JexObject& id, const JexObject& localInfo) override {
    return startUpload(id, localInfo, 0);
  }
  JexResult startUpload(const JexObject& id, const JexObject& localInfo, int retryNumber);
  JexResult pauseUpload(const JexObject& id) override { return pause(m_uploads, id); }
  JexResult resumeUpload(const JexObject& id) override;
  JexResult cancelUpload(const JexObject& id) override;
  JexResult cancelAllUploads() override;
  JexResult getUploadStatus(const JexObject& id, bool* paused, long* delivered, long* total) override {
    return status(m_uploads, id, paused, delivered, total);
  }
  JexObjectList getPendingUploads() override { return idsOf(m_uploads, ActiveTransfer::Upload, false); }
  bool hasPendingUploads() const override { return !m_uploads.empty(); }
  JexObjectList getReceivedObjects() override { return idsOf(m_downloads, ActiveTransfer::None, true); }
  JexResult getReceivedData(const JexObject& id, JexObject* localInfo, JexObject* metadata, JexInputStream** data,
                            long* size) override;
  JexResult consumeReceivedObject(const JexObject& id, JexAbstractFile** file) override;
  bool addReceptionObserver(JexDataTransferReceptionObserver* o) override { return addOnce(m_receptionObservers, o); }
  bool removeReceptionObserver(JexDataTransferReceptionObserver* o) override { return drop(m_receptionObservers, o); }
  bool addTransmissionObserver(JexDataTransferTransmissionObserver* o) override {
    return addOnce(m_transmissionObservers, o);
  }
  bool removeTransmissionObserver(JexDataTransferTransmissionObserver* o) override {
    return drop(m_transmissionObservers, o);
  }
  bool addDataProvider(JexDataTransferDataProvider* p) override { return addOnce(m_dataProviders, p); }
  bool removeDataProvider(JexDataTransferDataProvider* p) override { return drop(m_dataProviders, p); }

  // JexDataTransferDownloadObserver
  void infoDownloaded(const JexObject& id, long totalSize, const JexObject& info) override;
  void infoDownloadFailed(const JexObject& id, const JexError& error) override;
  void chunkDownloaded(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last) override;
  void chunkDownloadFailed(const JexObject& id, long offset, long size, const JexError& error) override;
  void downloadCanceled(const JexObject& id) override;
  void downloadCancelFailed(const JexObject& id, const JexError& error) override;
  // JexDataTransferUploadObserver
  void infoUploaded(const JexObject& id, bool complete) override;
  void infoUploadFailed(const JexObject& id, const JexError& error) override;
  void chunkUploaded(const JexObject& id, long offset, long size, bool complete) override;
  void chunkUploadFailed(const JexObject& id, long offset, long size, const JexError& error) override;
  void uploadCanceled(const JexObject& id) override;
  void uploadCancelFailed(const JexObject& id, const JexError& error) override;
  // JexDataTransferDataReceiver
  JexResult setObjectInfo(const JexObject& id, long totalSize, const JexObject& info, bool* complete) override;
  JexResult setObjectData(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last,
                          bool* complete) override;
  JexResult releaseReceiverResources(const JexObject& id) override;
  // JexDataTransferDataProvider
  JexResult getObjectInfo(const JexObject& id, long* totalSize, JexObject* info) override;
  JexResult getObjectData(const JexObject& id, long offset, long size, JexBlob* data, long* totalSize,
                          bool* last) override;
  JexString getObjectIdString(const JexObject& id) override;
  JexResult releaseProviderResources(const JexObject& id) override;
  // JexTimerListener: a deferred retry is due.
  void onTimer(void* cookie) override;

  long getChunkSize() const { return m_chunkSize; }
  long getWindow() const { return m_maxPendingChunks; }

  // The records of the content id in the creator's directory, read back;
  // downloads and receptions in one list, uploads in the other. Other
  // files, records of other services and unreadable ones are left alone.
  static void loadTransfers(JexAutomatedDataTransferServiceTemporaryFileCreator* creator, unsigned short contentId,
                            std::vector<std::unique_ptr<ActiveTransfer>>& downloads,
                            std::vector<std::unique_ptr<ActiveTransfer>>& uploads);

 protected:
  // Clocks: a tick count in milliseconds, and the time since 1970.
  virtual uint32_t ticks() const;
  virtual int64_t nowMillis() const;
  // Free bytes where the transfer files are kept.
  virtual int64_t availableStorage() const;

 private:
  // Transfers by identifier value, in insertion order.
  struct Entry {
    JexObject id;
    std::unique_ptr<ActiveTransfer> transfer;
  };
  using Table = std::vector<Entry>;

  static ActiveTransfer* find(Table& table, const JexObject& id);
  static std::unique_ptr<ActiveTransfer> take(Table& table, const JexObject& id);
  static JexObjectList idsOf(const Table& table, ActiveTransfer::TransferType type, bool completeOnly);
  template <class T>
  static bool addOnce(std::vector<T*>& list, T* item) {
    for (T* present : list)
      if (present == item) return true;
    list.push_back(item);
    return true;
  }
  template <class T>
  static bool drop(std::vector<T*>& list, T* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it != item) continue;
      list.erase(it);
      return true;
    }
    return false;
  }
  JexResult pause(Table& table, const JexObject& id);
  JexResult status(Table& table, const JexObject& id, bool* paused, long* done, long* total);
  JexResult cancel(Table& table, const JexObject& id, bool download);

  JexResult makeDownloadRequests(const JexObject& id);
  JexResult makeUploadRequests(const JexObject& id);
  JexResult endOfRound(ActiveTransfer* t, const JexObject& id, JexResult last, bool download);
  void followUp(const JexObject& id, bool download);
  void startPendingTransfersIfNecessary(bool clearStalls);
  bool anyRequestsInFlight();
  size_t pendingChunks(const Table& table) const;
  void decreaseNumberOfPendingChunks();
  void resetNumberOfPendingChunksIfNecessary();
  // 1 when the transfer's next requests should be made now.
  int processDownloadError(const JexObject& id, const JexError& error);
  int processUploadError(const JexObject& id, const JexError& error);
  int classify(const JexObject& id, const JexError& error, bool download);
  void failPermanently(const JexObject& id, const JexError& error, bool download);
  void finishUpload(const JexObject& id);
  void endTransfer(Table& table, const JexObject& id, bool alsoDataFile);
  ActiveTransfer* takeInReception(const JexObject& id, long totalSize, JexResult* result);
  bool receptionFits(long totalSize) const;
  void pruneOldReceptionsIfNecessary();

  // Events, each observer with its own copies of id and local info.
  bool notifyReceptionStarted(const JexObject& id, const JexObject& localInfo, long total);
  template <class F>
  void eachReceptionObserver(F call) {
    auto observers = m_receptionObservers;
    for (auto* o : observers) call(o);
  }
  template <class F>
  void eachTransmissionObserver(F call) {
    auto observers = m_transmissionObservers;
    for (auto* o : observers) call(o);
  }

  JexAutomatedDataTransferServiceProvider* m_provider;
  uint16_t m_contentId;
  JexSimpleDataTransferService* m_simpleService;
  long m_chunkSize;
  long m_maxPendingChunks;
  long m_configuredMaxPendingChunks;
  uint32_t m_lastWindowLowering = 0;
  JexAutomatedDataTransferServiceTemporaryFileCreator* m_temporaryFileCreator = nullptr;
  bool m_endpointAvailable = false;
  bool m_connectionAvailable = false;
  uint32_t m_lastPrune = 0;
  Table m_downloads;
  Table m_uploads;
  std::vector<JexDataTransferReceptionObserver*> m_receptionObservers;
  std::vector<JexDataTransferTransmissionObserver*> m_transmissionObservers;
  std::vector<JexDataTransferDataProvider*> m_dataProviders;
  uint32_t m_maxReceptionSize = 64u * 1024 * 1024;
  JexTimer* m_retryTimer = nullptr;
  bool m_retryArmed = false;
  bool m_registered = false;
};

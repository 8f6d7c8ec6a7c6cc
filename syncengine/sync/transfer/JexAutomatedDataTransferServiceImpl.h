#pragma once
// The automated data-transfer service's transfers as they live on disk: an
// ActiveTransfer is one download, upload or reception, stored through a
// blob builder in its record file (type, restart number, paused and
// cancelled in the builder's custom info; the identifier, local info and
// metadata as sections of serialised objects; the object's bytes in a
// "data" section kept in the data file, or, for an upload, only the
// acknowledged offsets). loadTransfers rebuilds a service's transfers from
// the record files of its directory at start.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexBlobBuilder.h"
#include "JexDateTime.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexAbstractFile;
class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexInputStream;

class JexAutomatedDataTransferServiceImpl {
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

   private:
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
  };

  // The records of the content id in the creator's directory, read back;
  // downloads and receptions in one list, uploads in the other. Other
  // files, records of other services and unreadable ones are left alone.
  static void loadTransfers(JexAutomatedDataTransferServiceTemporaryFileCreator* creator, unsigned short contentId,
                            std::vector<std::unique_ptr<ActiveTransfer>>& downloads,
                            std::vector<std::unique_ptr<ActiveTransfer>>& uploads);
};

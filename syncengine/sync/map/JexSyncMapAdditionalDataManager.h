#pragma once
// The small persistent state of a sync map beside its entries: the sync-id
// allocator (handed out in reserved blocks of 8, so a restart skips at most
// 7 ids and never repeats one), the most recently deleted or pruned sync
// ids (most recent first; an id is reported as dropped when it falls off
// the end), and the data-store change count agreed with the server.
// Every change rewrites the whole file through the temporary file, which is
// flushed and read back before it replaces the data file. A data file that
// cannot be read, with no valid temporary file, is moved aside (name +
// ".bad") and the state starts afresh with isFullRefreshRequired() set.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexResult.h"

class JexAbstractFile;

class JexSyncMapAdditionalDataManager {
 public:
  static constexpr uint8_t kVersion = 2;

  JexSyncMapAdditionalDataManager(const char16_t* dataName, const char16_t* tempName, unsigned long firstSyncId,
                                  unsigned long lastSyncId, unsigned long deletedCapacity, bool fileFlag);
  // The same over file objects made by the caller (owned from here on).
  JexSyncMapAdditionalDataManager(JexAbstractFile* data, JexAbstractFile* temp, unsigned long firstSyncId,
                                  unsigned long lastSyncId, unsigned long deletedCapacity, bool fileFlag);
  ~JexSyncMapAdditionalDataManager();

  JexResult initialize();
  JexResult getNextSyncId(long* out);
  JexResult itemDeleted(long syncId, long* dropped);
  JexResult setCurDataStoreChangeCount(unsigned long count);
  JexResult updateDataStoreChangeCount();
  JexResult clearData(bool recreate);
  bool isFileVersionSupported(unsigned char version) const { return version == 1 || version == 2; }
  JexResult persistData();

  uint32_t getDataStoreChangeCount() const { return m_changeCount; }
  uint32_t getDeletedCount() const { return m_count; }
  uint32_t getDeletedAt(uint32_t i) const { return m_deleted[i]; }
  bool isFullRefreshRequired() const { return m_fullRefreshRequired; }

 private:
  std::vector<uint8_t> serialize() const;
  JexResult parse(const std::vector<uint8_t>& bytes, bool apply, uint8_t* version);
  JexResult readFile(JexAbstractFile* file, std::vector<uint8_t>& bytes);
  JexResult load();
  JexResult startAfresh();

  std::unique_ptr<JexAbstractFile> m_data;
  std::unique_ptr<JexAbstractFile> m_temp;
  uint32_t m_first;
  uint32_t m_last;
  uint32_t m_next;
  uint32_t m_reserved;
  uint32_t m_capacity;
  uint32_t m_count = 0;
  std::vector<uint32_t> m_deleted;
  uint32_t m_changeCount = 0;
  uint32_t m_transactionReservation = 0;
  int32_t m_accessBit;
  bool m_fullRefreshRequired = false;
};

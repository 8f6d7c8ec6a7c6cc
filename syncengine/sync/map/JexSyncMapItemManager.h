#pragma once
// Stores the entries of one sync map in the map file "<prefix>map.bin" and
// finds them again by sync id or native id. Incremental mode: the file
// stays open, a change writes one record and the header through the
// journal and updates the two id indexes. Full rewrite mode (small maps,
// when the owner allows it): the whole map lives in the LRU cache, there
// are no index files and every change rewrites the file through
// "<prefix>maptmp.bin". Compaction copies the used records into
// "<prefix>map2.bin" once free records pass the waste threshold; start-up
// completes or discards whatever a stop left behind. A group (beginGroup to
// endGroup) keeps the changes of many items in one journal commit: the map
// file and the index files see them at its end; a small map that outgrows
// full rewrite mode inside a group stays whole in memory and goes
// incremental once the group landed.
//
// Map file: a 13-byte header (version 2, record count, file size, wasted
// bytes) and records back to back: size (27..10240), status (0 free, 1
// used), sync id, data type, local and remote change count, state flags,
// parent sync id, native id length L, change key length K (at least 1), the
// two byte strings and slack; a new record leaves room for a 32-byte key.
// All integers big-endian.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexGenericIdHashIndex.h"
#include "JexIterator.h"
#include "JexResult.h"
#include "JexSyncMapItemCache.h"

class JexAbstractFile;
class JexBinaryFileJournalizer;
class JexSyncMapAdditionalDataManager;
class JexSyncServiceInfo;
class JexSyncMapItem;
class JexWriter;

// Makes the file object for a path; tests hand in files that stop or fail.
using JexSyncMapFileFactory = std::function<JexAbstractFile*(const char16_t*)>;

class JexSyncMapItemManager : public JexItemDataComparator {
 public:
  static constexpr uint8_t kVersion = 2;
  static constexpr uint32_t kHeaderSize = 13;

  JexSyncMapItemManager(const char16_t* prefix, JexBinaryFileJournalizer* journal, unsigned long journalFileId,
                        JexSyncMapAdditionalDataManager* additionalData, JexSyncServiceInfo* serviceInfo,
                        unsigned long wasteThreshold, unsigned long lruCapacity, bool fullRewriteAllowed,
                        bool fileFlag, const JexSyncMapFileFactory& files = {});
  ~JexSyncMapItemManager() override;

  JexResult initialize();
  // Every output optional; *item gets a reference; *nativeId is the id the
  // record was indexed under, without one.
  JexResult getItem(long syncId, JexSyncMapItem** item, unsigned long* position, JexSyncItemIdentifier** nativeId,
                    unsigned long* size);
  JexResult getItem(JexSyncItemIdentifier* id, JexSyncMapItem** item, unsigned long* position,
                    JexSyncItemIdentifier** nativeId, unsigned long* size);
  JexResult getItemData(JexSyncMapItem* item, JexSyncItemIdentifier** nativeId, unsigned long* size,
                        unsigned long* position);
  JexResult itemAdded(JexSyncMapItem* item);
  JexResult itemModified(JexSyncMapItem* item);
  JexResult itemRemoved(JexSyncMapItem* item);
  JexResult inMemoryReferencesEstablished(JexSyncMapItem* item);
  JexResult inMemoryReferencesRemoved(JexSyncMapItem* item, bool write);
  JexIterator<JexSyncMapItem*>* iterateItems();
  void iteratorReleased();
  JexResult clearData(bool recreate);
  JexResult compareItem(void* key, unsigned long position, bool* matches) override;
  void dumpCaches(JexWriter& writer, const char16_t* prefix) const;
  void closeFile();
  // Groups nest; the outermost endGroup lands the changes, or with land
  // false drops them. After a failure that lost them, and after a drop, the
  // map is read again from its files (as it was before the group).
  void beginGroup();
  JexResult endGroup(bool land = true);
  bool inGroup() const { return m_groupDepth > 0; }

  uint32_t getRecordCount() const { return m_count; }
  uint32_t getFileSize() const { return m_fileSize; }
  uint32_t getWastedBytes() const { return m_wasted; }
  bool isFullRewriteMode() const { return m_fullRewrite; }
  // Reads the record at the file's position: *item null for a free record;
  // 0x00030001 at the end of the file.
  JexResult readRecordAt(JexAbstractFile* file, uint32_t position, JexSyncMapItem** item, uint32_t* size);

 private:
  class Reader;
  friend class JexSyncMapItemIterator;

  std::u16string fileName(const char16_t* suffix) const { return m_prefix + suffix; }
  JexResult readNextEntry(Reader& in, JexSyncMapItem** item, uint32_t* size, std::vector<uint8_t>* raw);
  JexResult parseRecord(const std::vector<uint8_t>& record, JexSyncMapItem** item);
  JexResult buildRecord(JexSyncMapItem* item, bool fresh, uint32_t oldSize, std::vector<uint8_t>& out);
  JexResult openMap();
  JexResult walkMapFile(uint32_t expectedCount, uint32_t expectedSize, uint32_t expectedWasted,
                        bool rebuildSync, bool rebuildNative);
  JexResult createEmptyMapAndIndexes();
  bool needToRebuildMapFile() const;
  JexResult rebuildMapFile();
  JexResult rewriteFullMapFile(bool first);
  JexResult writeFullMap(bool now = false);
  JexResult refeedMapItemsToIndexes(bool syncIds, bool nativeIds);
  JexResult loadAllRecords();
  JexResult afterChange(bool refeedSync, bool refeedNative);
  // From full rewrite mode (the whole map in memory) to incremental updates
  // of the map file, whose indexes are built from it.
  JexResult switchToIncremental();
  JexResult dropItem(long syncId);
  JexResult lookup(long syncId, JexSyncItemIdentifier* id, JexSyncMapItem** item, unsigned long* position,
                   JexSyncItemIdentifier** nativeId, unsigned long* size);
  // Makes the LRU cache hold this very object at the position.
  void cacheWritten(JexSyncMapItem* item, uint32_t position, uint32_t size);
  void clearCaches();
  // Commits the queued writes; *willLand tells whether they reach the map
  // file even when the answer is a failure (the journal is complete).
  JexResult commitJournal(bool* willLand);
  JexResult settle();
  JexResult journalHeader(uint32_t offset, uint32_t count, uint32_t size, uint32_t wasted);

  std::u16string m_prefix;
  ItemCache m_explicit;
  ItemLRUCache m_lru;
  uint32_t m_iterators = 0;
  bool m_compactionDeferred = false;
  std::unique_ptr<JexAbstractFile> m_map;
  std::unique_ptr<JexAbstractFile> m_rebuildFile;
  std::unique_ptr<JexAbstractFile> m_rewriteFile;
  std::unique_ptr<JexSyncIdHashIndex> m_syncIndex;
  std::unique_ptr<JexNativeIdHashIndex> m_nativeIndex;
  JexBinaryFileJournalizer* m_journal;
  uint32_t m_journalId;
  JexSyncMapAdditionalDataManager* m_additionalData;
  JexSyncServiceInfo* m_serviceInfo;
  uint32_t m_threshold;
  uint32_t m_count = 0;
  uint32_t m_fileSize = 0;
  uint32_t m_wasted = 0;
  bool m_fullRewriteAllowed;
  bool m_fullRewrite = false;
  bool m_mapOpen = false;
  bool m_indexesStale = false;
  bool m_registered = false;
  bool m_rewritePending = false;
  uint32_t m_groupDepth = 0;
  // The LRU cache's own capacity: a group in full rewrite mode may hold more
  // (the whole map stays in memory until the group lands).
  uint32_t m_lruCapacity;
  int32_t m_accessBit;
};

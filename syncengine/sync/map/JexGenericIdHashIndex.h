#pragma once
// An open-addressing hash table on disk whose slots hold only record
// positions in the map file (0x80000000 | position; top bit clear: empty;
// 0xFFFFFFFF: deleted), little-endian words, linear probing. Keys are not
// stored: a comparator confirms each candidate by reading the record. A
// memory cache of recently found positions sits in front of the file, and a
// marker file exists while the index file may be inconsistent, so a start
// after a stop in the middle of an update asks for a rebuild (0xC0070003),
// which the owner performs from the map file. In a group (beginGroup to
// endGroup) the slots are read once into memory, changed there and written
// back at the end, the marker standing meanwhile. JexSyncIdHashIndex and
// JexNativeIdHashIndex hash their keys and forward.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexCollectionUtils.h"
#include "JexResult.h"

class JexAbstractFile;
class JexSyncItemIdentifier;

class JexItemDataComparator {
 public:
  virtual ~JexItemDataComparator() {}
  // Reads the record at position and tells whether it is the key's.
  virtual JexResult compareItem(void* key, unsigned long position, bool* matches) = 0;
};

class JexGenericIdHashIndex {
 public:
  JexGenericIdHashIndex(const char16_t* indexName, const char16_t* markerName, bool fileFlag,
                        unsigned long minimumSlots, unsigned short cacheSize, unsigned long degeneration);
  // The same over file objects made by the caller (owned from here on).
  JexGenericIdHashIndex(JexAbstractFile* index, JexAbstractFile* marker, bool fileFlag, unsigned long minimumSlots,
                        unsigned short cacheSize, unsigned long degeneration);
  ~JexGenericIdHashIndex();

  JexResult initialize();
  JexResult prepareForIndexRebuild(unsigned long count);
  // With keepMarker the marker stays until removeMarker, so a stop before
  // the owner's own step that makes the new index valid (a rename of the
  // map file) still rebuilds it at the next start.
  JexResult finalizeIndexRebuild(bool keepMarker = false);
  JexResult removeMarker();
  JexResult prepareForSimpleUpdate();
  JexResult cancelSimpleUpdate();
  JexResult addItem(unsigned long hash, unsigned long position, bool finish);
  JexResult removeItem(unsigned long hash, unsigned long position, bool finish);
  JexResult updateItem(unsigned long oldHash, unsigned long oldPosition, unsigned long newHash,
                       unsigned long newPosition, bool finish);
  JexResult getItemDataPosition(unsigned long hash, JexItemDataComparator* comparator, void* key,
                                unsigned long* position);
  void clearAllData();
  void beginGroup();
  // Writes the group's changed slots back and removes the marker when keep
  // (the map holds the group) and every update succeeded; otherwise the
  // marker stays for a rebuild at the next start.
  JexResult endGroup(bool keep);

  uint32_t getSlotCount() const { return m_slots; }
  uint32_t getOccupied() const { return m_occupied; }
  uint32_t getDeleted() const { return m_deleted; }

 private:
  // Deletes the marker; its next create must reach the storage again.
  bool dropMarker();
  // Syncs the folder once after the marker's create, before the index file
  // is written over.
  JexResult markerToStorage();
  bool openForWriting();
  bool openForReading();
  void closeIndex();
  bool loadGroupSlots();
  void dropGroupSlots();
  // A block of slots from the file, or from memory in a group; the count
  // read, 0 on failure.
  uint32_t readSlots(uint32_t slot, uint32_t* out);
  bool putSlot(uint32_t slot, uint32_t value);
  JexResult addOnDisk(uint32_t hash, uint32_t position);
  JexResult removeOnDisk(uint32_t hash, uint32_t position);
  void endSimpleUpdate(bool finish, JexResult result);
  bool tooManyDeleted() const;
  // Memory cache.
  void cacheInsert(uint32_t hash, uint32_t position);
  void cacheRemove(uint32_t hash, uint32_t position);
  void cacheVacate(uint32_t slot);
  void cacheTidy();
  void cacheClear();

  std::unique_ptr<JexAbstractFile> m_index;
  std::unique_ptr<JexAbstractFile> m_marker;
  bool m_simpleUpdate = false;
  uint32_t m_minimumSlots;
  uint16_t m_cacheSize;
  uint32_t m_degeneration;
  std::vector<uint16_t> m_ring;
  std::vector<uint32_t> m_cache;
  std::vector<uint16_t> m_backRefs;
  uint16_t m_cacheOccupied = 0;
  uint16_t m_cacheDeleted = 0;
  uint16_t m_ringCursor = 0;
  std::unique_ptr<std::vector<uint32_t>> m_rebuild;
  uint32_t m_expected = 0;
  uint32_t m_slots = 0;
  uint32_t m_occupied = 0;
  uint32_t m_deleted = 0;
  int32_t m_accessBit;
  bool m_grouped = false;
  bool m_groupMarker = false;
  bool m_groupDamaged = false;
  bool m_groupLoaded = false;
  bool m_markerOnStorage = false;   // the marker's create was synced
  std::vector<uint32_t> m_groupSlots;
  uint32_t m_dirtyFrom = UINT32_MAX;
  uint32_t m_dirtyTo = 0;
};

class JexSyncIdHashIndex : public JexGenericIdHashIndex {
 public:
  using JexGenericIdHashIndex::JexGenericIdHashIndex;
  static uint32_t hashOf(long syncId) { return JexSimpleHashCodeFunction(reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<uint32_t>(syncId)))); }
  JexResult addItem(long syncId, unsigned long position, bool finish) {
    return JexGenericIdHashIndex::addItem(hashOf(syncId), position, finish);
  }
  JexResult removeItem(long syncId, unsigned long position, bool finish) {
    return JexGenericIdHashIndex::removeItem(hashOf(syncId), position, finish);
  }
  JexResult updateItem(long oldId, unsigned long oldPosition, long newId, unsigned long newPosition, bool finish) {
    return JexGenericIdHashIndex::updateItem(hashOf(oldId), oldPosition, hashOf(newId), newPosition, finish);
  }
  JexResult getItemDataPosition(long syncId, JexItemDataComparator* comparator, void* key, unsigned long* position);
};

class JexNativeIdHashIndex : public JexGenericIdHashIndex {
 public:
  using JexGenericIdHashIndex::JexGenericIdHashIndex;
  static uint32_t hashOf(const JexSyncItemIdentifier* id);
  JexResult addItem(const JexSyncItemIdentifier* id, unsigned long position, bool finish) {
    return JexGenericIdHashIndex::addItem(hashOf(id), position, finish);
  }
  JexResult removeItem(const JexSyncItemIdentifier* id, unsigned long position, bool finish) {
    return JexGenericIdHashIndex::removeItem(hashOf(id), position, finish);
  }
  JexResult updateItem(const JexSyncItemIdentifier* oldId, unsigned long oldPosition, const JexSyncItemIdentifier* newId,
                       unsigned long newPosition, bool finish) {
    return JexGenericIdHashIndex::updateItem(hashOf(oldId), oldPosition, hashOf(newId), newPosition, finish);
  }
  JexResult getItemDataPosition(const JexSyncItemIdentifier* id, JexItemDataComparator* comparator, void* key,
                                unsigned long* position);
};

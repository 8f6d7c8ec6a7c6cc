/*
 * Keeps a hash table of data positions in a file, one 32-bit slot per item, with a small in-memory
 * cache in front. A slot holds neither hash nor key, so a lookup probes onward from the hash and
 * asks the caller's comparator about each candidate. The marker file exists while the index is
 * being changed, and initialize asks for a rebuild when it finds one. Callers run either
 * prepareForIndexRebuild, addItem per item and finalizeIndexRebuild, or prepareForSimpleUpdate
 * followed by changes, the last with finish set. Inside a group the slots change in memory and
 * endGroup writes them back.
 */
#include "JexGenericIdHashIndex.h"

#include <algorithm>

#include "JexAbstractFile.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexString.h"
#include "JexSyncItemIdentifier.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.index", slot);
}

// Positions must stay below 0x7FFFFFFF: kUsed | 0x7FFFFFFF equals this value, so such an item
// would read as deleted.
constexpr uint32_t kDeleted = 0xFFFFFFFFu;
// The top bit separates filled slots from empty ones, so a zeroed table is an empty table and
// position 0 can still be stored, as 0x80000000.
constexpr uint32_t kUsed = 0x80000000u;
constexpr uint32_t kBlock = 32;  // slots per disk access
// Marks a free ring place or a missing back reference. Cache slot numbers are kept in 16 bits and
// must stay below it.
constexpr uint16_t kNone = 0xFFFF;

// An empty slot ends a probe chain. A deleted slot has the top bit set, so it does not count as
// empty and probing goes on past it.
bool isEmpty(uint32_t v) { return (v & kUsed) == 0; }
bool isOccupied(uint32_t v) { return (v & kUsed) != 0 && v != kDeleted; }

// A delete that returns false but leaves JEX_S_OK as the last error counts as done.
bool deleted(JexAbstractFile* file) { return file->deleteFile(true) || file->getLastErrorCode() == JEX_S_OK; }

// Yields a failing result even if the file recorded no error, so a failed call is never returned
// to the caller as success.
JexResult failureOf(JexAbstractFile* file) {
  JexResult r = file->getLastErrorCode();
  return JexFailed(r) ? r : JEX_E_FAILED;
}

// The byte order is fixed whatever the machine: 0x80000120 lies in the file as 20 01 00 80.
uint32_t le(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void putLe(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads up to a block of slots starting at slot; the count read, 0 on failure.
uint32_t readBlock(JexAbstractFile* file, uint32_t slot, uint32_t slots, uint32_t* out) {
  // A block never runs past the end of the table: with 64 slots, a read from slot 61 gives 3
  // slots, and the caller's mask takes the next read to slot 0.
  uint32_t n = std::min(kBlock, slots - slot);
  if (file->seek(static_cast<int32_t>(slot * 4), 0) != static_cast<int32_t>(slot * 4)) return 0;
  uint8_t bytes[kBlock * 4];
  int32_t got = file->read(bytes, static_cast<int32_t>(n * 4));
  // A short read is accepted if it ends on a slot boundary, since callers advance by the count
  // returned.
  if (got <= 0 || got % 4 != 0) return 0;
  for (int32_t i = 0; i < got / 4; ++i) out[i] = le(bytes + 4 * i);
  return static_cast<uint32_t>(got / 4);
}

bool writeSlot(JexAbstractFile* file, uint32_t slot, uint32_t value) {
  uint8_t bytes[4];
  putLe(bytes, value);
  return file->seek(static_cast<int32_t>(slot * 4), 0) == static_cast<int32_t>(slot * 4) && file->write(bytes, 4) == 4;
}
}  // namespace

JexGenericIdHashIndex::JexGenericIdHashIndex(const char16_t* indexName, const char16_t* markerName, bool fileFlag,
                                             unsigned long minimumSlots, unsigned short cacheSize,
                                             unsigned long degeneration)
    : JexGenericIdHashIndex(JexAbstractFile::instantiate(indexName), JexAbstractFile::instantiate(markerName), fileFlag,
                            minimumSlots, cacheSize, degeneration) {}

// The cache table has two slots per ring place, so it is at most half full and a free slot can
// always be found. The cache size must be a power of two because probing masks with 2 * cacheSize
// - 1; zero is refused by initialize.
JexGenericIdHashIndex::JexGenericIdHashIndex(JexAbstractFile* index, JexAbstractFile* marker, bool fileFlag,
                                             unsigned long minimumSlots, unsigned short cacheSize,
                                             unsigned long degeneration)
    : m_index(index),
      m_marker(marker),
      m_minimumSlots(static_cast<uint32_t>(minimumSlots)),
      m_cacheSize(cacheSize),
      m_degeneration(static_cast<uint32_t>(degeneration)),
      m_ring(cacheSize, kNone),
      m_cache(2u * cacheSize, 0),
      m_backRefs(2u * cacheSize, kNone),
      m_accessBit(fileFlag ? 4 : 0) {}

JexGenericIdHashIndex::~JexGenericIdHashIndex() = default;

// The limit is a share of the table: 1024 slots with a degeneration of 100 give 102400 / 200 = 512
// deleted slots. The degeneration must not be zero.
bool JexGenericIdHashIndex::tooManyDeleted() const {
  return m_deleted >= (m_slots * 100) / (2 * m_degeneration);
}

// Opens the existing index only to check it and to count occupied and deleted slots, which later
// calls keep up to date. JEX_E_INDEX_REBUILD_REQUIRED tells the caller to rebuild.
JexResult JexGenericIdHashIndex::initialize() {
  if (!m_index || !m_marker || m_cacheSize == 0) return JEX_E_OUT_OF_MEMORY;
  // A marker beside the index means that a change did not finish, so the slots cannot be relied on
  // and both files go.
  if (!m_index->exists() || m_marker->exists()) {
    deleted(m_index.get());
    dropMarker();
    return JEX_E_INDEX_REBUILD_REQUIRED;
  }
  if (!m_index->open(0, JexAbstractFile::kAccessRead, 1)) {
    logger()->warning("Failed to open index file '%lls': %s (%d)", m_index->getFullFileName().c_str(),
                      getJexErrorString(failureOf(m_index.get())).c_str(), m_index->getPlatformLastErrorCode());
    deleted(m_index.get());
    return JEX_E_INDEX_REBUILD_REQUIRED;
  }
  int32_t size = m_index->getSize();
  // The file has no header; its size alone gives the slot count, so it must be a positive multiple
  // of 4.
  if (size <= 0 || size % 4 != 0) {
    logger()->warning("The index file '%lls' is corrupt: Invalid size: %d", m_index->getFullFileName().c_str(), size);
    deleted(m_index.get());
    return JEX_E_INDEX_REBUILD_REQUIRED;
  }
  m_slots = static_cast<uint32_t>(size) / 4;
  m_occupied = m_deleted = 0;
  uint32_t block[kBlock];
  for (uint32_t slot = 0; slot < m_slots;) {
    uint32_t n = readBlock(m_index.get(), slot, m_slots, block);
    if (n == 0) {
      JexResult r = failureOf(m_index.get());
      logger()->warning("Failed to read value from index file '%lls': %#x (%d)", m_index->getFullFileName().c_str(), r,
                        m_index->getPlatformLastErrorCode());
      deleted(m_index.get());
      // Zero slots make later lookups answer JEX_E_NOT_FOUND instead of probing a file that was
      // just deleted.
      m_slots = m_occupied = m_deleted = 0;
      return r;
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (block[i] == kDeleted) ++m_deleted;
      else if (isOccupied(block[i])) ++m_occupied;
    }
    slot += n;
  }
  m_index->close();
  logger()->info("Successfully read index from file '%lls'. Total slots: %d, occupied slots: %d, deleted slots: %d",
                 m_index->getFullFileName().c_str(), m_slots, m_occupied, m_deleted);
  // A table more than half full or with many deleted slots still works, but its probe chains grow
  // long.
  if (m_slots < 2 * m_occupied || m_deleted > (m_slots * 100) / (2 * m_degeneration)) return JEX_E_INDEX_REBUILD_REQUIRED;
  return JEX_S_OK;
}

// Starts a rebuild in memory; no index file exists from here until finalizeIndexRebuild writes
// one. The count is the largest number of items addItem will then accept.
JexResult JexGenericIdHashIndex::prepareForIndexRebuild(unsigned long count) {
  dropGroupSlots();
  m_groupMarker = m_groupDamaged = false;
  // The index goes and a marker there stays (the rebuild makes one anyway):
  // one already on the storage need not be synced again.
  deleted(m_index.get());
  m_expected = static_cast<uint32_t>(count);
  cacheClear();
  uint32_t power = 0;
  // Finds the largest power of two not above count. For 5 items it is 4, giving 16 slots; for 8 it
  // is 8, giving 32. As count is below twice that power, the table stays less than half full.
  if (count > 0) {
    power = 1;
    while (power <= m_expected / 2) power *= 2;
  }
  // The slot count must be a power of two since probing masks with m_slots - 1, so the minimum has
  // to be one as well.
  m_slots = std::max(m_minimumSlots, 4 * power);
  m_occupied = m_deleted = 0;
  m_rebuild = std::make_unique<std::vector<uint32_t>>(m_slots, 0);
  return JEX_S_OK;
}

// Writes the table built in memory in one go. Marker first, index second, marker removal last: a
// stop anywhere between leaves a marker that makes the next initialize ask for a rebuild.
JexResult JexGenericIdHashIndex::finalizeIndexRebuild(bool keepMarker) {
  JexResult r = JEX_S_OK;
  // In a group the new index describes changes the map file does not hold
  // yet: its marker goes with the group's end.
  if (m_grouped) {
    keepMarker = true;
    m_groupMarker = true;
  }
  if (!m_rebuild) r = JEX_E_INVALID_STATE;
  if (r == JEX_S_OK && !m_marker->create(1, JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    r = failureOf(m_marker.get());
    logger()->error("Failed to create index file modification marker '%lls': %s (%d)",
                    m_marker->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_marker->getPlatformLastErrorCode());
  }
  m_marker->close();
  // The marker has to be on the storage before the index file appears, or a power loss could leave
  // a partial index without its marker.
  if (r == JEX_S_OK) r = markerToStorage();
  if (r == JEX_S_OK && !m_index->create(1, JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    r = failureOf(m_index.get());
    logger()->error("Failed to create index file '%lls': %s (%d)", m_index->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
  }
  if (r == JEX_S_OK) {
    std::vector<uint8_t> bytes(m_slots * 4);
    for (uint32_t i = 0; i < m_slots; ++i) putLe(bytes.data() + 4 * i, (*m_rebuild)[i]);
    int32_t size = static_cast<int32_t>(bytes.size());
    // A marker that stays (in a group, until its end) needs no sync yet.
    if (m_index->write(bytes.data(), size) != size || JexFailed(keepMarker ? m_index->flush() : m_index->sync())) {
      r = failureOf(m_index.get());
      logger()->error("Failed to write the index (%d bytes) to file '%lls': %s (%d)", size,
                      m_index->getFullFileName().c_str(), getJexErrorString(r).c_str(),
                      m_index->getPlatformLastErrorCode());
      deleted(m_index.get());
    }
    m_index->close();
  }
  // A marker that cannot go leaves the index to be rebuilt at the next start.
  if (r == JEX_S_OK && !keepMarker && !dropMarker()) r = failureOf(m_marker.get());
  // Dropping the table ends rebuild mode whatever the result, so addItem expects
  // prepareForSimpleUpdate again.
  m_rebuild.reset();
  m_expected = 0;
  // After a failure no table is usable: with zero slots, lookups find nothing and an add in a
  // simple update asks for a rebuild.
  if (r != JEX_S_OK) m_slots = m_occupied = m_deleted = 0;
  return r;
}

bool JexGenericIdHashIndex::dropMarker() {
  // Cleared even if the delete fails, so a marker created later gets its own folder sync.
  m_markerOnStorage = false;
  return deleted(m_marker.get());
}

// Syncs the marker's folder entry once and remembers it, so repeated calls for the same marker
// cost nothing.
JexResult JexGenericIdHashIndex::markerToStorage() {
  if (m_markerOnStorage) return JEX_S_OK;
  JexResult r = m_marker->syncFolder();
  m_markerOnStorage = r == JEX_S_OK;
  return r;
}

JexResult JexGenericIdHashIndex::removeMarker() {
  return dropMarker() ? JEX_S_OK : failureOf(m_marker.get());
}

// Must come before addItem, removeItem or updateItem outside a rebuild; they return
// JEX_E_INVALID_STATE otherwise.
JexResult JexGenericIdHashIndex::prepareForSimpleUpdate() {
  // The first change of a group made the marker, and it stays until the group ends, so later
  // changes touch no file here.
  if (m_grouped && m_groupMarker) {
    m_simpleUpdate = true;
    return JEX_S_OK;
  }
  if (!m_marker->create(1, JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    JexResult r = failureOf(m_marker.get());
    logger()->error("Failed to create index file modification marker '%lls': %s (%d)",
                    m_marker->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_marker->getPlatformLastErrorCode());
    return r;
  }
  m_marker->close();
  m_simpleUpdate = true;
  if (m_grouped) m_groupMarker = true;
  return JEX_S_OK;
}

// For a caller that prepared but changed nothing, as the marker is removed without looking at the
// index contents.
JexResult JexGenericIdHashIndex::cancelSimpleUpdate() {
  m_simpleUpdate = false;
  if (m_grouped) return JEX_S_OK;  // the group's other changes keep the marker
  if (m_index->exists() && m_marker->exists()) {
    dropMarker();
    return JEX_S_OK;
  }
  return JEX_E_INVALID_STATE;
}

// In a group no file is left open: the slots are loaded into memory, and readSlots and putSlot
// work there. closeIndex then has nothing to close.
bool JexGenericIdHashIndex::openForWriting() {
  if (m_grouped) return loadGroupSlots();
  return m_index->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite | m_accessBit, 1);
}

bool JexGenericIdHashIndex::openForReading() {
  if (m_grouped) return loadGroupSlots();
  return m_index->open(0, JexAbstractFile::kAccessRead, 1);
}

void JexGenericIdHashIndex::closeIndex() {
  if (!m_grouped) m_index->close();
}

// Ends the update after its last change; with finish false the marker and the update mode stay for
// the next call.
void JexGenericIdHashIndex::endSimpleUpdate(bool finish, JexResult result) {
  if (!finish) return;
  m_simpleUpdate = false;
  // JEX_E_NOT_FOUND counts as good because removeOnDisk returns it before writing anything, so the
  // index is unchanged.
  bool good = result == JEX_S_OK || result == JEX_E_NOT_FOUND;
  if (m_grouped) m_groupDamaged = m_groupDamaged || !good;
  else if (good) dropMarker();
}

// ---- groups ----

void JexGenericIdHashIndex::beginGroup() { m_grouped = true; }

// Reads the whole table on the group's first access. A rebuild inside the group drops this copy,
// so the next access loads the rebuilt file.
bool JexGenericIdHashIndex::loadGroupSlots() {
  if (m_groupLoaded) return true;
  if (!m_index->open(0, JexAbstractFile::kAccessRead, 1)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(m_slots) * 4);
  int32_t size = static_cast<int32_t>(bytes.size());
  bool whole = m_index->read(bytes.data(), size) == size;
  m_index->close();
  if (!whole) return false;
  m_groupSlots.resize(m_slots);
  for (uint32_t i = 0; i < m_slots; ++i) m_groupSlots[i] = le(bytes.data() + 4 * i);
  m_groupLoaded = true;
  return true;
}

void JexGenericIdHashIndex::dropGroupSlots() {
  m_groupSlots.clear();
  m_groupSlots.shrink_to_fit();
  m_groupLoaded = false;
  // From above to marks an empty dirty range, which the first putSlot narrows with min and max.
  m_dirtyFrom = UINT32_MAX;
  m_dirtyTo = 0;
}

uint32_t JexGenericIdHashIndex::readSlots(uint32_t slot, uint32_t* out) {
  if (!m_groupLoaded) return readBlock(m_index.get(), slot, m_slots, out);
  uint32_t n = std::min(kBlock, m_slots - slot);
  std::copy(m_groupSlots.begin() + slot, m_groupSlots.begin() + slot + n, out);
  return n;
}

// Outside a group each slot is written and flushed at once. In a group the change stays in memory
// and widens the dirty range: slots 10 and 40 give 10 to 41, so endGroup writes 31 slots, or 124
// bytes, at offset 40.
bool JexGenericIdHashIndex::putSlot(uint32_t slot, uint32_t value) {
  if (!m_groupLoaded)
    return (!m_grouped || markerToStorage() == JEX_S_OK) && writeSlot(m_index.get(), slot, value) &&
           !JexFailed(m_index->flush());
  m_groupSlots[slot] = value;
  m_dirtyFrom = std::min(m_dirtyFrom, slot);
  m_dirtyTo = std::max(m_dirtyTo, slot + 1);
  return true;
}

// With keep false the changed slots are dropped and the marker file stays, so the next initialize
// asks for a rebuild. The same holds after a damaged group or a failed write.
JexResult JexGenericIdHashIndex::endGroup(bool keep) {
  // Cleared first so that openForWriting below opens the real file instead of going to the group's
  // slots.
  m_grouped = false;
  JexResult r = JEX_S_OK;
  const bool dirty = keep && m_groupLoaded && m_dirtyFrom < m_dirtyTo;
  // The marker reaches the storage before the index file is written over.
  if (dirty) r = markerToStorage();
  if (dirty && r == JEX_S_OK) {
    std::vector<uint8_t> bytes(static_cast<size_t>(m_dirtyTo - m_dirtyFrom) * 4);
    for (uint32_t i = m_dirtyFrom; i < m_dirtyTo; ++i) putLe(bytes.data() + 4 * (i - m_dirtyFrom), m_groupSlots[i]);
    int32_t size = static_cast<int32_t>(bytes.size());
    if (!openForWriting() || m_index->seek(static_cast<int32_t>(m_dirtyFrom * 4), 0) != static_cast<int32_t>(m_dirtyFrom * 4) ||
        m_index->write(bytes.data(), size) != size || JexFailed(m_index->flush()))
      r = failureOf(m_index.get());
    m_index->close();
  }
  dropGroupSlots();
  const bool dropping = m_groupMarker && keep && !m_groupDamaged && r == JEX_S_OK;
  // What the group wrote (slots, or a rebuild in it) is on the storage
  // before the marker goes; a marker stays after a failure, so that the
  // next start rebuilds.
  if (dropping) r = m_index->sync();
  if (dropping && r == JEX_S_OK && !dropMarker()) r = failureOf(m_marker.get());
  m_groupMarker = m_groupDamaged = false;
  return r;
}

// Has two modes: during a rebuild it fills the table in memory, otherwise it changes one slot as
// part of a simple update. Duplicates are not looked for in the table.
JexResult JexGenericIdHashIndex::addItem(unsigned long hash, unsigned long position, bool finish) {
  uint32_t h = static_cast<uint32_t>(hash), p = static_cast<uint32_t>(position);
  if (m_rebuild) {
    // The table was sized for m_expected items; this bound also guarantees that the endless probe
    // below meets an empty slot.
    if (m_occupied == m_expected) {
      logger()->error("Too many items provided during index rebuild");
      return JEX_E_INVALID_DATA;
    }
    for (uint32_t slot = h & (m_slots - 1);; slot = (slot + 1) & (m_slots - 1)) {
      if (!isEmpty((*m_rebuild)[slot])) continue;
      (*m_rebuild)[slot] = kUsed | p;
      ++m_occupied;
      return JEX_S_OK;
    }
  }
  if (!m_simpleUpdate) return JEX_E_INVALID_STATE;
  cacheInsert(h, p);
  if (finish) m_simpleUpdate = false;
  // Keeps the table at most half full: of 16 slots, an add with 7 occupied goes in and one with 8
  // is turned away. Nothing is written then and, outside a group, the marker stays until the
  // rebuild.
  if (2 * m_occupied >= m_slots) return JEX_E_INDEX_REBUILD_REQUIRED;
  if (!openForWriting()) {
    JexResult r = failureOf(m_index.get());
    logger()->error("Failed to open the index file '%lls' for reading: %s (%d)", m_index->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
    return r;
  }
  JexResult r = addOnDisk(h, p);
  closeIndex();
  // A failed add in a group is remembered so that endGroup keeps the marker. Outside one, the
  // marker goes after the last change if that succeeded.
  if (m_grouped) m_groupDamaged = m_groupDamaged || r != JEX_S_OK;
  else if (finish && r == JEX_S_OK) dropMarker();
  return r;
}

// Takes the first slot from the hash onward that is empty or deleted. Counting probed slots ends
// the search after one full round.
JexResult JexGenericIdHashIndex::addOnDisk(uint32_t hash, uint32_t position) {
  uint32_t block[kBlock];
  uint32_t start = hash & (m_slots - 1);
  for (uint32_t probed = 0; probed < m_slots;) {
    // With 64 slots and hash 125 the start is 61; after a block of 3 slots, (61 + 3) & 63
    // continues at slot 0.
    uint32_t slot = (start + probed) & (m_slots - 1);
    uint32_t n = readSlots(slot, block);
    bool failed = n == 0;
    for (uint32_t i = 0; i < n && probed < m_slots && !failed; ++i, ++probed) {
      if (isOccupied(block[i])) continue;
      if (!putSlot(slot + i, kUsed | position)) {
        failed = true;
        break;
      }
      ++m_occupied;
      // Reusing a deleted slot shortens no chain, and the count must follow or rebuilds would be
      // asked for too early.
      if (block[i] == kDeleted) --m_deleted;
      return JEX_S_OK;
    }
    if (failed) {
      JexResult r = failureOf(m_index.get());
      logger()->error("Failed to seek to correct position or write new index info to index file '%lls': %s (%d)",
                      m_index->getFullFileName().c_str(), getJexErrorString(r).c_str(),
                      m_index->getPlatformLastErrorCode());
      return r;
    }
  }
  return JEX_E_INDEX_REBUILD_REQUIRED;  // no free slot at all
}

// Finds the item by its position, since slots hold no hash; the hash must be the one it was added
// with, or probing starts in the wrong chain.
JexResult JexGenericIdHashIndex::removeOnDisk(uint32_t hash, uint32_t position) {
  uint32_t block[kBlock];
  uint32_t start = hash & (m_slots - 1);
  for (uint32_t probed = 0; probed < m_slots;) {
    uint32_t slot = (start + probed) & (m_slots - 1);
    uint32_t n = readSlots(slot, block);
    if (n == 0) return failureOf(m_index.get());
    for (uint32_t i = 0; i < n && probed < m_slots; ++i, ++probed) {
      if (isEmpty(block[i])) return JEX_E_NOT_FOUND;
      if (block[i] != (kUsed | position)) continue;
      // The slot becomes deleted, not empty: items that were placed further along because this
      // slot was taken would otherwise be out of reach.
      if (!putSlot(slot + i, kDeleted)) return failureOf(m_index.get());
      --m_occupied;
      ++m_deleted;
      return JEX_S_OK;
    }
  }
  return JEX_E_NOT_FOUND;
}

JexResult JexGenericIdHashIndex::removeItem(unsigned long hash, unsigned long position, bool finish) {
  if (m_rebuild) {
    logger()->error("removeItem called while rebuilding index");
    return JEX_E_INVALID_STATE;
  }
  if (!m_simpleUpdate) {
    logger()->error("removeItem called without calling prepareForSimpleUpdate first");
    return JEX_E_INVALID_STATE;
  }
  if (!openForWriting()) {
    JexResult r = failureOf(m_index.get());
    logger()->error("Failed to open the index file '%lls' for writing: %s (%d)", m_index->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
    if (finish) m_simpleUpdate = false;
    return r;
  }
  uint32_t h = static_cast<uint32_t>(hash), p = static_cast<uint32_t>(position);
  // The cache forgets the item before the file changes, so a lookup cannot return its position
  // from memory afterwards.
  cacheRemove(h, p);
  JexResult r = removeOnDisk(h, p);
  closeIndex();
  endSimpleUpdate(finish, r);
  // The removal itself succeeded; the result only asks the caller to rebuild a table with too many
  // deleted slots.
  if (r == JEX_S_OK && tooManyDeleted()) return JEX_E_INDEX_REBUILD_REQUIRED;
  return r;
}

// Moves an item by removing its old slot and adding a new one. If the add fails after the removal,
// the item is missing from the index, and outside a group the marker stays so that the next start
// rebuilds.
JexResult JexGenericIdHashIndex::updateItem(unsigned long oldHash, unsigned long oldPosition, unsigned long newHash,
                                            unsigned long newPosition, bool finish) {
  if (m_rebuild) {
    logger()->error("updateItem called while rebuilding index");
    return JEX_E_INVALID_STATE;
  }
  if (!m_simpleUpdate) {
    logger()->error("updateItem called without calling prepareForSimpleUpdate first");
    return JEX_E_INVALID_STATE;
  }
  // Even without a change the update must be ended, or the marker would stay behind and force a
  // rebuild.
  if (oldHash == newHash && oldPosition == newPosition) {
    logger()->fineTrace("No actual modification performed - skipping index update");
    endSimpleUpdate(finish, JEX_S_OK);
    return JEX_S_OK;
  }
  if (!openForWriting()) {
    JexResult r = failureOf(m_index.get());
    logger()->error("Failed to open the index file '%lls' for writing: %s (%d)", m_index->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
    if (finish) m_simpleUpdate = false;
    return r;
  }
  uint32_t oh = static_cast<uint32_t>(oldHash), op = static_cast<uint32_t>(oldPosition);
  uint32_t nh = static_cast<uint32_t>(newHash), np = static_cast<uint32_t>(newPosition);
  cacheRemove(oh, op);
  JexResult r = removeOnDisk(oh, op);
  if (r == JEX_S_OK) r = addOnDisk(nh, np);
  closeIndex();
  endSimpleUpdate(finish, r);
  cacheTidy();
  if (r != JEX_S_OK) return r;
  // Cached after the file change succeeded, and after cacheTidy, which may empty the cache.
  cacheInsert(nh, np);
  if (tooManyDeleted() || m_slots < 2 * m_occupied) return JEX_E_INDEX_REBUILD_REQUIRED;
  return JEX_S_OK;
}

// Tries the cache first and then the table. Different items can share a chain, so the comparator
// decides each match, and a failure from it ends the search with that result.
JexResult JexGenericIdHashIndex::getItemDataPosition(unsigned long hash, JexItemDataComparator* comparator, void* key,
                                                     unsigned long* position) {
  uint32_t h = static_cast<uint32_t>(hash);
  uint32_t mask = 2u * m_cacheSize - 1;
  uint32_t probes = 0;
  for (uint32_t slot = h & mask; probes < 2u * m_cacheSize; slot = (slot + 1) & mask) {
    uint32_t v = m_cache[slot];
    if (isEmpty(v)) break;
    // Counts filled and deleted slots alike: nine may be examined, and the tenth empties the cache
    // and sends the search to the table.
    if (++probes > 9) {
      logger()->debug("More than 8 matches made in memory, clearing degenerated cache");
      cacheClear();
      break;
    }
    if (v == kDeleted) continue;
    bool matches = false;
    JexResult r = comparator->compareItem(key, v & ~kUsed, &matches);
    if (JexFailed(r)) return r;
    if (matches) {
      *position = v & ~kUsed;
      return JEX_S_OK;
    }
  }
  // If the cache holds as many items as the index, a miss there is final. After a clear its count
  // is 0, so the table is searched unless the index is empty.
  if (m_cacheOccupied == m_occupied || m_slots == 0) return JEX_E_NOT_FOUND;
  logger()->fineTrace("Item not found from cache (hash %u) - looking from disk", h);
  if (!openForReading()) {
    JexResult r = failureOf(m_index.get());
    logger()->error("Failed to open the index file '%lls' for reading: %s (%d)", m_index->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
    return r;
  }
  uint32_t block[kBlock];
  uint32_t start = h & (m_slots - 1);
  for (uint32_t probed = 0; probed < m_slots;) {
    uint32_t slot = (start + probed) & (m_slots - 1);
    uint32_t n = readSlots(slot, block);
    if (n == 0) {
      JexResult r = failureOf(m_index.get());
      logger()->error("Failed to read data from index file '%lls': %s (%d)", m_index->getFullFileName().c_str(),
                      getJexErrorString(r).c_str(), m_index->getPlatformLastErrorCode());
      closeIndex();
      return r;
    }
    for (uint32_t i = 0; i < n && probed < m_slots; ++i, ++probed) {
      // An add would have used this slot, so the item cannot lie further along the chain.
      if (isEmpty(block[i])) {
        logger()->fineTrace("Found empty slot - no match found");
        closeIndex();
        return JEX_E_NOT_FOUND;
      }
      if (block[i] == kDeleted) continue;
      bool matches = false;
      JexResult r = comparator->compareItem(key, block[i] & ~kUsed, &matches);
      if (JexFailed(r)) {
        closeIndex();
        return r;
      }
      logger()->fineTrace("Found non-empty slot - matches: %d", matches ? 1 : 0);
      if (matches) {
        closeIndex();
        *position = block[i] & ~kUsed;
        // The next lookup of this item can then be answered from memory.
        cacheInsert(h, *position);
        cacheTidy();
        return JEX_S_OK;
      }
    }
  }
  closeIndex();
  return JEX_E_NOT_FOUND;
}

// Leaves the index without slots, so it needs a rebuild before items can be added. Group mode is
// not ended here.
void JexGenericIdHashIndex::clearAllData() {
  dropGroupSlots();
  m_groupMarker = m_groupDamaged = false;
  dropMarker();
  deleted(m_index.get());
  cacheClear();
  m_rebuild.reset();
  m_simpleUpdate = false;
  m_expected = m_slots = m_occupied = m_deleted = 0;
}

// The cache is a second hash table with the same slot format; the ring records insertion order,
// and m_backRefs leads from a slot back to its ring place.
void JexGenericIdHashIndex::cacheInsert(uint32_t hash, uint32_t position) {
  uint32_t mask = 2u * m_cacheSize - 1;
  for (uint32_t slot = hash & mask, n = 0; n < 2u * m_cacheSize; slot = (slot + 1) & mask, ++n) {
    if (isEmpty(m_cache[slot])) break;
    if (m_cache[slot] == (kUsed | position)) return;
  }
  // The cursor runs downwards and wraps from 0 to the last place, so the entry it reaches is the
  // oldest one and gives way to the new item.
  m_ringCursor = m_ringCursor == 0 ? static_cast<uint16_t>(m_cacheSize - 1) : static_cast<uint16_t>(m_ringCursor - 1);
  if (m_ring[m_ringCursor] != kNone) {
    cacheVacate(m_ring[m_ringCursor]);
    // May clear the whole cache and set the cursor to 0, so the code below reads m_ringCursor
    // afresh.
    cacheTidy();
  }
  for (uint32_t slot = hash & mask, n = 0; n < 2u * m_cacheSize; slot = (slot + 1) & mask, ++n) {
    if (isOccupied(m_cache[slot])) continue;
    if (m_cache[slot] == kDeleted) --m_cacheDeleted;
    m_cache[slot] = kUsed | position;
    ++m_cacheOccupied;
    m_ring[m_ringCursor] = static_cast<uint16_t>(slot);
    m_backRefs[slot] = m_ringCursor;
    return;
  }
}

void JexGenericIdHashIndex::cacheRemove(uint32_t hash, uint32_t position) {
  uint32_t mask = 2u * m_cacheSize - 1;
  for (uint32_t slot = hash & mask, n = 0; n < 2u * m_cacheSize; slot = (slot + 1) & mask, ++n) {
    if (isEmpty(m_cache[slot])) return;
    if (m_cache[slot] != (kUsed | position)) continue;
    cacheVacate(slot);
    return;
  }
}

// Frees a cache slot together with its ring place; the two must change together, or a later
// eviction would vacate a slot that holds another item.
void JexGenericIdHashIndex::cacheVacate(uint32_t slot) {
  uint32_t mask = 2u * m_cacheSize - 1;
  // A deleted mark is needed only if the chain may go on in the next slot. If that one is empty,
  // this slot can become empty too.
  bool tombstone = !isEmpty(m_cache[(slot + 1) & mask]);
  m_cache[slot] = tombstone ? kDeleted : 0;
  if (tombstone) ++m_cacheDeleted;
  --m_cacheOccupied;
  if (m_backRefs[slot] != kNone) m_ring[m_backRefs[slot]] = kNone;
  m_backRefs[slot] = kNone;
}

// Deleted marks slow down probing, so the cache is emptied once they reach the limit: a cache size
// of 256 and a degeneration of 25 give 25600 / 125 = 204 of 512 slots.
void JexGenericIdHashIndex::cacheTidy() {
  if (m_cacheDeleted < (2u * m_cacheSize * 2u * m_degeneration) / 125u) return;
  logger()->debug("Clearing in-memory index due to degenerated hash table");
  cacheClear();
}

// Costs no data, as later lookups refill the cache from the table.
void JexGenericIdHashIndex::cacheClear() {
  std::fill(m_ring.begin(), m_ring.end(), kNone);
  std::fill(m_cache.begin(), m_cache.end(), 0);
  std::fill(m_backRefs.begin(), m_backRefs.end(), kNone);
  m_cacheOccupied = m_cacheDeleted = 0;
  m_ringCursor = 0;
}

// The id serves only to pick the probe start and for the trace; the match is decided by the
// comparator with key, so both must describe the same item.
JexResult JexSyncIdHashIndex::getItemDataPosition(long syncId, JexItemDataComparator* comparator, void* key,
                                                  unsigned long* position) {
  JexLogger::getLogger("sync.index")->fineTrace("Searching for sync item (%d)", static_cast<int>(syncId));
  return JexGenericIdHashIndex::getItemDataPosition(hashOf(syncId), comparator, key, position);
}

// A null id hashes like one whose code is 0. They share a probe start, and the comparator tells
// them apart.
uint32_t JexNativeIdHashIndex::hashOf(const JexSyncItemIdentifier* id) {
  uint32_t code = id ? id->getHashCode() : 0;
  return JexSimpleHashCodeFunction(reinterpret_cast<const void*>(static_cast<uintptr_t>(code)));
}

JexResult JexNativeIdHashIndex::getItemDataPosition(const JexSyncItemIdentifier* id, JexItemDataComparator* comparator,
                                                    void* key, unsigned long* position) {
  return JexGenericIdHashIndex::getItemDataPosition(hashOf(id), comparator, key, position);
}

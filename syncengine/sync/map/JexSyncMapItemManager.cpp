/*
 * Keeps a sync map in one file of big-endian records, finds entries through two caches and two
 * hash indexes, and writes changes in one of two modes. In incremental mode a change is journaled,
 * committed and then followed in the caches and indexes; freed slots count as waste until
 * compaction copies the live records to a new file. In full rewrite mode the LRU cache is the
 * whole map and the file is replaced as a whole, without index files. Groups put off landing until
 * their outermost end. initialize comes before lookups and changes, and settle before index use.
 */
#include "JexSyncMapItemManager.h"

#include <cstring>

#include "JexAbstractFile.h"
#include "JexBinaryFileJournalizer.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMapAdditionalDataManager.h"
#include "JexSyncMapItem.h"
#include "JexSyncMapItemIterator.h"
#include "JexSyncServiceInfo.h"
#include "JexWriter.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.itemmanager", slot);
}

// Record layout: size at 0, slot status at 4 (1 in use, 0 free), sync id at 5, data type at 9,
// local and remote change counts at 13 and 15, state flags at 17, parent sync id at 19, native id
// length at 23, key length at 27, the native id from 31 and the key after it. kMinRecord is those
// 31 fixed bytes less the 4 of the size field.
constexpr uint32_t kMinRecord = 27;
constexpr uint32_t kMaxRecord = 10240;
constexpr uint32_t kKeyRoom = 32;
constexpr uint32_t kFixedPart = 31;

// What a hash index hands back to compareItem through its void pointer. A native id that is not
// null decides the search; the sync id counts only without one.
struct SearchKey {
  int32_t syncId;
  JexSyncItemIdentifier* nativeId;
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void putBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void patchBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A false return with no error recorded still counts as deleted, so callers stop only on a
// reported error.
bool deleted(JexAbstractFile* file) { return file->deleteFile(true) || file->getLastErrorCode() == JEX_S_OK; }

// For paths already known to have failed: when the file recorded no failing code, JEX_E_FAILED is
// returned, so that a caller testing JexFailed does not go on.
JexResult failureOf(JexAbstractFile* file) {
  JexResult r = file->getLastErrorCode();
  return JexFailed(r) ? r : JEX_E_FAILED;
}

// A null id equals only another null id, so an entry that gains or loses its native id counts as
// changed.
bool sameId(JexSyncItemIdentifier* a, JexSyncItemIdentifier* b) {
  if (!a || !b) return a == b;
  return a == b || a->equals(b);
}

// An entry without a native id cannot match a search by native id, even when its sync id is the
// one in the key.
bool matchesKey(const SearchKey* key, JexSyncMapItem* item) {
  if (key->nativeId) return item->getNativeId() && key->nativeId->equals(item->getNativeId());
  return item->getSyncId() == key->syncId;
}
}  // namespace

// Buffered reads of a map file from a given position. With a journal in
// group mode the group's bytes come first: a stretch the group holds is read
// from it, the rest from the file with the group's bytes laid over, and a
// file read after a stretch of the group seeks to its place first.
class JexSyncMapItemManager::Reader {
 public:
  // Nothing is sought here: either the caller has placed the file at the position, or the group
  // holds the bytes there, and then the first read from the file itself seeks.
  Reader(JexAbstractFile* file, uint32_t bufferSize, uint32_t position = 0,
         const JexBinaryFileJournalizer* journal = nullptr, uint32_t identifier = 0)
      : m_file(file), m_buffer(bufferSize), m_position(position), m_journal(journal), m_identifier(identifier) {}
  // JEX_S_OK with all bytes, JEX_S_END_OF_STREAM when none was left,
  // 0xC0030005 when the file ended inside.
  JexResult read(uint8_t* out, uint32_t count) {
    // A record may straddle chunks: with 100 bytes left in the chunk and 160 wanted, the loop
    // copies 100, refills and copies the other 60.
    uint32_t got = 0;
    while (got < count) {
      if (m_at == m_length && !fill()) return got == 0 ? JEX_S_END_OF_STREAM : JEX_E_NOT_ENOUGH_DATA;
      uint32_t n = std::min(count - got, m_length - m_at);
      std::memcpy(out + got, m_chunk + m_at, n);
      m_at += n;
      got += n;
    }
    return JEX_S_OK;
  }

 private:
  // Replaces a used-up chunk. m_position is where the next chunk starts, not how far the caller
  // has read.
  bool fill() {
    const bool grouped = m_journal && m_journal->inGroup();
    uint32_t length = 0;
    if (grouped) {
      const uint8_t* held = m_journal->groupBytesAt(m_identifier, m_position, &length);
      if (held) {
        // The chunk points into the journal's own bytes, not into a copy, so the group must not
        // change while the reader is in use.
        m_chunk = held;
        return advance(length);
      }
    }
    if (m_fileBehind && m_file->seek(static_cast<int32_t>(m_position), 0) != static_cast<int32_t>(m_position)) return false;
    m_fileBehind = false;
    const uint32_t room = static_cast<uint32_t>(m_buffer.size());
    int32_t n = m_file->read(m_buffer.data(), static_cast<int32_t>(room));
    length = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (grouped) {
      uint32_t end = m_journal->groupEnd(m_identifier);
      // The group may reach past the end of the file. With a file of 1000 bytes, a group ending at
      // 1300, position 900 and a buffer of 512, the read gives 100 bytes; length becomes 400, and
      // the other 300 are zeroed before the overlay. The file then stands at 1000 but the reader
      // at 1300, hence the seek before the next file read.
      if (end > m_position + length) {
        uint32_t more = std::min(room, end - m_position);
        std::memset(m_buffer.data() + length, 0, more - length);
        length = more;
        m_fileBehind = true;
      }
      m_journal->overlay(m_identifier, m_position, m_buffer.data(), length);
    }
    m_chunk = m_buffer.data();
    return advance(length);
  }

  bool advance(uint32_t length) {
    if (length == 0) return false;
    if (m_chunk != m_buffer.data()) m_fileBehind = true;
    m_position += length;
    m_at = 0;
    m_length = length;
    return true;
  }

  JexAbstractFile* m_file;
  std::vector<uint8_t> m_buffer;
  const uint8_t* m_chunk = nullptr;
  uint32_t m_at = 0;
  uint32_t m_length = 0;
  uint32_t m_position;
  const JexBinaryFileJournalizer* m_journal;
  uint32_t m_identifier;
  // The file's own position is not the reader's.
  bool m_fileBehind = false;
};

JexSyncMapItemManager::JexSyncMapItemManager(const char16_t* prefix, JexBinaryFileJournalizer* journal,
                                             unsigned long journalFileId,
                                             JexSyncMapAdditionalDataManager* additionalData,
                                             JexSyncServiceInfo* serviceInfo, unsigned long wasteThreshold,
                                             unsigned long lruCapacity, bool fullRewriteAllowed, bool fileFlag,
                                             const JexSyncMapFileFactory& files)
    : m_prefix(prefix),
      m_lru(lruCapacity),
      m_journal(journal),
      m_journalId(static_cast<uint32_t>(journalFileId)),
      m_additionalData(additionalData),
      m_serviceInfo(serviceInfo),
      m_threshold(static_cast<uint32_t>(wasteThreshold)),
      m_fullRewriteAllowed(fullRewriteAllowed),
      m_lruCapacity(static_cast<uint32_t>(lruCapacity)),
      m_accessBit(fileFlag ? 4 : 0) {
  // An empty factory means real files. The same factory makes the three map files and the four
  // index files, so one argument replaces them together.
  JexSyncMapFileFactory make = files ? files : JexSyncMapFileFactory([](const char16_t* path) { return JexAbstractFile::instantiate(path); });
  m_map.reset(make(fileName(u"map.bin").c_str()));
  m_rebuildFile.reset(make(fileName(u"map2.bin").c_str()));
  m_rewriteFile.reset(make(fileName(u"maptmp.bin").c_str()));
  m_syncIndex = std::make_unique<JexSyncIdHashIndex>(make(fileName(u"idix.bin").c_str()),
                                                     make(fileName(u"idix2.bin").c_str()), fileFlag, 256, 512, 12);
  m_nativeIndex = std::make_unique<JexNativeIdHashIndex>(make(fileName(u"nidix.bin").c_str()),
                                                         make(fileName(u"nidix2.bin").c_str()), fileFlag, 256, 512, 12);
}

JexSyncMapItemManager::~JexSyncMapItemManager() { clearCaches(); }

// A group in full rewrite mode may have raised the LRU capacity (see itemAdded), so clearing also
// puts the configured one back. Pins go too: an entry with pending changes is no longer pinned
// afterwards.
void JexSyncMapItemManager::clearCaches() {
  m_lru.clear();
  m_lru.setCapacity(m_lruCapacity);
  m_explicit.clear();
}

void JexSyncMapItemManager::closeFile() {
  m_map->close();
  m_rebuildFile->close();
  m_rewriteFile->close();
  m_mapOpen = false;
}

JexResult JexSyncMapItemManager::openMap() {
  if (m_map->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    m_mapOpen = true;
    return JEX_S_OK;
  }
  JexResult r = failureOf(m_map.get());
  logger()->error("Failed to open map file '%lls': %s (%d)", m_map->getFullFileName().c_str(),
                  getJexErrorString(r).c_str(), m_map->getPlatformLastErrorCode());
  return r;
}

// ---- records ----

JexResult JexSyncMapItemManager::parseRecord(const std::vector<uint8_t>& record, JexSyncMapItem** item) {
  const uint8_t* p = record.data();
  uint32_t size = static_cast<uint32_t>(record.size());
  int32_t syncId = static_cast<int32_t>(be32(p + 5));
  // The data type takes four bytes in the file, but only its low 16 bits are kept.
  uint16_t dataType = static_cast<uint16_t>(be32(p + 9));
  uint32_t idLength = be32(p + 23), keyLength = be32(p + 27);
  // Both lengths come from the file, so the sum is taken in 64 bits: 0xFFFFFFFF and 1 would add up
  // to 0 in 32 bits and pass. A sum below the record's size is fine, since padding or the rest of
  // a longer former record may follow the key. A key length of 0 counts as damage.
  if (uint64_t(idLength) + keyLength + kMinRecord > size - 4 || keyLength == 0) {
    logger()->error("Invalid change key size for item %#x. Total entry size: %d, native id size: %d, change key size: %d",
                    syncId, static_cast<int>(size), static_cast<int>(idLength), static_cast<int>(keyLength));
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  JexResult r = JEX_S_OK;
  JexSyncItemIdentifier* nativeId = nullptr;
  if (idLength > 0) {
    JexMemoryBufferInputStream in(p + kFixedPart, idLength);
    nativeId = m_serviceInfo->createPlatformIdFromStream(dataType, &in, &r);
    if (!nativeId) return JexFailed(r) ? r : JEX_E_FAILED;
  }
  JexSyncItemChangeKey* key =
      m_serviceInfo->createPlatformChangeKeyFromBuffer(dataType, p + kFixedPart + idLength, keyLength, &r);
  if (!key) {
    logger()->error("Creating sync item change key failed (%#p): %s", static_cast<void*>(nullptr),
                    getJexErrorString(r).c_str());
    jexRelease(nativeId);
    return JexFailed(r) ? r : JEX_E_FAILED;
  }
  auto* entry = new JexSyncMapItem(static_cast<int32_t>(be32(p + 19)), syncId, nativeId, key, dataType);
  // The references this method got with the two ids go once the entry is built. item is set only
  // after that, so a failure above leaves the null that the reading methods put there.
  jexRelease(nativeId);
  jexRelease(key);
  entry->setLocalChangeCount(be16(p + 13));
  entry->setRemoteChangeCount(be16(p + 15));
  entry->addStateFlags(be16(p + 17));
  *item = entry;
  return JEX_S_OK;
}

// A free record gives JEX_S_OK with a null item, so callers test the item as well as the result
// and add the size to their position in both cases. A live item comes with a reference for the
// caller. raw, when given, receives a live record's bytes unchanged, for rebuildMapFile to copy.
JexResult JexSyncMapItemManager::readNextEntry(Reader& in, JexSyncMapItem** item, uint32_t* size,
                                               std::vector<uint8_t>* raw) {
  *item = nullptr;
  uint8_t head[4];
  JexResult r = in.read(head, 4);
  // One to three stray bytes count as the end just as none do; only a record whose size field was
  // whole can be cut short.
  if (r == JEX_S_END_OF_STREAM || r == JEX_E_NOT_ENOUGH_DATA) return JEX_S_END_OF_STREAM;
  if (JexFailed(r)) return r;
  uint32_t n = be32(head);
  // Checked before the allocation below, because a damaged size field could ask for up to 4 GB.
  if (n < kMinRecord || n > kMaxRecord) {
    logger()->error("Invalid record size: %d", static_cast<int>(n));
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  std::vector<uint8_t> record(n);
  std::memcpy(record.data(), head, 4);
  r = in.read(record.data() + 4, n - 4);
  // A record cut short by the end of the file is damage, not an end.
  if (r != JEX_S_OK) return JexFailed(r) && r != JEX_E_NOT_ENOUGH_DATA ? r : JEX_E_PERSISTENCE_CORRUPTED;
  *size = n;
  if (record[4] == 0) return JEX_S_OK;
  if (record[4] != 1) {
    logger()->error("Invalid slot status: %d", record[4]);
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  r = parseRecord(record, item);
  if (r == JEX_S_OK && raw) raw->swap(record);
  return r;
}

JexResult JexSyncMapItemManager::readRecordAt(JexAbstractFile* file, uint32_t position, JexSyncMapItem** item,
                                              uint32_t* size) {
  *item = nullptr;
  uint32_t held = 0;
  const bool grouped = file == m_map.get() && m_journal->inGroup();
  // A record the group holds needs no seek of the file.
  if (!(grouped && m_journal->groupBytesAt(m_journalId, position, &held)) &&
      file->seek(static_cast<int32_t>(position), 0) != static_cast<int32_t>(position)) {
    // A seek can miss its place without recording an error; the caller must still see a failure,
    // so a fixed code is used then.
    JexResult r = file->getLastErrorCode();
    logger()->error("Failed to read item data: Seek to %d failed: %s (%d, %d, %d)", static_cast<int>(position),
                    getJexErrorString(r).c_str(), file->getPlatformLastErrorCode(), static_cast<int>(position),
                    file->getSize());
    return JexFailed(r) ? r : 0xC0080001u;
  }
  // The journal goes along only for the map file, since the group's bytes are kept under the map's
  // identifier. The buffer is small because one record is wanted and whatever was read past it is
  // thrown away with the reader.
  Reader in(file, 512, position, file == m_map.get() ? m_journal : nullptr, m_journalId);
  return readNextEntry(in, item, size, nullptr);
}

// A fresh record gets its own length as its size. A rewritten one keeps oldSize, the size of the
// slot it is to go back into, so that a walk over the file still finds the next record. When the
// bytes turn out not to fit the slot, itemModified patches the size.
JexResult JexSyncMapItemManager::buildRecord(JexSyncMapItem* item, bool fresh, uint32_t oldSize,
                                             std::vector<uint8_t>& out) {
  JexDynamicBufferOutputStream id(128), key(128);
  JexResult r = item->getNativeId() ? item->getNativeId()->serialize(&id) : JEX_S_OK;
  if (r == JEX_S_OK) r = item->getChangeKey() ? item->getChangeKey()->serialize(&key) : JEX_E_INVALID_STATE;
  if (r == JEX_S_OK && key.getCount() == 0) r = JEX_E_INVALID_DATA;  // an empty key would read back as damage
  if (JexFailed(r)) return r;
  out.clear();
  out.reserve(128);
  // Four bytes for the size, patched in at the end when the length is known.
  putBe32(out, 0);
  out.push_back(1);
  putBe32(out, static_cast<uint32_t>(item->getSyncId()));
  putBe32(out, item->getDataType());
  putBe16(out, item->getLocalChangeCount());
  putBe16(out, item->getRemoteChangeCount());
  putBe16(out, item->getStateFlags());
  putBe32(out, static_cast<uint32_t>(item->getParentSyncId()));
  putBe32(out, id.getCount());
  putBe32(out, key.getCount());
  out.insert(out.end(), id.getBuffer(), id.getBuffer() + id.getCount());
  out.insert(out.end(), key.getBuffer(), key.getBuffer() + key.getCount());
  // Zero bytes fill a short key up to 32, so that the key can grow later without moving the
  // record. With a native id of 10 and a key of 20 the record has 61 bytes and gets 12 more, 73 in
  // all; a later key of 30 needs 71 and still fits.
  if (fresh && key.getCount() < kKeyRoom) out.resize(out.size() + kKeyRoom - key.getCount(), 0);
  // A record the reader would refuse is never written.
  if (out.size() > kMaxRecord) return JEX_E_INVALID_DATA;
  patchBe32(out.data(), fresh ? static_cast<uint32_t>(out.size()) : oldSize);
  return JEX_S_OK;
}

// Offset 1 writes count, size and wasted bytes, 12 bytes up to the header's end at 13. Offset 5
// writes only the last two, and count is ignored. The fields belong in the same commit as the
// records they describe, or walkMapFile would find header and data at odds.
JexResult JexSyncMapItemManager::journalHeader(uint32_t offset, uint32_t count, uint32_t size, uint32_t wasted) {
  std::vector<uint8_t> bytes;
  if (offset == 1) putBe32(bytes, count);
  putBe32(bytes, size);
  putBe32(bytes, wasted);
  return m_journal->addWriteOperation(m_journalId, offset, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// Callers need both answers. A failure with willLand false means that nothing changes: they cancel
// prepared index updates and leave counts and caches alone. A failure with willLand true means
// that the change reaches the file later: they take it into the counts and caches, set
// m_indexesStale and still return the error.
JexResult JexSyncMapItemManager::commitJournal(bool* willLand) {
  JexResult r = m_journal->commit();
  *willLand = r == JEX_S_OK;
  if (r == JEX_S_OK) return r;
  m_journal->discardOperations(m_journalId);
  if (!m_journal->wasGroupWritten()) return r;
  // The group is in the journal and lands whatever happens; try once more
  // to land it now.
  *willLand = true;
  return m_journal->applyExistingJournal() == JEX_S_OK ? JEX_S_OK : r;
}

// A change whose journal could not be applied lands later, so the index
// files cannot be updated now; their markers stay (the next start rebuilds
// them) and the next operation lands the journal and refeeds them first.
JexResult JexSyncMapItemManager::settle() {
  // The flag is cleared only after both indexes were fed again, so a failure here makes the next
  // call start over. JEX_S_NOTHING_TO_DO from the journal is no failure: the indexes still need
  // their feed.
  if (!m_indexesStale) return JEX_S_OK;
  JexResult r = m_journal->applyExistingJournal();
  if (JexFailed(r)) return r;
  r = refeedMapItemsToIndexes(true, true);
  if (r == JEX_S_OK) m_indexesStale = false;
  return r;
}

// ---- start-up ----

JexResult JexSyncMapItemManager::initialize() {
  if (!m_map || !m_rebuildFile || !m_rewriteFile) return JEX_E_OUT_OF_MEMORY;
  bool discardedSecondMap = false;
  // rebuildMapFile deletes the map only when map2.bin is complete, so map2.bin without a map is
  // the finished copy and takes over its name. With both present the map is still whole and the
  // second file may be half written, so the second one goes.
  if (m_rebuildFile->exists()) {
    if (!m_map->exists()) {
      JexResult r = m_rebuildFile->rename(fileName(u"map2.bin").c_str(), fileName(u"map.bin").c_str());
      if (JexFailed(r)) {
        logger()->error("Failed to rename sync map file: %s (%d)", getJexErrorString(r).c_str(),
                        m_rebuildFile->getPlatformLastErrorCode());
        return r;
      }
    } else {
      deleted(m_rebuildFile.get());
    }
    // The indexes may describe the second map: build them from the first.
    discardedSecondMap = true;
  }
  // endGroup can run this method again, so the flag keeps the map from being registered with the
  // journal twice.
  if (!m_registered) m_journal->addAssociatedDataFile(m_map.get(), m_journalId);
  m_registered = true;
  m_count = m_fileSize = m_wasted = 0;
  bool rebuildSync = m_syncIndex->initialize() != JEX_S_OK || discardedSecondMap;
  bool rebuildNative = m_nativeIndex->initialize() != JEX_S_OK || discardedSecondMap;

  if (!m_map->exists()) {
    // With no map, maptmp.bin is the complete copy of a full rewrite that stopped between deleting
    // the old map and renaming the new one. With neither file there is no map yet.
    if (!m_rewriteFile->exists()) {
      logger()->info("No map file exists - creating new");
      m_fullRewrite = m_fullRewriteAllowed;
      return createEmptyMapAndIndexes();
    }
    JexResult r = m_rewriteFile->rename(fileName(u"maptmp.bin").c_str(), fileName(u"map.bin").c_str());
    if (JexFailed(r)) {
      logger()->error("Failed to rename sync map file: %s (%d)", getJexErrorString(r).c_str(),
                      m_rewriteFile->getPlatformLastErrorCode());
      return r;
    }
  } else if (m_rewriteFile->exists()) {
    // Both files together mean that a full rewrite stopped before it deleted the map: the old map
    // stands, and the copy may be unfinished.
    deleted(m_rewriteFile.get());
  }
  JexResult r = openMap();
  if (JexFailed(r)) return r;
  // The journal is replayed before the header is read, since a committed change may have reached
  // the file only in part; header and records need not agree until then.
  JexResult journal = m_journal->applyExistingJournal();
  if (JexFailed(journal)) {
    logger()->error("Applying existing journal failed: %#x", journal);
    closeFile();
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  bool noJournal = journal == JEX_S_NOTHING_TO_DO;
  m_map->seek(0, 0);
  int32_t size = m_map->getSize();
  if (size < static_cast<int32_t>(kHeaderSize)) {
    logger()->error("The map file '%lls' is corrupt: Invalid size: %d", m_map->getFullFileName().c_str(), size);
    closeFile();
    // A file of 0 bytes holds nothing to lose and is made anew below; 1 to 12 bytes are a broken
    // header and count as damage.
    if (size != 0) return JEX_E_PERSISTENCE_CORRUPTED;
    deleted(m_map.get());
    m_fullRewrite = m_fullRewriteAllowed;
    return createEmptyMapAndIndexes();
  }
  Reader in(m_map.get(), 4096, 0, m_journal, m_journalId);
  uint8_t header[kHeaderSize];
  if (in.read(header, kHeaderSize) != JEX_S_OK) {
    closeFile();
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  if (header[0] > kVersion) {
    logger()->error("Invalid map file version: %d", header[0]);
    closeFile();
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  uint32_t count = be32(header + 1), fileSize = be32(header + 5), wasted = be32(header + 9);
  // An older version is checked without feeding the indexes: rebuildMapFile empties and feeds them
  // itself while it copies the records under a header of the current version.
  if (header[0] < kVersion) {
    m_fullRewrite = false;
    r = walkMapFile(count, fileSize, wasted, false, false);
    return r == JEX_S_OK ? rebuildMapFile() : r;
  }
  // rewriteFullMapFile clears the journal and both indexes when full rewrite mode begins, so a map
  // left by that mode comes back with both indexes to rebuild and no journal to replay. If one
  // index is still good, or a journal was applied, the map stays incremental. The count must also
  // fit the LRU cache, which is to hold the whole map.
  m_fullRewrite = m_fullRewriteAllowed && rebuildSync && rebuildNative && noJournal && count <= m_lru.getCapacity();
  if (!m_fullRewrite) {
    JexResult prepared = rebuildSync ? m_syncIndex->prepareForIndexRebuild(count) : JEX_S_OK;
    if (prepared == JEX_S_OK && rebuildNative) prepared = m_nativeIndex->prepareForIndexRebuild(count);
    if (JexFailed(prepared)) {
      logger()->error("Failed to prepare index for rebuild");
      closeFile();
      return prepared;
    }
  }
  r = walkMapFile(count, fileSize, wasted, !m_fullRewrite && rebuildSync, !m_fullRewrite && rebuildNative);
  if (JexFailed(r)) return r;
  if (!m_fullRewrite) {
    // Both indexes are finalized even when the first one fails; the first error is the one
    // returned.
    JexResult finished = rebuildSync ? m_syncIndex->finalizeIndexRebuild() : JEX_S_OK;
    JexResult native = rebuildNative ? m_nativeIndex->finalizeIndexRebuild() : JEX_S_OK;
    if (finished == JEX_S_OK) finished = native;
    if (JexFailed(finished)) return finished;
  }
  logger()->info("Successfully read %d records from map file '%lls'", static_cast<int>(m_count),
                 m_map->getFullFileName().c_str());
  // Full rewrite mode works without an open map file, because a write deletes map.bin and renames
  // a new file into its place.
  if (m_fullRewrite) closeFile();
  return JEX_S_OK;
}

// Reads every record after the header, checking it against the header and
// feeding the indexes being rebuilt and the LRU cache.
JexResult JexSyncMapItemManager::walkMapFile(uint32_t expectedCount, uint32_t expectedSize, uint32_t expectedWasted,
                                             bool rebuildSync, bool rebuildNative) {
  if (m_map->seek(static_cast<int32_t>(kHeaderSize), 0) != static_cast<int32_t>(kHeaderSize)) {
    closeFile();
    return failureOf(m_map.get());
  }
  Reader in(m_map.get(), 4096, kHeaderSize, m_journal, m_journalId);
  // Running totals to hold against the header. A live record of 73 bytes and a free one of 60 end
  // at 13 + 73 + 60 = 146, so the header must say count 1, size 146 and wasted 60.
  uint32_t position = kHeaderSize, used = 0, free = 0;
  // Entries cached before the damage showed must not be handed out as the map's, so the failures
  // below clear the caches as well as closing the files.
  auto corrupt = [&](JexResult r) {
    clearCaches();
    closeFile();
    return r;
  };
  for (;;) {
    JexSyncMapItem* item = nullptr;
    uint32_t size = 0;
    JexResult r = readNextEntry(in, &item, &size, nullptr);
    if (r == JEX_S_END_OF_STREAM) {
      if (position == expectedSize && free == expectedWasted && used == expectedCount) break;
      logger()->error(
          "Actual file data did not match header information: File size: %d / %d, wasted bytes: %d / %d, record "
          "count: %d / %d",
          static_cast<int>(expectedSize), static_cast<int>(position), static_cast<int>(expectedWasted),
          static_cast<int>(free), static_cast<int>(expectedCount), static_cast<int>(used));
      return corrupt(JEX_E_PERSISTENCE_CORRUPTED);
    }
    if (JexFailed(r)) {
      logger()->error("Reading data from map file failed: %s", getJexErrorString(r).c_str());
      return corrupt(r);
    }
    if (!item) {
      free += size;
      // The wasted bytes, the record count and the position are each checked on the way too, so a
      // damaged file is given up at the first excess instead of being read to its end.
      if (free > expectedWasted) {
        logger()->error(
            "The map file contained too many invalid records. Expected %d bytes worth of invalid data, got at least "
            "one byte more",
            static_cast<int>(expectedWasted));
        return corrupt(JEX_E_PERSISTENCE_CORRUPTED);
      }
    } else {
      if (++used > expectedCount) {
        item->release();
        logger()->error("The map file contained too many valid records. Expected %d, got at least one more",
                        static_cast<int>(expectedCount));
        return corrupt(JEX_E_PERSISTENCE_CORRUPTED);
      }
      // The last argument is false while an index is being rebuilt and true within a simple
      // update.
      if (rebuildSync) m_syncIndex->addItem(item->getSyncId(), position, false);
      if (rebuildNative && item->getNativeId()) m_nativeIndex->addItem(item->getNativeId(), position, false);
      // Records are cached only while there is room, so none is pushed out and those nearest the
      // header stay. In full rewrite mode the count was held against the capacity beforehand, so
      // the whole map gets in.
      if (m_lru.getCount() < m_lru.getCapacity()) m_lru.moveItemToHead(item, position, size);
      item->release();
    }
    position += size;
    if (position > expectedSize) {
      logger()->error(
          "The map file contained too much data. Expected %d bytes worth of data, got at least one byte more",
          static_cast<int>(expectedSize));
      return corrupt(JEX_E_PERSISTENCE_CORRUPTED);
    }
  }
  m_count = expectedCount;
  m_fileSize = expectedSize;
  m_wasted = expectedWasted;
  return JEX_S_OK;
}

// The caller sets m_fullRewrite first; it decides whether the empty map is written through
// maptmp.bin without index files, or created here with a journaled header and two empty indexes.
JexResult JexSyncMapItemManager::createEmptyMapAndIndexes() {
  m_count = 0;
  m_fileSize = kHeaderSize;
  m_wasted = 0;
  clearCaches();
  if (m_fullRewrite) return rewriteFullMapFile(true);
  if (!m_map->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    JexResult r = failureOf(m_map.get());
    logger()->error("Failed to create map file '%lls': %s (%d)", m_map->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_map->getPlatformLastErrorCode());
    return r;
  }
  m_mapOpen = true;
  // The version, count 0, the header's own 13 bytes as the file size, and 0 wasted bytes.
  uint8_t header[kHeaderSize] = {kVersion, 0, 0, 0, 0, 0, 0, 0, kHeaderSize, 0, 0, 0, 0};
  JexResult r = m_journal->addWriteOperation(m_journalId, 0, header, kHeaderSize);
  bool landed = false;
  if (r == JEX_S_OK) r = commitJournal(&landed);
  if (JexFailed(r)) {
    logger()->error("Failed to create map file '%lls': %s", m_map->getFullFileName().c_str(),
                    getJexErrorString(r).c_str());
  } else {
    // Preparing and finalizing with no item in between leaves each index empty and finished, ready
    // for the simple update of the first add.
    r = m_syncIndex->prepareForIndexRebuild(0);
    if (r == JEX_S_OK) r = m_syncIndex->finalizeIndexRebuild();
    if (r == JEX_S_OK) r = m_nativeIndex->prepareForIndexRebuild(0);
    if (r == JEX_S_OK) r = m_nativeIndex->finalizeIndexRebuild();
    if (JexFailed(r)) logger()->error("Failed to create empty indexes");
  }
  if (JexFailed(r)) {
    closeFile();
    deleted(m_map.get());
    m_journal->clearAllData();  // a header kept for replay must not land on a later map
  }
  return r;
}

// ---- whole-file operations ----

bool JexSyncMapItemManager::needToRebuildMapFile() const {
  // m_threshold is the percentage of wasted bytes the file may hold. With 25 and a file of 1000
  // bytes, 250 wasted bytes are kept, as 25000 is not below 25000, and 251 call for a rebuild.
  // Full rewrite mode leaves no free slots behind and needs no compaction.
  return !m_fullRewrite && m_fileSize * m_threshold < 100 * m_wasted;
}

// Copies the live records to map2.bin, which then becomes the map. With a record of 73 bytes at
// 13, a free one of 60 at 86 and one of 80 at 146, the file has 226 bytes; the new one has 166,
// and the last record moves to 86. JEX_S_OK also comes back when the work was only put off, so
// callers cannot read it as proof that positions changed.
JexResult JexSyncMapItemManager::rebuildMapFile() {
  if (m_iterators > 0 || m_groupDepth > 0) {
    // Open iterators walk the current file, and a group's changes are not
    // in it yet; compaction waits for them.
    m_compactionDeferred = true;
    return JEX_S_OK;
  }
  m_compactionDeferred = false;
  logger()->info("Rebuilding map file '%lls'. Record count: %d, file size: %d, wasted bytes: %d",
                 m_map->getFullFileName().c_str(), static_cast<int>(m_count), static_cast<int>(m_fileSize),
                 static_cast<int>(m_wasted));
  deleted(m_rewriteFile.get());
  JexAbstractFile* next = m_rebuildFile.get();
  uint32_t newSize = m_fileSize - m_wasted;
  auto failWith = [&](JexResult r) {
    next->close();
    deleted(next);
    logger()->error("Failed to rebuild map file: %s", getJexErrorString(r).c_str());
    // The indexes were emptied for the rebuild: feed them from the old map.
    refeedMapItemsToIndexes(true, true);
    return r;
  };
  // Until the indexes are prepared further down, a failure only has to remove the new file. After
  // that point failWith is needed, as the indexes no longer describe the old map.
  if (!next->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    JexResult r = failureOf(next);
    logger()->error("Failed to create temporary map file '%lls': %s (%d)", next->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), next->getPlatformLastErrorCode());
    return r;
  }
  if (!next->setFileSize(static_cast<int32_t>(newSize)) || next->seek(0, 0) != 0) {
    JexResult r = failureOf(next);
    logger()->error("Failed to set the size of temporary map file '%lls' to %d bytes: %s (%d)",
                    next->getFullFileName().c_str(), static_cast<int>(newSize), getJexErrorString(r).c_str(),
                    next->getPlatformLastErrorCode());
    next->close();
    deleted(next);
    return r;
  }
  std::vector<uint8_t> header;
  header.push_back(kVersion);
  putBe32(header, m_count);
  putBe32(header, newSize);
  putBe32(header, 0);
  if (next->write(header.data(), kHeaderSize) != static_cast<int32_t>(kHeaderSize)) {
    JexResult r = failureOf(next);
    logger()->error("Failed to write header of temporary map file '%lls': %s (%d)", next->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), next->getPlatformLastErrorCode());
    next->close();
    deleted(next);
    return r;
  }
  JexResult r = m_syncIndex->prepareForIndexRebuild(m_count);
  if (JexFailed(r)) {
    logger()->error("Cannot rebuild map file - sync id index preparation failed: %s", getJexErrorString(r).c_str());
    return failWith(r);
  }
  r = m_nativeIndex->prepareForIndexRebuild(m_count);
  if (JexFailed(r)) {
    logger()->error("Cannot rebuild map file - native id index preparation failed: %s", getJexErrorString(r).c_str());
    return failWith(r);
  }
  // New positions reach the caches only once the new file is in place.
  struct Moved {
    int32_t syncId;
    uint32_t position, size;
  };
  std::vector<Moved> moved;
  moved.reserve(m_count);
  uint32_t position = kHeaderSize;
  if (m_map->seek(static_cast<int32_t>(kHeaderSize), 0) != static_cast<int32_t>(kHeaderSize)) return failWith(failureOf(m_map.get()));
  Reader in(m_map.get(), 4096, kHeaderSize, m_journal, m_journalId);
  for (;;) {
    JexSyncMapItem* item = nullptr;
    uint32_t size = 0;
    std::vector<uint8_t> raw;
    r = readNextEntry(in, &item, &size, &raw);
    if (r == JEX_S_END_OF_STREAM) break;
    if (JexFailed(r)) return failWith(r);
    if (!item) continue;
    // The bytes are copied as they are, padding included, so sizes stay and only positions change.
    bool written = next->write(raw.data(), static_cast<int32_t>(size)) == static_cast<int32_t>(size);
    if (written) {
      m_syncIndex->addItem(item->getSyncId(), position, false);
      if (item->getNativeId()) m_nativeIndex->addItem(item->getNativeId(), position, false);
      moved.push_back({item->getSyncId(), position, size});
      position += size;
    }
    item->release();
    if (!written) {
      r = failureOf(next);
      logger()->error("Failed to write data to new map file: %s", getJexErrorString(r).c_str());
      return failWith(r);
    }
  }
  // The copied records must add up to the size worked out from the totals in memory. If they do
  // not, the totals are wrong, and the old map is kept.
  if (position != newSize) return failWith(JEX_E_PERSISTENCE_CORRUPTED);
  r = next->flush();
  next->close();
  if (JexFailed(r)) return failWith(r);
  // The markers stay until map2 has become the map, so a stop in between
  // rebuilds the indexes from whichever file start-up keeps.
  r = m_syncIndex->finalizeIndexRebuild(true);
  JexResult native = m_nativeIndex->finalizeIndexRebuild(true);
  if (r == JEX_S_OK) r = native;
  if (JexFailed(r)) return failWith(r);
  closeFile();
  // Once map.bin is deleted, map2.bin alone holds the records, so from there on a failure must
  // leave map2.bin where it is.
  if (!deleted(m_map.get())) {
    r = failureOf(m_map.get());
    deleted(next);
    if (openMap() == JEX_S_OK) refeedMapItemsToIndexes(true, true);
    return r;
  }
  r = next->rename(fileName(u"map2.bin").c_str(), fileName(u"map.bin").c_str());
  if (JexFailed(r)) {
    // Start-up completes the rename; until then the map is unusable.
    logger()->error("Failed to rename the temporary map file '%lls': %s (%d)", next->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), next->getPlatformLastErrorCode());
    return r;
  }
  m_fileSize = newSize;
  m_wasted = 0;
  // File order matters here: records move only towards the header, so a place has been left before
  // another entry takes it. With three records of 60 bytes and the first one free, the second goes
  // from 73 to 13 and then the third from 133 to 73. The temporary entry carries a sync id and
  // nothing else, enough to name the cached one.
  for (const Moved& m : moved) {
    JexSyncMapItem key(0, m.syncId, nullptr, nullptr, 0);
    m_lru.repositionItem(&key, m.position, m.size);
    m_explicit.repositionItem(&key, m.position, m.size);
  }
  if (!m_map->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    r = failureOf(m_map.get());
    logger()->error("Failed to open map file '%lls' after rebuilding it: %s (%d)", m_map->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), m_map->getPlatformLastErrorCode());
    return r;
  }
  m_mapOpen = true;
  // Only now does map.bin hold the records at the positions the indexes were given, so only now
  // may the markers go.
  r = m_syncIndex->removeMarker();
  native = m_nativeIndex->removeMarker();
  return r == JEX_S_OK ? native : r;
}

// Needs the whole map in the LRU cache: the file is built from that cache alone, while the header
// takes its count from m_count. first is true when the mode begins, for a new map or after
// incremental updates.
JexResult JexSyncMapItemManager::rewriteFullMapFile(bool first) {
  if (first) {
    // What incremental mode left would describe a file that is about to go: a journal replayed
    // later would write over the new map, and the indexes would point to old positions.
    deleted(m_rebuildFile.get());
    m_journal->clearAllData();
    m_syncIndex->clearAllData();
    m_nativeIndex->clearAllData();
    closeFile();
  }
  m_wasted = 0;
  std::vector<uint8_t> buffer;
  buffer.reserve(2048);
  buffer.push_back(kVersion);
  putBe32(buffer, m_count);
  // The size is not known yet and is patched in at offset 5 below. The wasted bytes stay 0, as a
  // file written whole has no free slots.
  putBe32(buffer, 0);
  putBe32(buffer, 0);
  struct Placed {
    JexSyncMapItem* item;
    uint32_t position, size;
  };
  std::vector<Placed> placed;
  auto it = m_lru.iterateItems();
  unsigned long ignored = 0;
  std::vector<uint8_t> record;
  while (JexSyncMapItem* item = it.getNext(ignored)) {
    JexResult r = buildRecord(item, true, 0, record);
    if (JexFailed(r)) {
      logger()->error("Failed to write item data while rewriting full map file: %s", getJexErrorString(r).c_str());
      return r;
    }
    // Positions are only noted here and reach the caches after the rename, so a rewrite that fails
    // leaves the cached positions as they were.
    placed.push_back({item, static_cast<uint32_t>(buffer.size()), static_cast<uint32_t>(record.size())});
    buffer.insert(buffer.end(), record.begin(), record.end());
  }
  patchBe32(buffer.data() + 5, static_cast<uint32_t>(buffer.size()));
  logger()->trace("Rewriting full sync map, data size %d bytes", static_cast<int>(buffer.size()));
  JexAbstractFile* temp = m_rewriteFile.get();
  if (!temp->create(1, JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    JexResult r = failureOf(temp);
    logger()->error("Failed to create temp full rewrite sync map file: %s (%d)", getJexErrorString(r).c_str(),
                    temp->getPlatformLastErrorCode());
    return r;
  }
  int32_t length = static_cast<int32_t>(buffer.size());
  // The copy is flushed and closed before the old map is deleted, so a stop leaves one complete
  // file: map.bin up to the delete, and maptmp.bin after it, which initialize renames.
  if (temp->write(buffer.data(), length) != length || JexFailed(temp->flush())) {
    JexResult r = failureOf(temp);
    logger()->error("Failed to write to temp full rewrite sync map file: %s (%d)", getJexErrorString(r).c_str(),
                    temp->getPlatformLastErrorCode());
    temp->close();
    deleted(temp);
    return r;
  }
  temp->close();
  if (!deleted(m_map.get())) {
    JexResult r = failureOf(m_map.get());
    deleted(temp);
    return r;
  }
  JexResult r = temp->rename(fileName(u"maptmp.bin").c_str(), fileName(u"map.bin").c_str());
  if (JexFailed(r)) {
    logger()->error("Failed to rename sync map file: %s (%d)", getJexErrorString(r).c_str(),
                    temp->getPlatformLastErrorCode());
    return r;
  }
  m_fileSize = static_cast<uint32_t>(buffer.size());
  for (const Placed& p : placed) {
    m_lru.repositionItem(p.item, p.position, p.size);
    m_explicit.repositionItem(p.item, p.position, p.size);
  }
  return JEX_S_OK;
}

JexResult JexSyncMapItemManager::refeedMapItemsToIndexes(bool syncIds, bool nativeIds) {
  if (!syncIds && !nativeIds) return JEX_S_OK;
  logger()->info("Refeeding data of map '%lls' to indexes (%d, %d)", m_map->getFullFileName().c_str(), syncIds,
                 nativeIds);
  JexResult r = syncIds ? m_syncIndex->prepareForIndexRebuild(m_count) : JEX_S_OK;
  if (r == JEX_S_OK && nativeIds) r = m_nativeIndex->prepareForIndexRebuild(m_count);
  if (JexFailed(r)) return r;
  auto feed = [&](JexSyncMapItem* item, uint32_t position) {
    if (syncIds) m_syncIndex->addItem(item->getSyncId(), position, false);
    if (nativeIds && item->getNativeId()) m_nativeIndex->addItem(item->getNativeId(), position, false);
  };
  // When the cache holds the whole map, its positions are enough and the file is not read. They
  // must be the positions in the file as it now stands, so a full rewrite has to be finished
  // before its entries are fed from here.
  if (m_lru.getCount() == m_count) {
    auto it = m_lru.iterateItems();
    unsigned long position = 0;
    while (JexSyncMapItem* item = it.getNext(position)) feed(item, static_cast<uint32_t>(position));
  } else {
    if (m_map->seek(static_cast<int32_t>(kHeaderSize), 0) != static_cast<int32_t>(kHeaderSize)) r = failureOf(m_map.get());
    Reader in(m_map.get(), 4096, kHeaderSize, m_journal, m_journalId);
    uint32_t position = kHeaderSize;
    while (r == JEX_S_OK) {
      JexSyncMapItem* item = nullptr;
      uint32_t size = 0;
      JexResult read = readNextEntry(in, &item, &size, nullptr);
      if (read == JEX_S_END_OF_STREAM) break;
      if (JexFailed(read)) r = read;
      if (item) {
        feed(item, position);
        item->release();
      }
      position += size;
    }
  }
  JexResult finished = syncIds ? m_syncIndex->finalizeIndexRebuild() : JEX_S_OK;
  JexResult native = nativeIds ? m_nativeIndex->finalizeIndexRebuild() : JEX_S_OK;
  if (r == JEX_S_OK) r = finished;
  if (r == JEX_S_OK) r = native;
  return r;
}

// Brings every record into the LRU cache before full rewrite mode takes
// the cache as the whole map.
JexResult JexSyncMapItemManager::loadAllRecords() {
  if (m_lru.getCount() == m_count) return JEX_S_OK;
  // More records than the capacity would push out entries already loaded, and the cache could not
  // stand for the whole map.
  if (m_count > m_lru.getCapacity()) return JEX_E_OVERFLOW;
  if (m_map->seek(static_cast<int32_t>(kHeaderSize), 0) != static_cast<int32_t>(kHeaderSize)) return failureOf(m_map.get());
  Reader in(m_map.get(), 4096, kHeaderSize, m_journal, m_journalId);
  uint32_t position = kHeaderSize;
  for (;;) {
    JexSyncMapItem* item = nullptr;
    uint32_t size = 0;
    JexResult r = readNextEntry(in, &item, &size, nullptr);
    if (r == JEX_S_END_OF_STREAM) break;
    if (JexFailed(r)) return r;
    if (item) {
      // A cached or pinned object stays the one the map hands out.
      JexSyncMapItem* known = nullptr;
      if (m_explicit.getItem(static_cast<long>(item->getSyncId()), &known, nullptr, nullptr, nullptr) == JEX_S_OK) {
        m_lru.moveItemToHead(known, position, size);
        known->release();
      } else {
        m_lru.moveItemToHead(item, position, size);
      }
      item->release();
    }
    position += size;
  }
  // Equal counts show that nothing is missing. Once full rewrite mode is on, an entry absent from
  // the cache would be gone from the file with the next write.
  return m_lru.getCount() == m_count ? JEX_S_OK : JEX_E_PERSISTENCE_CORRUPTED;
}

// The map file must be up to date when this runs, as the indexes get the positions that the last
// full write gave the cached entries. endGroup calls it after that write.
JexResult JexSyncMapItemManager::switchToIncremental() {
  logger()->info("Switching to incremental sync map updates");
  m_fullRewrite = false;
  JexResult r = openMap();
  if (r == JEX_S_OK) r = refeedMapItemsToIndexes(true, true);
  if (JexFailed(r)) {
    closeFile();
    m_fullRewrite = true;
    return r;
  }
  // The capacity shrinks only after success. Until then the cache must keep the whole map, because
  // a failure above goes back to full rewrite mode, which writes the file from it.
  m_lru.setCapacity(m_lruCapacity);
  return JEX_S_OK;
}

JexResult JexSyncMapItemManager::afterChange(bool refeedSync, bool refeedNative) {
  if (needToRebuildMapFile()) return rebuildMapFile();
  return refeedMapItemsToIndexes(refeedSync, refeedNative);
}

JexResult JexSyncMapItemManager::clearData(bool recreate) {
  logger()->info("Erasing existing sync map and indexes");
  // A pending rewrite and the journal's group are dropped first; otherwise the end of an open
  // group would bring back changes made to the erased map.
  m_rewritePending = false;
  m_journal->discardGroup();
  closeFile();
  deleted(m_map.get());
  deleted(m_rebuildFile.get());
  deleted(m_rewriteFile.get());
  clearCaches();
  m_syncIndex->clearAllData();
  m_nativeIndex->clearAllData();
  // With recreate false the work ends here, with no map file and zero totals, and initialize has
  // to run before the map is used again.
  m_count = m_fileSize = m_wasted = 0;
  if (!recreate) return JEX_S_OK;
  m_fullRewrite = m_fullRewriteAllowed;
  return createEmptyMapAndIndexes();
}

void JexSyncMapItemManager::dumpCaches(JexWriter& writer, const char16_t* prefix) const {
  writer.writeString(JexString(u"LRU cache:"));
  m_lru.dumpItems(writer, prefix);
  writer.writeString(JexString(u"cache:"));
  m_explicit.dumpItems(writer, prefix);
}

// ---- changes ----

void JexSyncMapItemManager::cacheWritten(JexSyncMapItem* item, uint32_t position, uint32_t size) {
  // The LRU cache may hold another object for the same entry, for example one that getItemData
  // read from disk after the written item was unpinned. That copy has the old contents, so it goes
  // and the written item takes its place.
  ItemCache::JexSyncMapItemLinkedItem* linked = m_lru.getLinkedItemForItem(item);
  if (linked && linked->item != item) m_lru.removeItem(item);
  m_lru.moveItemToHead(item, position, size);
  // moveItemToHead keeps the old position and size of an entry it already knows, so the new ones
  // are set separately. The remapping then files the entry under the native id it has now.
  m_lru.repositionItem(item, position, size);
  m_lru.remapItemByNativeId(item);
  m_explicit.repositionItem(item, position, size);
  m_explicit.remapItemByNativeId(item);
}

JexResult JexSyncMapItemManager::itemAdded(JexSyncMapItem* item) {
  logger()->trace("Adding new sync map item (%#x)", item->getSyncId());
  bool fromFull = false;
  if (m_fullRewrite) {
    // Inside a group the map file must not see the group before it lands:
    // the map stays whole in memory past the cache's capacity, and goes
    // incremental at the group's end.
    if (m_count + 1 <= m_lru.getCapacity() || m_groupDepth > 0) {
      // With a capacity of 100 and 100 entries, an add inside a group raises the capacity to 101.
      // Otherwise the new entry would push out the least recent one, and the file written at the
      // group's end would lack it.
      if (m_count + 1 > m_lru.getCapacity()) m_lru.setCapacity(m_count + 1);
      ++m_count;
      // Position and size are 0 until rewriteFullMapFile sets the real ones.
      m_lru.moveItemToHead(item, 0, 0);
      return writeFullMap();
    }
    logger()->info("Switching to incremental sync map updates");
    m_fullRewrite = false;
    JexResult r = openMap();
    if (JexFailed(r)) {
      m_fullRewrite = true;
      return r;
    }
    // Full rewrite mode has no index files to update, so this add skips the steps that prepare or
    // cancel index updates and asks for both indexes to be fed after the commit.
    fromFull = true;
  }
  JexResult r = settle();
  if (JexFailed(r)) return r;
  std::vector<uint8_t> record;
  r = buildRecord(item, true, 0, record);
  if (JexFailed(r)) {
    logger()->error("Failed to write item data into a memory buffer: %s", getJexErrorString(r).c_str());
    return r;
  }
  uint32_t n = static_cast<uint32_t>(record.size());
  // New records go to the end; free slots are not used again before compaction. With 4 entries in
  // 500 bytes, a record of 73 bytes goes to 500, and the header written in the same commit says 5
  // entries and 573 bytes.
  uint32_t position = m_fileSize;
  r = m_journal->addWriteOperation(m_journalId, position, record.data(), n);
  if (r == JEX_S_OK) r = journalHeader(1, m_count + 1, m_fileSize + n, m_wasted);
  if (JexFailed(r)) {
    logger()->error("Adding item failed - journalizer returned an error (1): %s", getJexErrorString(r).c_str());
    m_journal->discardOperations(m_journalId);
    return r;
  }
  bool native = item->getNativeId() != nullptr;
  if (!fromFull) {
    // The indexes are prepared before the commit, so that a stop between the commit and the index
    // updates finds their markers in place and the next start rebuilds them, instead of trusting
    // an index that lacks the record.
    r = m_syncIndex->prepareForSimpleUpdate();
    if (r == JEX_S_OK && native) {
      r = m_nativeIndex->prepareForSimpleUpdate();
      if (JexFailed(r)) m_syncIndex->cancelSimpleUpdate();
    }
    if (JexFailed(r)) {
      logger()->error("Failed to prepare indexes for an update: %s", getJexErrorString(r).c_str());
      m_journal->discardOperations(m_journalId);
      return r;
    }
  }
  bool willLand = false;
  r = commitJournal(&willLand);
  if (JexFailed(r) && !willLand) {
    if (!fromFull) {
      m_syncIndex->cancelSimpleUpdate();
      if (native) m_nativeIndex->cancelSimpleUpdate();
    }
    return r;
  }
  ++m_count;
  m_fileSize += n;
  cacheWritten(item, position, n);
  // The record is in the journal but not yet in the file: counts and caches already include it,
  // while the indexes wait for settle.
  if (JexFailed(r)) {
    m_indexesStale = true;
    return r;
  }
  bool refeedSync = fromFull, refeedNative = fromFull;
  JexResult result = JEX_S_OK;
  if (!fromFull) {
    JexResult a = m_syncIndex->addItem(item->getSyncId(), position, true);
    if (a == JEX_E_INDEX_REBUILD_REQUIRED) refeedSync = true;
    else if (JexFailed(a)) result = a;
    if (native) {
      a = m_nativeIndex->addItem(item->getNativeId(), position, true);
      if (a == JEX_E_INDEX_REBUILD_REQUIRED) refeedNative = true;
      else if (JexFailed(a) && result == JEX_S_OK) result = a;
    }
  }
  logger()->trace("Total record count: %d, total file size: %d, total wasted bytes: %d", static_cast<int>(m_count),
                  static_cast<int>(m_fileSize), static_cast<int>(m_wasted));
  JexResult after = afterChange(refeedSync, refeedNative);
  // An index error outranks the result of the follow-up work. The record itself is in the map in
  // either case.
  return result == JEX_S_OK ? after : result;
}

// Writes the item back into its slot when the new record fits there; otherwise frees the slot and
// appends the record. The indexes are touched only when the position or the native id changed.
JexResult JexSyncMapItemManager::itemModified(JexSyncMapItem* item) {
  logger()->trace("Modifying sync map item (%#x)", item->getSyncId());
  if (m_fullRewrite) {
    // In this mode the cache is the map, so an entry that is not in it does not exist.
    if (!m_lru.containsItem(item)) return JEX_E_NOT_FOUND;
    cacheWritten(item, 0, 0);
    return writeFullMap();
  }
  JexResult r = settle();
  if (JexFailed(r)) return r;
  // The native id by which the caches and the index know the entry. It may differ from the one the
  // item has now, and the index update below needs the old one.
  JexSyncItemIdentifier* stored = nullptr;
  unsigned long oldSize = 0, oldPosition = 0;
  r = getItemData(item, &stored, &oldSize, &oldPosition);
  if (JexFailed(r)) return r;
  JexSyncItemIdentifier* storedId = jexAddRef(stored);  // the caches may drop theirs below
  std::vector<uint8_t> record;
  r = buildRecord(item, false, static_cast<uint32_t>(oldSize), record);
  if (JexFailed(r)) {
    jexRelease(storedId);
    logger()->error("Failed to write item data into a memory buffer: %s", getJexErrorString(r).c_str());
    return r;
  }
  uint32_t n = static_cast<uint32_t>(record.size());
  // Take a slot of 73 bytes at 86 in a file of 226. A record of 70 is written over it. A record of
  // 80 moves: the status byte at 90 becomes 0, the record goes to 226, the file size becomes 306
  // and 73 more bytes are wasted.
  bool moved = n > oldSize;
  uint32_t position = static_cast<uint32_t>(oldPosition), size = static_cast<uint32_t>(oldSize);
  if (moved) {
    uint8_t freeSlot = 0;
    // buildRecord put in the old slot's size. At its new place the record has exactly its own
    // length, without the spare key room that a fresh one gets.
    patchBe32(record.data(), n);
    position = m_fileSize;
    size = n;
    r = m_journal->addWriteOperation(m_journalId, oldPosition + 4, &freeSlot, 1);
    if (r == JEX_S_OK) r = m_journal->addWriteOperation(m_journalId, position, record.data(), n);
    if (r == JEX_S_OK) r = journalHeader(5, 0, m_fileSize + n, m_wasted + static_cast<uint32_t>(oldSize));
  } else {
    // Only the new bytes are written and the header stays as it is. What remains of a longer
    // former record is not taken for part of the key, since the key length says where the key
    // ends.
    r = m_journal->addWriteOperation(m_journalId, oldPosition, record.data(), n);
  }
  if (JexFailed(r)) {
    jexRelease(storedId);
    logger()->error("Updating item failed - journalizer returned an error (1): %s", getJexErrorString(r).c_str());
    m_journal->discardOperations(m_journalId);
    return r;
  }
  JexSyncItemIdentifier* current = item->getNativeId();
  bool idChanged = !sameId(storedId, current);
  // The sync id stays the same, so its index changes only when the record moves. The native id
  // index also follows a changed id, but is left alone when the entry neither had nor has one.
  bool syncUpdate = moved;
  bool nativeUpdate = (moved || idChanged) && (storedId || current);
  r = syncUpdate ? m_syncIndex->prepareForSimpleUpdate() : JEX_S_OK;
  if (r == JEX_S_OK && nativeUpdate) {
    r = m_nativeIndex->prepareForSimpleUpdate();
    if (JexFailed(r) && syncUpdate) m_syncIndex->cancelSimpleUpdate();
  }
  if (JexFailed(r)) {
    jexRelease(storedId);
    logger()->error("Failed to prepare indexes for an update: %s", getJexErrorString(r).c_str());
    m_journal->discardOperations(m_journalId);
    return r;
  }
  bool willLand = false;
  r = commitJournal(&willLand);
  if (JexFailed(r) && !willLand) {
    // Only what was prepared is cancelled, so the two flags must not change between the
    // preparation and this point.
    if (syncUpdate) m_syncIndex->cancelSimpleUpdate();
    if (nativeUpdate) m_nativeIndex->cancelSimpleUpdate();
    jexRelease(storedId);
    return r;
  }
  if (moved) {
    m_fileSize += n;
    m_wasted += static_cast<uint32_t>(oldSize);
  }
  if (JexFailed(r)) {
    m_indexesStale = true;
    jexRelease(storedId);
    cacheWritten(item, position, size);
    return r;
  }
  JexResult result = JEX_S_OK;
  bool refeedSync = false, refeedNative = false;
  // The map file holds the truth, so an index that lost the entry or asks for a rebuild costs only
  // a refeed. Of the other failures the first is kept and returned.
  auto note = [&](JexResult a, bool& refeed) {
    if (a == JEX_E_INDEX_REBUILD_REQUIRED) refeed = true;
    else if (JexFailed(a) && a != JEX_E_NOT_FOUND && result == JEX_S_OK) result = a;
    else if (a == JEX_E_NOT_FOUND) refeed = true;  // the index had lost it: rebuild it
  };
  if (syncUpdate) note(m_syncIndex->updateItem(item->getSyncId(), oldPosition, item->getSyncId(), position, true), refeedSync);
  if (nativeUpdate) {
    // An id that went away is removed, one that is new is added, and with both present the old
    // pair of id and position is replaced by the new pair, even if only the position differs.
    if (!current) note(m_nativeIndex->removeItem(storedId, oldPosition, true), refeedNative);
    else if (!storedId) note(m_nativeIndex->addItem(current, position, true), refeedNative);
    else note(m_nativeIndex->updateItem(storedId, oldPosition, current, position, true), refeedNative);
  }
  if (idChanged) logger()->debug("Native identifier of sync item %#x changed. Remapping", item->getSyncId());
  jexRelease(storedId);
  cacheWritten(item, position, size);
  if (JexFailed(result)) return result;
  return afterChange(refeedSync, refeedNative);
}

// A deleted entry does not leave the map at once: it is written like a modified one. itemDeleted
// reports in dropped which entry, perhaps this very one, now has to leave for good; 0 means none.
JexResult JexSyncMapItemManager::itemRemoved(JexSyncMapItem* item) {
  logger()->trace("Removing sync map item (%#x)", item->getSyncId());
  long dropped = 0;
  JexResult r = m_additionalData->itemDeleted(item->getSyncId(), &dropped);
  if (JexFailed(r)) return r;
  if (dropped != 0) {
    // With an LRU capacity of 100 the switch comes once at most 50 entries remain, while an add
    // outside a group leaves the mode only past 100, so a map near one limit does not flip to and
    // fro. loadAllRecords stands last in the test because it may read the whole file.
    bool switched = false;
    // Not inside a group: the switch rewrites the map file at once.
    if (m_fullRewriteAllowed && !m_fullRewrite && m_groupDepth == 0 && m_count - 1 <= m_lru.getCapacity() / 2 &&
        loadAllRecords() == JEX_S_OK) {
      logger()->info("Switching to full sync map rewrite updates mode");
      switched = true;
    }
    logger()->trace("Item %#x dropped from deleted items LRU", static_cast<int>(dropped));
    if (m_fullRewrite || switched) {
      JexSyncMapItem* gone = nullptr;
      r = getItem(dropped, &gone, nullptr, nullptr, nullptr);
      if (JexFailed(r)) {
        logger()->warning("Failed to retrieve dropped item (%#x) from sync map: %s", static_cast<int>(dropped),
                          getJexErrorString(r).c_str());
      } else {
        // The reference from getItem keeps the entry alive while both caches let go of it.
        m_lru.removeItem(gone);
        m_explicit.removeItem(gone);
        gone->release();
        --m_count;
      }
      m_fullRewrite = true;
      // cacheWritten would put the item back into the cache, and so into the file, so it is
      // skipped for the entry just dropped.
      if (dropped != item->getSyncId()) cacheWritten(item, 0, 0);
      return switched ? rewriteFullMapFile(true) : writeFullMap();
    }
    r = dropItem(dropped);
    if (JexFailed(r)) {
      logger()->error("Failed to drop item %#x from the map: %s", static_cast<int>(dropped),
                      getJexErrorString(r).c_str());
      return r;
    }
    // The item itself has left the map, so there is no record of it to write.
    if (dropped == item->getSyncId()) return JEX_S_OK;
  }
  return itemModified(item);
}

// Takes an entry out by freeing its slot; the file does not shrink. For a record of 60 bytes at 86
// the status byte at 90 becomes 0, the count falls by one and the wasted bytes grow by 60.
JexResult JexSyncMapItemManager::dropItem(long syncId) {
  JexResult r = settle();
  if (JexFailed(r)) return r;
  JexSyncMapItem* item = nullptr;
  unsigned long position = 0, size = 0;
  JexSyncItemIdentifier* indexed = nullptr;
  r = getItem(syncId, &item, &position, &indexed, &size);
  // An entry the map does not have counts as dropped already.
  if (r == JEX_E_NOT_FOUND) return JEX_S_OK;
  if (JexFailed(r)) return r;
  JexSyncItemIdentifier* nativeId = jexAddRef(indexed);
  // Gives back the references to the native id and the item; every return below goes through it.
  auto done = [&](JexResult result) {
    jexRelease(nativeId);
    item->release();
    return result;
  };
  r = m_syncIndex->prepareForSimpleUpdate();
  if (r == JEX_S_OK && nativeId) {
    r = m_nativeIndex->prepareForSimpleUpdate();
    if (JexFailed(r)) m_syncIndex->cancelSimpleUpdate();
  }
  if (JexFailed(r)) {
    logger()->error("Failed to prepare indexes for an update: %s", getJexErrorString(r).c_str());
    return done(r);
  }
  uint8_t freeSlot = 0;
  r = m_journal->addWriteOperation(m_journalId, position + 4, &freeSlot, 1);
  if (r == JEX_S_OK) r = journalHeader(1, m_count - 1, m_fileSize, m_wasted + static_cast<uint32_t>(size));
  bool willLand = false;
  if (JexFailed(r)) m_journal->discardOperations(m_journalId);
  else r = commitJournal(&willLand);
  if (JexFailed(r) && !willLand) {
    m_syncIndex->cancelSimpleUpdate();
    if (nativeId) m_nativeIndex->cancelSimpleUpdate();
    return done(r);
  }
  // The totals follow only after the commit, so that a change that was given up leaves them in
  // step with the file.
  --m_count;
  m_wasted += static_cast<uint32_t>(size);
  if (JexFailed(r)) {
    m_indexesStale = true;
    m_lru.removeItem(item);
    m_explicit.removeItem(item);
    return done(r);
  }
  bool refeedSync = false, refeedNative = false;
  JexResult a = m_syncIndex->removeItem(syncId, position, true);
  if (a == JEX_E_INDEX_REBUILD_REQUIRED || a == JEX_E_NOT_FOUND) refeedSync = true;
  if (nativeId) {
    a = m_nativeIndex->removeItem(nativeId, position, true);
    if (a == JEX_E_INDEX_REBUILD_REQUIRED || a == JEX_E_NOT_FOUND) refeedNative = true;
  }
  m_lru.removeItem(item);
  m_explicit.removeItem(item);
  return done(afterChange(refeedSync, refeedNative));
}

// ---- lookups ----

JexResult JexSyncMapItemManager::lookup(long syncId, JexSyncItemIdentifier* id, JexSyncMapItem** item,
                                        unsigned long* position, JexSyncItemIdentifier** nativeId,
                                        unsigned long* size) {
  // Looks in the pinned entries, then the LRU cache, then on disk through an index. A null id
  // means a search by sync id. The item goes out with a reference, or is released here when the
  // caller did not ask for it; the native id goes out without one.
  JexSyncMapItem* found = nullptr;
  JexResult r = id ? m_explicit.getItem(id, &found, nativeId, size, position)
                   : m_explicit.getItem(syncId, &found, nativeId, size, position);
  if (r != JEX_S_OK) {
    r = id ? m_lru.getItem(id, &found, nativeId, size, position)
           : m_lru.getItem(syncId, &found, nativeId, size, position);
    if (r == JEX_S_OK) {
      unsigned long p = 0, s = 0;
      // The caller may have passed null for position or size, so both are asked for again to move
      // the entry to the head.
      m_lru.getItem(found, nullptr, &s, &p);
      m_lru.moveItemToHead(found, p, s);
    }
  }
  if (r == JEX_S_OK) {
    if (item) *item = found;
    else found->release();
    return JEX_S_OK;
  }
  // A cache that holds as many entries as the map holds them all, so a miss is final and the disk
  // is left alone. An empty map also ends here.
  if (m_lru.getCount() >= m_count) return JEX_E_NOT_FOUND;
  logger()->fineTrace("Cache miss while looking for sync map item");
  if (m_fullRewrite) {
    logger()->error("Unexpected cache miss while all entries should be in memory");
    return JEX_E_FAILED;
  }
  r = settle();
  if (JexFailed(r)) return r;
  SearchKey key{static_cast<int32_t>(syncId), id};
  unsigned long at = 0;
  // The index proposes positions and calls compareItem to learn whether the entry there is the one
  // in the key, since different ids can share a hash.
  r = id ? m_nativeIndex->getItemDataPosition(id, this, &key, &at)
         : m_syncIndex->getItemDataPosition(syncId, this, &key, &at);
  if (JexFailed(r)) return r;
  logger()->fineTrace("Item found from disk");
  // compareItem moved the match to the head of the LRU cache, wherever it came from, so it can be
  // fetched there by its position.
  r = m_lru.getItemAt(at, &found, nativeId, size, position);
  if (JexFailed(r)) return JEX_E_FAILED;
  if (item) *item = found;
  else found->release();
  return JEX_S_OK;
}

JexResult JexSyncMapItemManager::getItem(long syncId, JexSyncMapItem** item, unsigned long* position,
                                         JexSyncItemIdentifier** nativeId, unsigned long* size) {
  logger()->fineTrace("Searching for sync item (%#x)", static_cast<int>(syncId));
  return lookup(syncId, nullptr, item, position, nativeId, size);
}

JexResult JexSyncMapItemManager::getItem(JexSyncItemIdentifier* id, JexSyncMapItem** item, unsigned long* position,
                                         JexSyncItemIdentifier** nativeId, unsigned long* size) {
  // lookup takes a null id for a search by sync id, so without this test it would look for sync id
  // 0.
  if (!id) return JEX_E_NOT_FOUND;
  return lookup(0, id, item, position, nativeId, size);
}

// Finds where the item's record lies and under which native id it is filed. Only the last step may
// read from disk; the LRU cache can then hold a second object for the same sync id, which
// cacheWritten replaces.
JexResult JexSyncMapItemManager::getItemData(JexSyncMapItem* item, JexSyncItemIdentifier** nativeId,
                                             unsigned long* size, unsigned long* position) {
  if (m_explicit.getItem(item, nativeId, size, position) == JEX_S_OK) return JEX_S_OK;
  if (m_lru.getItem(item, nativeId, size, position) == JEX_S_OK) return JEX_S_OK;
  return getItem(item->getSyncId(), nullptr, position, nativeId, size);
}

// Called back by the indexes during lookup. JEX_S_OK with matches false means that another entry
// lies there and the search can go on; a match is moved to the head of the LRU cache, where lookup
// expects it.
JexResult JexSyncMapItemManager::compareItem(void* key, unsigned long position, bool* matches) {
  logger()->fineTrace("Comparing to item at position %u", static_cast<unsigned>(position));
  *matches = false;
  const SearchKey* search = static_cast<const SearchKey*>(key);
  JexSyncMapItem* pinned = nullptr;
  unsigned long size = 0;
  // Pinned entries come before the file, because they may carry changes the file does not have
  // yet, and reading the record would make a second object for the same entry.
  if (m_explicit.getItemAt(position, &pinned, nullptr, &size, nullptr) == JEX_S_OK) {
    *matches = matchesKey(search, pinned);
    if (*matches) m_lru.moveItemToHead(pinned, position, size);
    logger()->fineTrace("Item found from cache - matches: %d", *matches);
    pinned->release();
    return JEX_S_OK;
  }
  JexSyncMapItem* cached = nullptr;
  if (m_lru.getItemAt(position, &cached, nullptr, &size, nullptr) == JEX_S_OK) {
    *matches = matchesKey(search, cached);
    if (*matches) m_lru.moveItemToHead(cached, position, size);
    cached->release();
    return JEX_S_OK;
  }
  JexSyncMapItem* item = nullptr;
  uint32_t recordSize = 0;
  JexResult r = readRecordAt(m_map.get(), static_cast<uint32_t>(position), &item, &recordSize);
  // The index named a place where no record begins. That speaks against the index and not the map,
  // so it is logged and reported as not found; a free record below is treated alike.
  if (r == JEX_S_END_OF_STREAM) {
    logger()->warning("Invalid item location %u - the location was pointing to the end of the map file",
                      static_cast<unsigned>(position));
    return JEX_E_NOT_FOUND;
  }
  if (JexFailed(r)) return r;
  if (!item) {
    logger()->warning("Invalid item location %u - the location was pointing to an invalid record",
                      static_cast<unsigned>(position));
    return JEX_E_NOT_FOUND;
  }
  *matches = matchesKey(search, item);
  if (*matches) m_lru.moveItemToHead(item, position, recordSize);
  logger()->fineTrace("Item found from disk - matches: %d", *matches);
  item->release();
  return JEX_S_OK;
}

// ---- pinning and iteration ----

JexResult JexSyncMapItemManager::inMemoryReferencesEstablished(JexSyncMapItem* item) {
  // Pinning an entry a second time changes nothing. The pin needs the record's position and size,
  // so an item the map does not know fails below and is not pinned.
  if (m_explicit.containsItem(item)) return JEX_S_OK;
  unsigned long position = 0, size = 0;
  JexResult r = getItemData(item, nullptr, &size, &position);
  if (JexFailed(r)) return r;
  m_explicit.addItem(item, position, size);
  return JEX_S_OK;
}

// Unpins first and writes second. With write false the file keeps its old record; an item that was
// not pinned is not written even with write true.
JexResult JexSyncMapItemManager::inMemoryReferencesRemoved(JexSyncMapItem* item, bool write) {
  if (!m_explicit.removeItem(item)) {
    logger()->warning("Item whose in-memory references were removed was not in the explicit cache");
    return JEX_E_NOT_FOUND;
  }
  if (!write) return JEX_S_OK;
  return item->isDeleted() ? itemRemoved(item) : itemModified(item);
}

// ---- groups ----

void JexSyncMapItemManager::beginGroup() {
  // Groups nest by counting, and only the outermost one reaches the journal and the indexes.
  if (m_groupDepth++ > 0) return;
  m_journal->beginGroup();
  m_syncIndex->beginGroup();
  m_nativeIndex->beginGroup();
}

// A full rewrite replaces the map file whole: in a group it waits for the
// group's end (now = true writes it at once); the journal's group, written
// for the file it replaces, goes.
JexResult JexSyncMapItemManager::writeFullMap(bool now) {
  if (m_groupDepth > 0 && !now) {
    // However many changes a group makes in this mode, they share one write of the file at its
    // end.
    m_rewritePending = true;
    return JEX_S_OK;
  }
  JexResult r = rewriteFullMapFile(false);
  if (r == JEX_S_OK) {
    m_rewritePending = false;
    m_journal->discardGroup();
  }
  return r;
}

JexResult JexSyncMapItemManager::endGroup(bool land) {
  // An end without a begin does nothing. An inner end only lowers the depth, and its land argument
  // has no effect: the outermost end decides for the whole group.
  if (m_groupDepth == 0 || --m_groupDepth > 0) return JEX_S_OK;
  if (!land) {
    m_rewritePending = false;
    m_journal->discardGroup();
  }
  // A group that is not to land takes the failure path below, which reads the map back from disk;
  // JEX_E_FAILED only steers it there, and the caller gets JEX_S_OK.
  JexResult r = !land ? JEX_E_FAILED : m_rewritePending ? writeFullMap(true) : JEX_S_OK;
  // The journal's group is ended after a failed rewrite or a discarded group as well, so that the
  // journal leaves group mode before the map is read again.
  JexResult landed = m_journal->endGroup();
  if (JexFailed(landed) && m_journal->wasGroupWritten()) {
    // The group is in the journal and lands at the latest at the next start;
    // until it does the index files cannot follow it.
    m_indexesStale = true;
    landed = JEX_S_OK;
  }
  if (r == JEX_S_OK) r = landed;
  // The index files describe the map as the group leaves it: they are kept
  // (their markers removed) only once the map holds the group.
  JexResult indexes = m_syncIndex->endGroup(r == JEX_S_OK && !m_indexesStale);
  JexResult native = m_nativeIndex->endGroup(r == JEX_S_OK && !m_indexesStale);
  if (r != JEX_S_OK) {
    if (land)
      logger()->error("Landing a group of sync map changes failed: %s; reading the map again", getJexErrorString(r).c_str());
    m_rewritePending = false;
    // Totals and caches already contain the group's changes, which the file did not get. Both are
    // therefore thrown away, pinned entries included, and initialize reads the map from disk.
    closeFile();
    clearCaches();
    m_indexesStale = false;
    initialize();
    return land ? r : JEX_S_OK;
  }
  // The map holds the group; index files that could not follow are built
  // again from it before their next use (their markers stay meanwhile).
  if (indexes != JEX_S_OK || native != JEX_S_OK) m_indexesStale = true;
  // A full map the group took past the cache's capacity: incremental from
  // now on (or, failing that, still whole in memory and tried again at the
  // next add).
  if (m_fullRewrite && m_count > m_lruCapacity) switchToIncremental();
  // A compaction that fails leaves the map as the group left it.
  if (m_compactionDeferred && m_iterators == 0 && needToRebuildMapFile()) rebuildMapFile();
  return JEX_S_OK;
}

JexIterator<JexSyncMapItem*>* JexSyncMapItemManager::iterateItems() {
  // The count rises here and falls in the iterator's destructor, so an iterator that is not
  // deleted keeps compaction waiting.
  ++m_iterators;
  return new JexIterator<JexSyncMapItem*>(new JexSyncMapItemIterator(this));
}

void JexSyncMapItemManager::iteratorReleased() {
  if (m_iterators == 0) {
    logger()->error("iteratorReleased called while no iterators were allocated");
    return;
  }
  // The last iterator to go runs the compaction put off meanwhile, unless a group is open, whose
  // end then sees to it. The need is tested again, as the totals may have changed since.
  if (--m_iterators == 0 && m_groupDepth == 0 && m_compactionDeferred && needToRebuildMapFile()) rebuildMapFile();
}

/*
 * Applies queued writes to several registered data files as one unit, by way of a journal file
 * that is written and synced before the first data file is touched. A commit writes the journal,
 * applies its entries, syncs the data files and retires the journal; if applying fails, the
 * journal stays for a later replay. A marker file beside the journal means that the journal does
 * not count. In grouped mode a commit only merges the queue into an ordered group in memory, which
 * readers consult until endGroup commits it. Data files must be registered before a journal is
 * applied, because its entries name them by identifier alone.
 */
#include "JexBinaryFileJournalizer.h"

#include <algorithm>
#include <new>

#include "JexAbstractFile.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexError.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.journalizer", slot);
}

constexpr int32_t kShare = 1;

// A delete counts as done when it succeeded or left no error behind.
bool deleted(JexAbstractFile* file) { return file->deleteFile(true) || file->getLastErrorCode() == JEX_S_OK; }

// Makes the entries of the folder holding file (its creates and deletes)
// last through a power loss.
JexResult syncFolderOf(JexAbstractFile* file) {
  JexResult r = file->syncFolder();
  if (JexFailed(r))
    logger()->error("Failed to sync the folder of '%lls': %s", file->getFullFileName().c_str(), getJexErrorString(r).c_str());
  return r;
}

}  // namespace

// Either file may come out null here; commit, applyExistingJournal and clearAllData check for that
// before they use them. The flag only adds a bit to the access mode with which the journal and the
// marker are created.
JexBinaryFileJournalizer::JexBinaryFileJournalizer(const char16_t* journalName, const char16_t* markerName,
                                                   bool fileFlag)
    : m_journal(JexAbstractFile::instantiate(journalName)),
      m_marker(JexAbstractFile::instantiate(markerName)),
      m_accessBit(fileFlag ? 4 : 0) {}

// Both files go into smart pointers, so the caller gives up their ownership.
JexBinaryFileJournalizer::JexBinaryFileJournalizer(JexAbstractFile* journal, JexAbstractFile* marker, bool fileFlag)
    : m_journal(journal), m_marker(marker), m_accessBit(fileFlag ? 4 : 0) {}

JexBinaryFileJournalizer::~JexBinaryFileJournalizer() = default;

// The list keeps a plain pointer that is not deleted here, so the file must outlive its use by
// this object. For a duplicate identifier the first file stays registered and the new one is
// ignored with a logged error.
void JexBinaryFileJournalizer::addAssociatedDataFile(JexAbstractFile* file, unsigned long identifier) {
  if (dataFile(static_cast<uint32_t>(identifier)) != nullptr) {
    logger()->error("Attempt to associate file using identifier %d, which is already in use",
                    static_cast<int>(identifier));
    return;
  }
  m_dataFiles.emplace_back(static_cast<uint32_t>(identifier), file);
}

JexAbstractFile* JexBinaryFileJournalizer::dataFile(uint32_t identifier) const {
  for (const auto& entry : m_dataFiles)
    if (entry.first == identifier) return entry.second;
  return nullptr;
}

// Copies the bytes, so the caller may reuse its buffer at once. Nothing reaches a file before
// commit.
JexResult JexBinaryFileJournalizer::addWriteOperation(unsigned long identifier, unsigned long offset,
                                                      const unsigned char* data, unsigned long length) {
  try {
    m_queued.push_back(Entry{static_cast<uint32_t>(identifier), static_cast<uint32_t>(offset),
                             std::vector<uint8_t>(data, data + length)});
  } catch (const std::bad_alloc&) {
    // Without this one write the others queued for the same file would be an incomplete change, so
    // they are dropped with it. Operations of other identifiers stay queued.
    discardOperations(identifier);
    return JEX_E_OUT_OF_MEMORY;
  }
  return JEX_S_OK;
}

// Reaches only operations still in m_queued; what a grouped commit has already merged into m_group
// stays there.
void JexBinaryFileJournalizer::discardOperations(unsigned long identifier) {
  m_queued.erase(std::remove_if(m_queued.begin(), m_queued.end(),
                                [&](const Entry& e) { return e.identifier == identifier; }),
                 m_queued.end());
}

// A journal counts only without its marker: journal alone is complete, journal with marker is cut
// or already applied, marker alone is a stop before the journal was created. Both pointers must be
// non-null.
bool JexBinaryFileJournalizer::journalComplete() const { return m_journal->exists() && !m_marker->exists(); }

JexResult JexBinaryFileJournalizer::commit() {
  if (!m_journal || !m_marker) {
    logger()->error("Failed to instantiate journal file");
    return JEX_E_FAILED;
  }
  // While grouped, no file is written: the queue moves into m_group, and readers need overlay,
  // groupBytesAt and groupEnd to see these bytes.
  if (m_grouped) {
    try {
      for (const Entry& e : m_queued) addToGroup(e);
    } catch (const std::bad_alloc&) {
      m_queued.clear();
      return JEX_E_OUT_OF_MEMORY;
    }
    m_queued.clear();
    return JEX_S_OK;
  }
  // A journal kept by an earlier failed apply goes first, so that the data
  // files never see the newer group without the older one.
  if (journalComplete()) {
    JexResult replay = applyExistingJournal();
    // The new operations stay in m_queued when the replay or the journal write fails; only apply
    // empties the queue.
    if (JexFailed(replay)) return replay;
  }
  // Tells a failure before the journal was complete (false) from one while applying it (true). In
  // the second case the change is already held by the journal and will be replayed.
  m_groupWritten = false;
  JexResult result = writeJournal();
  if (JexFailed(result)) return result;
  m_groupWritten = true;
  result = apply(m_queued);
  // The journal goes only once its operations are applied and flushed;
  // otherwise it stays and is replayed before the next commit or at start.
  if (JexSucceeded(result)) result = retire();
  return result;
}

// Later bytes win: a write inside or at the end of an earlier one goes into
// it; one that spans several is merged with them.
void JexBinaryFileJournalizer::addToGroup(const Entry& e) {
  const uint32_t start = e.offset, end = e.offset + static_cast<uint32_t>(e.data.size());
  auto first = m_group.lower_bound({e.identifier, start});
  // Looking back one write is enough, because writes of one file in m_group neither overlap nor
  // touch: this method merges them whenever they would.
  if (first != m_group.begin()) {
    auto before = std::prev(first);
    if (before->first.first == e.identifier && before->first.second + before->second.size() >= start) first = before;
  }
  auto last = first;
  uint32_t mergedStart = start, mergedEnd = end;
  // Using <= also takes in a write that starts exactly where this one ends. On leaving the loop,
  // first to last is the range to be replaced by one merged write.
  while (last != m_group.end() && last->first.first == e.identifier && last->first.second <= end) {
    mergedStart = std::min(mergedStart, last->first.second);
    mergedEnd = std::max(mergedEnd, last->first.second + static_cast<uint32_t>(last->second.size()));
    ++last;
  }
  // Example: the group holds 100 to 110 and a write of 10 bytes comes at 105. The merged range is
  // 100 to 115, so the 10 bytes grow to 15 and the new ones are copied in at index 5. Growing in
  // place is possible only if the start is unchanged, since the start is part of the map key.
  if (first != last && std::next(first) == last && first->first.second == mergedStart) {
    // One earlier write holds the start: grow it in place.
    std::vector<uint8_t>& bytes = first->second;
    if (bytes.size() < mergedEnd - mergedStart) bytes.resize(mergedEnd - mergedStart);
    std::copy(e.data.begin(), e.data.end(), bytes.begin() + (start - mergedStart));
    return;
  }
  std::vector<uint8_t> merged(mergedEnd - mergedStart);
  for (auto it = first; it != last; ++it)
    std::copy(it->second.begin(), it->second.end(), merged.begin() + (it->first.second - mergedStart));
  // Copied after the earlier writes, so that the new bytes win where they overlap.
  std::copy(e.data.begin(), e.data.end(), merged.begin() + (start - mergedStart));
  m_group.erase(first, last);
  m_group.emplace(std::make_pair(e.identifier, mergedStart), std::move(merged));
}

JexResult JexBinaryFileJournalizer::endGroup() {
  // Must be cleared before commit is called below, which would otherwise merge everything back
  // into the group instead of writing it. With an empty group, operations still in m_queued wait
  // for the next commit.
  m_grouped = false;
  if (m_group.empty()) return JEX_S_OK;
  std::vector<Entry> grouped;
  try {
    // The only allocation in this method: after it both loops just move buffers that exist
    // already.
    grouped.reserve(m_group.size() + m_queued.size());
    for (auto& [key, bytes] : m_group) grouped.push_back(Entry{key.first, key.second, std::move(bytes)});
  } catch (const std::bad_alloc&) {
    m_group.clear();
    return JEX_E_OUT_OF_MEMORY;
  }
  m_group.clear();
  // Operations queued after the last grouped commit go behind the group, because apply works in
  // list order and the later bytes have to win.
  for (Entry& e : m_queued) grouped.push_back(std::move(e));
  m_queued.swap(grouped);
  return commit();
}

// Lays the grouped bytes over a buffer that the caller has filled with count bytes from offset;
// bytes without a grouped write stay as they are. Example: for offset 100 and count 50, a grouped
// write from 90 to 110 gives from 100 and to 110, so its bytes 10 to 19 go to the start of the
// buffer.
void JexBinaryFileJournalizer::overlay(uint32_t identifier, uint32_t offset, uint8_t* buffer, uint32_t count) const {
  const uint32_t end = offset + count;
  auto it = m_group.lower_bound({identifier, offset});
  // The write before the range may reach into it. If it does not, from is not below to and nothing
  // is copied.
  if (it != m_group.begin()) {
    auto before = std::prev(it);
    if (before->first.first == identifier) it = before;
  }
  for (; it != m_group.end() && it->first.first == identifier && it->first.second < end; ++it) {
    const uint32_t from = std::max(offset, it->first.second);
    const uint32_t to = std::min(end, it->first.second + static_cast<uint32_t>(it->second.size()));
    if (from < to) std::copy(it->second.begin() + (from - it->first.second), it->second.begin() + (to - it->first.second),
                             buffer + (from - offset));
  }
}

// Gives direct access to the grouped bytes from offset to the end of the write holding them, or
// null with a count of 0 if none does. Example: with a write from 90 to 110, offset 100 yields 10
// bytes. The pointer is good only until the group changes, as a merge may move or free the buffer.
const uint8_t* JexBinaryFileJournalizer::groupBytesAt(uint32_t identifier, uint32_t offset, uint32_t* count) const {
  *count = 0;
  // upper_bound and one step back also find a write that starts exactly at offset.
  auto it = m_group.upper_bound({identifier, offset});
  if (it == m_group.begin()) return nullptr;
  --it;
  const uint32_t start = it->first.second, end = start + static_cast<uint32_t>(it->second.size());
  if (it->first.first != identifier || offset >= end) return nullptr;
  *count = end - offset;
  return it->second.data() + (offset - start);
}

// Steps back from where the next identifier would begin to the last write of this file. As writes
// do not overlap, the last one also ends furthest. The result is 0 if the group has none for the
// file.
uint32_t JexBinaryFileJournalizer::groupEnd(uint32_t identifier) const {
  auto it = m_group.lower_bound({identifier + 1, 0});
  if (it == m_group.begin()) return 0;
  --it;
  return it->first.first == identifier ? it->first.second + static_cast<uint32_t>(it->second.size()) : 0;
}

// An applied journal that cannot be deleted must never be replayed over
// later changes: a marker beside it makes it an incomplete one.
// The deletion reaches the storage before anything else is written: an
// applied journal that came back after a power loss would be replayed over
// later writes of its data files.
JexResult JexBinaryFileJournalizer::retire() {
  if (deleted(m_journal.get())) return syncFolderOf(m_journal.get());
  // With the marker in place, the next applyExistingJournal deletes both files instead of
  // replaying, and a new writeJournal creates both again.
  bool marked = m_marker->create(1, JexAbstractFile::kAccessWrite | m_accessBit, kShare);
  m_marker->close();
  if (marked) return syncFolderOf(m_marker.get());
  // Neither deleted nor marked, the journal still looks complete, so the commit must report a
  // failure although its data was applied.
  JexResult error = m_journal->getLastErrorCode();
  return JexFailed(error) ? error : JEX_E_FAILED;
}

JexResult JexBinaryFileJournalizer::writeJournal() {
  if (!m_marker->create(1, JexAbstractFile::kAccessWrite | m_accessBit, kShare)) {
    JexResult error = m_marker->getLastErrorCode();
    logger()->error("Failed to create journal modification marker file '%lls': %s (%d)",
                    m_marker->getFullFileName().c_str(), getJexErrorString(error).c_str(), m_marker->getPlatformLastErrorCode());
    return JexFailed(error) ? error : JEX_E_FAILED;
  }
  JexResult flushed = m_marker->flush();
  m_marker->close();
  // The marker is on the storage before any byte of the journal: a power
  // loss can then never leave part of a journal without it.
  if (JexSucceeded(flushed)) flushed = syncFolderOf(m_marker.get());
  if (JexFailed(flushed)) {
    deleted(m_marker.get());
    return flushed;
  }
  if (!m_journal->create(1, JexAbstractFile::kAccessWrite | m_accessBit, kShare)) {
    JexResult error = m_journal->getLastErrorCode();
    logger()->error("Failed to create journal file '%lls': %s (%d)", m_journal->getFullFileName().c_str(),
                    getJexErrorString(error).c_str(), m_journal->getPlatformLastErrorCode());
    deleted(m_marker.get());
    return JexFailed(error) ? error : JEX_E_FAILED;
  }
  // The whole journal is built in memory and written in one call: the number of entries, then
  // identifier, offset, length and bytes of each. readJournal relies on this order.
  JexDynamicBufferOutputStream out;
  JexResult result = out.writeInt(static_cast<uint32_t>(m_queued.size()));
  for (const Entry& e : m_queued) {
    if (JexFailed(result)) break;
    result = out.writeInt(e.identifier);
    if (JexSucceeded(result)) result = out.writeInt(e.offset);
    if (JexSucceeded(result)) result = out.writeInt(static_cast<uint32_t>(e.data.size()));
    if (JexSucceeded(result) && !e.data.empty())
      result = out.write(e.data.data(), static_cast<uint32_t>(e.data.size()));
  }
  if (JexSucceeded(result)) {
    int32_t count = static_cast<int32_t>(out.getCount());
    if (m_journal->write(out.getBuffer(), count) != count) {
      result = m_journal->getLastErrorCode();
      if (!JexFailed(result)) result = JEX_E_FAILED;
    }
    if (JexSucceeded(result)) result = m_journal->sync();
  }
  if (JexFailed(result)) {
    logger()->error("Failed to write data to journal file '%lls': %s (%d)", m_journal->getFullFileName().c_str(),
                    getJexErrorString(result).c_str(), m_journal->getPlatformLastErrorCode());
    // Journal first, marker second: a stop in between leaves a lone marker, while the other order
    // could leave a cut journal that looks complete.
    deleted(m_journal.get());
    deleted(m_marker.get());
    return result;
  }
  m_journal->close();
  // From here on the journal is complete; it is so on the storage before
  // any data file is touched.
  if (!deleted(m_marker.get())) {
    // With the marker still there the journal would not count, so it is removed and the commit
    // fails before any data file has changed.
    deleted(m_journal.get());
    return m_marker->getLastErrorCode();
  }
  return syncFolderOf(m_marker.get());
}

// A short seek or write counts as a failure even when the file reports no error code; JEX_E_FAILED
// then stands in, so that the caller does not retire the journal.
JexResult JexBinaryFileJournalizer::writeAt(JexAbstractFile* file, uint32_t identifier, uint32_t offset,
                                            const uint8_t* bytes, int32_t length) {
  int32_t position = file->seek(static_cast<int32_t>(offset), 0);
  if (position != static_cast<int32_t>(offset)) {
    JexResult result = file->getLastErrorCode();
    if (!JexFailed(result)) result = JEX_E_FAILED;
    logger()->error("Failed to seek to correct position (%d) in file %d ('%lls'): %s (%d). Seeked to %d, file size %d.",
                    static_cast<int>(offset), static_cast<int>(identifier), file->getFullFileName().c_str(),
                    getJexErrorString(result).c_str(), file->getPlatformLastErrorCode(), position, file->getSize());
    return result;
  }
  if (length > 0 && file->write(bytes, length) != length) {
    JexResult result = file->getLastErrorCode();
    if (!JexFailed(result)) result = JEX_E_FAILED;
    logger()->error("Failed to write %d bytes to file %d: %s (%d)", length, static_cast<int>(identifier),
                    getJexErrorString(result).c_str(), file->getPlatformLastErrorCode());
    return result;
  }
  return JEX_S_OK;
}

// Also used for replays. Writing the same bytes at the same offsets again gives the same content,
// so a journal that was applied in part can be applied from its beginning.
JexResult JexBinaryFileJournalizer::apply(std::vector<Entry>& entries) {
  JexResult result = JEX_S_OK;
  std::vector<uint8_t> run;
  for (size_t i = 0; i < entries.size() && JexSucceeded(result);) {
    const Entry& e = entries[i];
    JexAbstractFile* file = dataFile(e.identifier);
    if (file == nullptr) {
      // Happens when a journal names a file that was not registered. The journal is kept, as only
      // a successful apply leads to retire.
      logger()->error("Failed to get data file with identifier %d", static_cast<int>(e.identifier));
      result = JEX_E_PERSISTENCE_CORRUPTED;
      break;
    }
    // Writes that continue one another in the same file land as one write:
    // they do not overlap, so their order does not matter among them.
    size_t next = i + 1;
    uint64_t end = uint64_t{e.offset} + e.data.size();
    // Example: 4 bytes at 0 followed by 4 bytes at 4 become one write of 8 bytes at 0. Only
    // neighbours in the list are joined, which keeps the order towards overlapping writes. The
    // limit keeps the joined length within the int32_t that writeAt takes.
    while (next < entries.size() && entries[next].identifier == e.identifier && entries[next].offset == end &&
           end + entries[next].data.size() <= INT32_MAX) {
      end += entries[next].data.size();
      ++next;
    }
    const uint8_t* bytes = e.data.data();
    if (next > i + 1) {
      try {
        run.clear();
        for (size_t j = i; j < next; ++j) run.insert(run.end(), entries[j].data.begin(), entries[j].data.end());
        bytes = run.data();
      } catch (const std::bad_alloc&) {
        next = i + 1;  // no room to join them: one write each
        end = uint64_t{e.offset} + e.data.size();
      }
    }
    result = writeAt(file, e.identifier, e.offset, bytes, static_cast<int32_t>(end - e.offset));
    i = next;
  }
  // The files written reach the storage before the journal may go.
  for (const auto& registered : m_dataFiles) {
    if (JexFailed(result)) break;
    // A registered file without an entry in this list is only flushed. After a failure the
    // remaining files are skipped, since the journal stays anyway.
    const bool written = std::any_of(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.identifier == registered.first; });
    JexResult synced = written ? registered.second->sync() : registered.second->flush();
    if (JexFailed(synced)) result = synced;
  }
  // Emptied on failure too: the journal holds the same operations, and keeping them here would
  // journal them a second time with the next commit.
  entries.clear();
  return result;
}

// Returns JEX_S_NOTHING_TO_DO if there was no complete journal and JEX_S_OK if one was applied or
// was empty. Every data file the journal names has to be registered first.
JexResult JexBinaryFileJournalizer::applyExistingJournal() {
  if (!m_journal || !m_marker) {
    logger()->error("Failed to instantiate journal file");
    return JEX_E_FAILED;
  }
  if (!journalComplete()) {
    // Never completed: the journal (if any) goes too, so that a later start
    // cannot take it for a complete one once the marker is gone.
    if (m_marker->exists()) {
      deleted(m_journal.get());
      deleted(m_marker.get());
    }
    return JEX_S_NOTHING_TO_DO;
  }
  std::vector<Entry> entries;
  JexResult result = readJournal(entries);
  if (result == JEX_S_NOTHING_TO_DO) return JEX_S_OK;  // an empty journal
  if (JexFailed(result)) return result;
  result = apply(entries);
  if (JexSucceeded(result)) result = retire();
  return result;
}

// Fills entries completely or leaves them empty, so that a journal that breaks off in the middle
// is never applied in part.
JexResult JexBinaryFileJournalizer::readJournal(std::vector<Entry>& entries) {
  if (!m_journal->open(0, JexAbstractFile::kAccessRead, kShare)) {
    JexResult error = m_journal->getLastErrorCode();
    logger()->error("Failed to open journal file '%lls': %#x (%d)", m_journal->getFullFileName().c_str(), error,
                    m_journal->getPlatformLastErrorCode());
    return JexFailed(error) ? error : JEX_E_FAILED;
  }
  int32_t size = m_journal->getSize();
  if (size == 0) {
    logger()->warning("The size of the journal file '%lls' is zero", m_journal->getFullFileName().c_str());
    deleted(m_journal.get());
    return JEX_S_NOTHING_TO_DO;
  }
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  int32_t got = size > 0 ? m_journal->read(bytes.data(), size) : -1;
  JexResult result = got == size ? JEX_S_OK : JEX_E_END_OF_STREAM;
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint32_t count = 0;
  if (JexSucceeded(result)) result = in.readInt(&count);
  for (uint32_t i = 0; i < count && JexSucceeded(result); ++i) {
    Entry e{0, 0, {}};
    uint32_t length = 0;
    result = in.readInt(&e.identifier);
    if (JexSucceeded(result)) result = in.readInt(&e.offset);
    if (JexSucceeded(result)) result = in.readInt(&length);
    // Checked before the resize, so that a damaged length cannot ask for more memory than the
    // journal has bytes left.
    if (JexSucceeded(result) && length > in.getAvailableBytes()) result = JEX_E_END_OF_STREAM;
    if (JexSucceeded(result)) {
      e.data.resize(length);
      if (length > 0) result = in.readAll(e.data.data(), length);
    }
    if (JexSucceeded(result)) entries.push_back(std::move(e));
  }
  m_journal->close();
  if (JexFailed(result)) {
    logger()->error("Failed to read data from journal file '%lls': %#x (%d)", m_journal->getFullFileName().c_str(),
                    result, m_journal->getPlatformLastErrorCode());
    entries.clear();
    deleted(m_journal.get());
  }
  return result;
}

// Forgets pending changes in memory and on disk, including a complete journal that still waited
// for its replay. Registered data files keep their content and registration, and grouped mode
// stays as it is. Failed deletes are not reported.
void JexBinaryFileJournalizer::clearAllData() {
  m_queued.clear();
  m_group.clear();
  if (m_journal) deleted(m_journal.get());
  if (m_marker) deleted(m_marker.get());
}

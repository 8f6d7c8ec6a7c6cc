#pragma once
// Makes a group of byte writes to one or more registered data files
// all-or-nothing across crashes and power losses. Writes are queued (file
// identifier, offset, bytes); commit lands the whole group in the journal
// file, syncs it to the storage, applies it to the data files, syncs those
// written and only then deletes the journal. Each step is on the storage
// before the next begins (the folder is synced after the marker's create
// and delete and after the journal's delete), so a commit costs a fixed
// number of syncs whatever it holds. A marker file exists while the
// journal is being written, so a journal found beside its marker is
// incomplete and never applied; a complete journal left by a stop or a
// failed apply is replayed at start (applyExistingJournal) or before the
// next commit. Between beginGroup and
// endGroup the commits of many changes gather in one group, which endGroup
// lands as one commit; until then the data files are untouched and their
// readers lay the group over what they read (overlay). Engine thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "JexResult.h"

class JexAbstractFile;

class JexBinaryFileJournalizer {
 public:
  // One queued write.
  struct Entry {
    uint32_t identifier;
    uint32_t offset;
    std::vector<uint8_t> data;
  };

  // Creates the two file objects; touches no file. The file flag ORs
  // access bit 4 into the creates of the journal and marker files.
  JexBinaryFileJournalizer(const char16_t* journalName, const char16_t* markerName, bool fileFlag);
  // The same over file objects made by the caller (owned from here on).
  JexBinaryFileJournalizer(JexAbstractFile* journal, JexAbstractFile* marker, bool fileFlag);
  ~JexBinaryFileJournalizer();
  JexBinaryFileJournalizer(const JexBinaryFileJournalizer&) = delete;
  JexBinaryFileJournalizer& operator=(const JexBinaryFileJournalizer&) = delete;

  // Registers a borrowed, open data file; a used identifier is refused.
  void addAssociatedDataFile(JexAbstractFile* file, unsigned long identifier);
  JexResult addWriteOperation(unsigned long identifier, unsigned long offset, const unsigned char* data,
                              unsigned long length);
  void discardOperations(unsigned long identifier);
  size_t queuedOperations() const { return m_queued.size(); }

  // In a group, takes the queued operations into the group and touches no
  // file.
  JexResult commit();

  void beginGroup() { m_grouped = true; }
  // Lands the group (as commit does) and leaves group mode.
  JexResult endGroup();
  // Forgets the group's operations (their data files were replaced).
  void discardGroup() { m_group.clear(); }
  bool inGroup() const { return m_grouped; }
  // Copies the group's bytes for [offset, offset + count) of a data file
  // over buffer, which holds what the file has there (zeros past its end).
  void overlay(uint32_t identifier, uint32_t offset, uint8_t* buffer, uint32_t count) const;
  // The end of the group's last byte for a data file (0 without any).
  uint32_t groupEnd(uint32_t identifier) const;
  // The group's bytes of a data file from offset on, as far as they run
  // without a gap (null with count 0 where the group has none).
  const uint8_t* groupBytesAt(uint32_t identifier, uint32_t offset, uint32_t* count) const;
  // Whether the last commit's group reached the journal complete: after a
  // failed commit it still lands, at the next commit or start.
  bool wasGroupWritten() const { return m_groupWritten; }
  // 0x00010001 when there is no complete journal to apply.
  JexResult applyExistingJournal();
  void clearAllData();

 private:
  JexResult writeJournal();
  JexResult retire();
  JexResult readJournal(std::vector<Entry>& entries);
  JexResult apply(std::vector<Entry>& entries);
  JexResult writeAt(JexAbstractFile* file, uint32_t identifier, uint32_t offset, const uint8_t* bytes, int32_t length);
  JexAbstractFile* dataFile(uint32_t identifier) const;
  void addToGroup(const Entry& e);
  bool journalComplete() const;

  std::unique_ptr<JexAbstractFile> m_journal;
  std::unique_ptr<JexAbstractFile> m_marker;
  std::vector<std::pair<uint32_t, JexAbstractFile*>> m_dataFiles;
  std::vector<Entry> m_queued;
  // The group's writes by (file, offset), none overlapping or touching.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> m_group;
  bool m_grouped = false;
  int32_t m_accessBit;
  bool m_groupWritten = false;
};

#pragma once
// One ZIP archive (PKWARE APPNOTE, entries raw-deflated or stored) of rolled
// log files. Opening reads the central directory of an existing archive;
// entries are appended with their data, dropped by index, name, age or total
// size from the in-memory directory, and close() rewrites the archive in
// place: the remaining data moved together, a new central directory and end
// record, the file cut behind them. The destructor closes an archive that
// was not closed, so the archive always ends with its directory. Owned by
// its maker; one thread.

#include <zlib.h>

#include "JexAbstractFile.h"
#include "JexDateTime.h"
#include "JexDynamicArray.h"
#include "JexNonRefStringT.h"
#include "JexObjectList.h"
#include "JexString.h"

class JexZippedLogs {
 public:
  // Null only when memory runs out; the caller checks getStatus().
  static JexZippedLogs* open(const JexString& path);
  explicit JexZippedLogs(const JexString& path);
  ~JexZippedLogs();
  JexZippedLogs(const JexZippedLogs&) = delete;
  JexZippedLogs& operator=(const JexZippedLogs&) = delete;

  // windowBits 0 stores the data; any other value deflates with that window.
  // An empty name uses the file's own name.
  JexResult add(JexAbstractFile* file, uint16_t windowBits, const JexString& name);
  JexResult add(const JexString& path, uint16_t windowBits, const JexString& name);
  // As add, then deletes the source file.
  JexResult move(const JexString& path, uint16_t windowBits, const JexString& name);
  // Takes over every entry of another archive; a path that does not exist
  // changes nothing.
  JexResult addZip(JexAbstractFile* other);
  JexResult addZip(const JexString& path);
  // As addZip, then deletes the other archive (or, when this one is empty,
  // renames it into this archive's place).
  JexResult moveZip(const JexString& path);
  JexResult remove(uint16_t index);
  JexResult remove(const JexString& name, uint16_t& count);
  JexResult removeOld(const JexDateTime& limit, uint16_t& count);
  JexResult truncate(uint32_t maxSize, uint16_t& count);
  // The size close() would write.
  uint32_t size() const;
  uint16_t fileNumber() const { return static_cast<uint16_t>(m_entries.getSize()); }
  JexObjectList getContents() const;
  // Writes the archive (or deletes it when no entry is left).
  JexResult close();
  JexResult getStatus() const { return m_status; }
  int32_t getPlatformError() const { return m_platformError; }

 private:
  struct Entry;
  // A stable sort by a 32-bit field of the entries.
  template <typename Field>
  static void sortEntries(JexDynamicArray<Entry*>& entries, Field field);

  JexResult extractCentralDir();
  JexResult fileFailure();
  JexResult writeAll(const uint8_t* bytes, uint32_t count);
  static uint32_t localLength(const Entry* entry);
  static uint32_t centralLength(const Entry* entry);
  void dropEntry(int32_t index);

  JexAbstractFile* m_file;
  JexString m_path;
  JexResult m_status;
  int32_t m_platformError;
  JexDynamicArray<Entry*> m_entries;
  uint32_t m_dataEnd;
  uint8_t* m_work;
  uint8_t* m_output;
};

uint32_t JexDateTime2DosTime(const JexDateTime& date);
JexDateTime DosTime2JexDateTime(const uint32_t& dosTime);

/*
 * Keeps a ZIP archive whose directory lives in memory as entries while the file is open. Opening
 * reads the central directory; adding writes a local header and data at m_dataEnd, over the place
 * where the old directory stood; removing only drops entries from memory. close() then moves the
 * remaining data together, writes a new directory and cuts the file to length, so after a change
 * the file is a complete archive again only once close() has succeeded. m_work is shared by
 * directory parsing and all copying, so its contents last only until the next read into it.
 */
#include "JexZippedLogs.h"

#include <cstring>
#include <new>

namespace {

// Size of m_work: the copy chunk, and also the largest central directory that extractCentralDir
// accepts, since it reads the directory in one piece.
constexpr uint32_t kWorkSize = 16384;
constexpr uint32_t kOutputSize = 4096;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint32_t kExternalAttributes = 0x81800000u;

// ZIP numbers are little-endian, whatever the machine: 0x1234 is stored as 34 12. Bits above the
// low 16 are dropped.
void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | (uint32_t(get16(p + 2)) << 16); }

// ISO-8859-1 bytes of a name; units above 0xFF become '?'.
JexNarrowString latin1(const JexString& name) {
  JexNarrowString out;
  for (uint32_t i = 0; i < name.getLength(); ++i) {
    char16_t c = name.c_str()[i];
    out.append(static_cast<char>(c < 0x100 ? c : '?'));
  }
  return out;
}

// The cast through uint8_t keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes U+00E9,
// not U+FFE9.
JexString fromLatin1(const JexNarrowString& bytes) {
  JexString out(u"");
  for (uint32_t i = 0; i < bytes.getLength(); ++i) out.append(static_cast<char16_t>(static_cast<uint8_t>(bytes.c_str()[i])));
  return out;
}

uint32_t unixSeconds(const JexDateTime& date) { return date.isNull() ? 0 : static_cast<uint32_t>(date.getValue() / 1000); }

}  // namespace

// One archive member, as held between opening and close(). The defaults serve members made by
// add(); extractCentralDir overwrites the numeric fields from the directory. The local and central
// extra fields are kept apart because their lengths may differ, and localLength needs the local
// one to find where the data ends.
struct JexZippedLogs::Entry {
  uint16_t versionMadeBy = kVersionMadeBy;
  uint16_t versionNeeded = kVersionNeeded;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dosTime = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint16_t diskStart = 0;
  uint16_t internalAttributes = 0;
  uint32_t externalAttributes = kExternalAttributes;
  uint32_t localOffset = 0;
  JexNarrowString name;
  JexNarrowString localExtra;
  JexNarrowString centralExtra;
  JexNarrowString comment;
};

// Packs the date into the high 16 bits and the time into the low 16, so that two results compare
// in time order as plain integers, which truncate() relies on. 2024-03-05 14:30:21 gives the date
// 44*512 + 3*32 + 5 = 22629 and the time 14*2048 + 30*32 + 10 = 29642. Years before 1980 become
// 1980 with month and day kept; a null or unreadable date gives 0.
uint32_t JexDateTime2DosTime(const JexDateTime& date) {
  int32_t year, month, day, hour, minute, second, millis, dayOfWeek;
  if (date.isNull() || JexFailed(date.getDateComponents(&year, &month, &day, &hour, &minute, &second, &millis, &dayOfWeek))) return 0;
  if (year < 1980) year = 1980;
  uint32_t time = uint32_t(hour * 2048 + minute * 32 + second / 2);
  uint32_t dosDate = uint32_t((year - 1980) * 512 + month * 32 + day);
  return (dosDate << 16) | time;
}

// The inverse of the packing above, in steps of two seconds: 14:30:21 comes back as 14:30:20.
JexDateTime DosTime2JexDateTime(const uint32_t& dosTime) {
  uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
  return JexDateTime(int32_t(1980 + (date >> 9)), int32_t((date >> 5) & 15), int32_t(date & 31), int32_t(time >> 11), int32_t((time >> 5) & 63),
                     int32_t((time & 31) * 2), 0);
}

// An insertion sort: directories are small.
template <typename Field>
void JexZippedLogs::sortEntries(JexDynamicArray<Entry*>& entries, Field field) {
  // Only a strictly greater neighbour is swapped, so entries with equal keys keep their order.
  // Pointers change places; the entries and their data in the file stay where they are.
  for (int32_t i = 1; i < entries.getSize(); ++i)
    for (int32_t k = i; k > 0 && field(entries.get(k - 1)) > field(entries.get(k)); --k) {
      Entry* a = entries.get(k - 1);
      entries.set(k - 1, entries.get(k));
      entries.set(k, a);
    }
}

// Null only when the object itself cannot be allocated. A file that cannot be opened or read still
// yields an object, with the failure in m_status.
JexZippedLogs* JexZippedLogs::open(const JexString& path) { return new (std::nothrow) JexZippedLogs(path); }

// A null m_file after construction marks an archive that cannot be used, and later operations test
// for it. An empty file is a valid new archive; a file with content must have a readable
// directory, or m_status holds the reason.
JexZippedLogs::JexZippedLogs(const JexString& path)
    : m_file(nullptr), m_path(path), m_status(JEX_S_OK), m_platformError(0), m_dataEnd(0), m_work(new (std::nothrow) uint8_t[kWorkSize]),
      m_output(new (std::nothrow) uint8_t[kOutputSize]) {
  if (!m_work || !m_output) {
    m_status = JEX_E_OUT_OF_MEMORY;
    return;
  }
  m_file = JexAbstractFile::instantiate(path.c_str());
  if (!m_file) {
    m_status = JEX_E_OUT_OF_MEMORY;
    return;
  }
  if (!m_file->open(1, 3, 0)) {
    m_platformError = m_file->getPlatformLastErrorCode();
    m_status = JEX_E_FAILED;
    delete m_file;
    m_file = nullptr;
    return;
  }
  if (m_file->getSize() > 0) m_status = extractCentralDir();
}

JexZippedLogs::~JexZippedLogs() {
  // An archive left open still gets its directory written.
  if (m_file) close();
  // close() has already emptied the list when it ran here; this loop covers an archive whose file
  // was gone before.
  for (int32_t i = 0; i < m_entries.getSize(); ++i) delete m_entries.get(i);
  delete[] m_work;
  delete[] m_output;
}

// Takes the platform's error code from m_file, so it must be called before that file is deleted or
// used again. Sets and returns m_status, so callers can return it directly.
JexResult JexZippedLogs::fileFailure() {
  m_platformError = m_file ? m_file->getPlatformLastErrorCode() : 0;
  return m_status = JEX_E_FAILED;
}

// Writes at the current file position, which the caller must have set. A short write counts as a
// failure.
JexResult JexZippedLogs::writeAll(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return JEX_S_OK;
  if (m_file->write(bytes, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) return fileFailure();
  return JEX_S_OK;
}

// Bytes a member takes in the data area: the fixed 30-byte header, name, local extra field and
// data. A 7-byte name, 17 bytes of extra and 100 bytes of data make 154.
uint32_t JexZippedLogs::localLength(const Entry* e) { return 30 + e->name.getLength() + e->localExtra.getLength() + e->compressedSize; }

// Bytes a member takes in the directory: 46 fixed plus its variable parts. With a 7-byte name, 9
// bytes of extra and no comment that is 62.
uint32_t JexZippedLogs::centralLength(const Entry* e) {
  return 46 + e->name.getLength() + e->centralExtra.getLength() + e->comment.getLength();
}

// The size the file will have after close(), not its present size: bytes of dropped members are
// left out, and the 22 bytes of the end record are counted. No entries gives 0, because close()
// deletes such a file.
uint32_t JexZippedLogs::size() const {
  uint32_t total = 0;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) total += localLength(m_entries.get(i)) + centralLength(m_entries.get(i));
  return m_entries.getSize() > 0 ? total + 22 : 0;
}

// The position of a name in this list is the index that remove() takes, until entries are removed
// or truncate() sorts them.
JexObjectList JexZippedLogs::getContents() const {
  JexObjectList names;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) names.add(fromLatin1(m_entries.get(i)->name));
  return names;
}

// Frees the entry only; its bytes stay in the file until close() moves later members over them or
// cuts them off.
void JexZippedLogs::dropEntry(int32_t index) {
  Entry* entry = nullptr;
  if (m_entries.remove(index, &entry)) delete entry;
}

// Fills m_entries from m_file and sets m_dataEnd. It returns its result without storing it in
// m_status, which is left to the callers. On failure during parsing no entries remain, so a
// directory is taken whole or not at all.
JexResult JexZippedLogs::extractCentralDir() {
  int32_t fileSize = m_file->getSize();
  if (fileSize < 22) return JEX_E_NOT_FOUND;
  // The end record, searched backwards in overlapping windows of 256 bytes.
  int32_t endOffset = -1;
  // Neighbouring windows share 4 bytes, so a signature lying across a boundary is seen whole in
  // one of them. A file of 1000 bytes is searched from 744, 492, 240 and then 0. The scan runs
  // backwards and takes the signature nearest the end of the file; offset 0 is not accepted.
  for (int32_t windowStart = fileSize > 256 ? fileSize - 256 : 0; endOffset < 0; windowStart -= 252) {
    if (windowStart < 0) windowStart = 0;
    int32_t length = fileSize - windowStart < 256 ? fileSize - windowStart : 256;
    if (m_file->seek(windowStart, 0) != windowStart || m_file->read(m_work, length) != length) return JEX_E_INVALID_DATA;
    for (int32_t i = length - 4; i >= 1 || (i >= 0 && windowStart > 0); --i) {
      if (m_work[i] == 'P' && m_work[i + 1] == 'K' && m_work[i + 2] == 5 && m_work[i + 3] == 6 && windowStart + i > 0) {
        endOffset = windowStart + i;
        break;
      }
    }
    if (windowStart == 0) break;
  }
  if (endOffset < 0) return JEX_E_NOT_FOUND;
  uint8_t end[22];
  if (m_file->seek(endOffset, 0) != endOffset || m_file->read(end, 22) != 22) return JEX_E_INVALID_DATA;
  uint16_t count = get16(end + 8);
  uint32_t directorySize = get32(end + 12), directoryOffset = get32(end + 16);
  // Entries are appended below, so the list must be empty on entry; addZip sets its own entries
  // aside first.
  if (m_entries.getSize() > 0) return JEX_E_INVALID_STATE;
  if (directorySize > kWorkSize) return JEX_E_BUFFER_TOO_SMALL;
  // Subtracting after the first test avoids the wrap that adding two 32-bit values from the file
  // could cause.
  if (directoryOffset > uint32_t(fileSize) || directorySize > uint32_t(fileSize) - directoryOffset) return JEX_E_INVALID_DATA;
  if (m_file->seek(int32_t(directoryOffset), 0) != int32_t(directoryOffset) ||
      m_file->read(m_work, int32_t(directorySize)) != int32_t(directorySize))
    return JEX_E_INVALID_DATA;
  JexResult result = JEX_S_OK;
  uint32_t at = 0;
  for (uint16_t n = 0; n < count; ++n) {
    if (at + 46 > directorySize || memcmp(m_work + at, "PK\1\2", 4) != 0) {
      result = JEX_E_INVALID_DATA;
      break;
    }
    const uint8_t* r = m_work + at;
    uint16_t nameLength = get16(r + 28), extraLength = get16(r + 30), commentLength = get16(r + 32);
    // The lengths come from the file, so the variable parts are checked against the directory's
    // end before anything is read from them.
    if (at + 46 + nameLength + extraLength + commentLength > directorySize) {
      result = JEX_E_INVALID_DATA;
      break;
    }
    Entry* e = new (std::nothrow) Entry();
    // The entry joins the list before it is filled, so the cleanup at the end frees it whatever
    // happens next.
    if (!e || !m_entries.add(e)) {
      delete e;
      result = JEX_E_OUT_OF_MEMORY;
      break;
    }
    e->versionMadeBy = get16(r + 4);
    e->versionNeeded = get16(r + 6);
    e->flags = get16(r + 8);
    e->method = get16(r + 10);
    e->dosTime = (uint32_t(get16(r + 14)) << 16) | get16(r + 12);
    e->crc = get32(r + 16);
    e->compressedSize = get32(r + 20);
    e->uncompressedSize = get32(r + 24);
    e->diskStart = get16(r + 34);
    e->internalAttributes = get16(r + 36);
    e->externalAttributes = get32(r + 38);
    e->localOffset = get32(r + 42);
    e->name.assign(reinterpret_cast<const char*>(r + 46), nameLength);
    e->centralExtra.assign(reinterpret_cast<const char*>(r + 46 + nameLength), extraLength);
    e->comment.assign(reinterpret_cast<const char*>(r + 46 + nameLength + extraLength), commentLength);
    at += 46 + nameLength + extraLength + commentLength;
  }
  // New members start where the directory stood and overwrite it; its contents are now in memory
  // and close() writes them anew.
  m_dataEnd = directoryOffset;
  // A second pass, made only after the directory is fully parsed, because reading the local names
  // and extra fields reuses m_work, where the directory was. The local extra length must come from
  // the local header: members made by add() have 17 bytes there and 9 in the directory.
  for (int32_t i = 0; i < m_entries.getSize() && JexSucceeded(result); ++i) {
    Entry* e = m_entries.get(i);
    uint8_t local[30];
    if (m_file->seek(int32_t(e->localOffset), 0) != int32_t(e->localOffset) || m_file->read(local, 30) != 30 ||
        memcmp(local, "PK\3\4", 4) != 0) {
      result = JEX_E_INVALID_DATA;
      break;
    }
    uint16_t nameLength = get16(local + 26), extraLength = get16(local + 28);
    if (uint32_t(nameLength) + extraLength > kWorkSize || m_file->read(m_work, nameLength + extraLength) != nameLength + extraLength) {
      result = JEX_E_INVALID_DATA;
      break;
    }
    e->localExtra.assign(reinterpret_cast<const char*>(m_work + nameLength), extraLength);
    // The local name is the one the data offset depends on.
    if (nameLength != e->name.getLength()) e->name.assign(reinterpret_cast<const char*>(m_work), nameLength);
  }
  if (JexFailed(result)) {
    for (int32_t i = 0; i < m_entries.getSize(); ++i) delete m_entries.get(i);
    m_entries.clear();
  }
  return result;
}

// Appends one member from an open file. windowBits 0 stores the bytes unchanged, another value
// deflates them with that window. The header goes out first with zero CRC and sizes, which are
// filled in once the data has been written. The entry is listed and m_dataEnd moved only at the
// very end, so after a failure the next add() starts at the same place.
JexResult JexZippedLogs::add(JexAbstractFile* file, uint16_t windowBits, const JexString& name) {
  if (!m_file) return m_status = JEX_E_INVALID_STATE;
  m_status = JEX_S_OK;  // each operation reports its own outcome
  if (!file) return m_status = JEX_E_NO_MORE_FILES;
  if (!file->exists()) return m_status = JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  uint8_t probe;
  // Reading one byte refuses empty and unreadable files before anything is written; the seek back
  // then proves that the file can be rewound.
  if (file->read(&probe, 1) != 1) return m_status = JEX_E_INVALID_DATA;
  if (file->seek(0, 0) != 0) return m_status = JEX_E_UNSUPPORTED;
  if (m_file->seek(int32_t(m_dataEnd), 0) != int32_t(m_dataEnd)) return fileFailure();

  Entry* e = new (std::nothrow) Entry();
  if (!e) return m_status = JEX_E_OUT_OF_MEMORY;
  e->method = windowBits ? 8 : 0;
  e->dosTime = JexDateTime2DosTime(JexDateTime::now(true));
  e->name = latin1(name.isEmpty() ? file->getFileName() : name);
  e->uncompressedSize = uint32_t(file->getSize());
  e->compressedSize = windowBits ? 0 : e->uncompressedSize;
  e->localOffset = m_dataEnd;
  JexDateTime created, modified, accessed;
  file->getFileTime(&created, &modified, &accessed);
  // The extended-timestamp extra field: tag, data length 13 (a flag byte and three 4-byte times),
  // then flags 7 for modified, accessed and created. With its 4-byte head it is 17 bytes long.
  uint8_t extra[17] = {'U', 'T', 13, 0, 7};
  put32(extra + 5, unixSeconds(modified));
  put32(extra + 9, unixSeconds(accessed));
  put32(extra + 13, unixSeconds(created));
  e->localExtra.assign(reinterpret_cast<const char*>(extra), 17);
  // The directory's copy carries only the modification time, so its data length is 1 + 4 = 5 and
  // the whole field 9 bytes. The flags stay 7, since they tell which times the local field has.
  extra[2] = 5;
  e->centralExtra.assign(reinterpret_cast<const char*>(extra), 9);

  uint8_t header[30] = {'P', 'K', 3, 4};
  put16(header + 4, e->versionNeeded);
  put16(header + 6, e->flags);
  put16(header + 8, e->method);
  put16(header + 10, e->dosTime & 0xFFFF);
  put16(header + 12, e->dosTime >> 16);
  put16(header + 26, e->name.getLength());
  put16(header + 28, e->localExtra.getLength());
  JexResult r = writeAll(header, 30);
  if (JexSucceeded(r)) r = writeAll(reinterpret_cast<const uint8_t*>(e->name.c_str()), e->name.getLength());
  if (JexSucceeded(r)) r = writeAll(reinterpret_cast<const uint8_t*>(e->localExtra.c_str()), e->localExtra.getLength());

  uLong crc = crc32(0, nullptr, 0);
  uint32_t read = 0, compressed = 0;
  if (JexSucceeded(r) && !windowBits) {
    for (int32_t n; JexSucceeded(r) && (n = file->read(m_work, kWorkSize)) > 0;) {
      crc = crc32(crc, m_work, uInt(n));
      read += uint32_t(n);
      r = writeAll(m_work, uint32_t(n));
    }
    compressed = read;
  } else if (JexSucceeded(r)) {
    z_stream z = {};
    // Negative window bits make zlib write raw deflate data without its own header and trailer,
    // the form a ZIP member holds.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -int(windowBits), 9, Z_DEFAULT_STRATEGY) != Z_OK) {
      r = JEX_E_OUT_OF_MEMORY;
    } else {
      int flush = Z_NO_FLUSH;
      do {
        int32_t n = file->read(m_work, kWorkSize);
        if (n > 0) {
          crc = crc32(crc, m_work, uInt(n));
          read += uint32_t(n);
        } else {
          // Once nothing more is read, deflate is called with no input and Z_FINISH to flush what
          // it still holds.
          flush = Z_FINISH;
        }
        z.next_in = m_work;
        z.avail_in = uInt(n > 0 ? n : 0);
        int z_result;
        // A full output buffer may mean more output is waiting, so deflate is called again until
        // it leaves room. If the output ended exactly at the buffer's end, the extra call may
        // return Z_BUF_ERROR, which is harmless and not treated as a failure.
        do {
          z.next_out = m_output;
          z.avail_out = kOutputSize;
          z_result = deflate(&z, flush);
          if (z_result == Z_STREAM_ERROR) break;
          uint32_t produced = kOutputSize - z.avail_out;
          // A failed write is turned into Z_STREAM_ERROR to leave both loops and still reach
          // deflateEnd. The caller sees JEX_E_COMPRESSION_FAILED, with the platform's code in
          // m_platformError.
          if (JexFailed(writeAll(m_output, produced))) z_result = Z_STREAM_ERROR;
        } while (z.avail_out == 0 && z_result != Z_STREAM_ERROR);
        if (z_result == Z_STREAM_ERROR) {
          r = JEX_E_COMPRESSION_FAILED;
          break;
        }
        if (z_result == Z_STREAM_END) break;
      } while (true);
      compressed = uint32_t(z.total_out);
      deflateEnd(&z);
    }
  }
  if (JexFailed(r)) {
    delete e;
    return m_status = r;
  }
  // The position after the last data byte, taken before seeking back to the header; it becomes the
  // new m_dataEnd.
  int32_t position = m_file->seek(0, 1);
  e->crc = uint32_t(crc);
  e->compressedSize = compressed;
  e->uncompressedSize = read;
  // CRC, compressed size and uncompressed size lie side by side from offset 14 of the local
  // header, so one 12-byte write fills all three. The sizes are the counted bytes, not the size
  // the file reported at the start.
  uint8_t sizes[12];
  put32(sizes, e->crc);
  put32(sizes + 4, e->compressedSize);
  put32(sizes + 8, e->uncompressedSize);
  if (position < 0 || m_file->seek(int32_t(e->localOffset + 14), 0) != int32_t(e->localOffset + 14) || JexFailed(writeAll(sizes, 12))) {
    delete e;
    return fileFailure();
  }
  if (!m_entries.add(e)) {
    delete e;
    return m_status = JEX_E_OUT_OF_MEMORY;
  }
  m_dataEnd = uint32_t(position);
  return m_status;
}

JexResult JexZippedLogs::add(const JexString& path, uint16_t windowBits, const JexString& name) {
  JexAbstractFile* file = JexAbstractFile::instantiate(path.c_str());
  if (!file) return m_status = JEX_E_OUT_OF_MEMORY;
  if (!file->open(0, 1, 3)) {
    delete file;
    return m_status = JEX_E_FAILED;
  }
  JexResult r = add(file, windowBits, name);
  delete file;
  return r;
}

// The source is deleted only after its member was added. If the deletion fails, the result is
// JEX_E_FAILED but the member stays in the archive.
JexResult JexZippedLogs::move(const JexString& path, uint16_t windowBits, const JexString& name) {
  JexResult r = add(path, windowBits, name);
  if (JexFailed(r)) return r;
  JexAbstractFile* file = JexAbstractFile::instantiate(path.c_str());
  bool deleted = file && file->deleteFile(true);
  delete file;
  return deleted ? r : (m_status = JEX_E_FAILED);
}

JexResult JexZippedLogs::remove(uint16_t index) {
  if (index >= m_entries.getSize()) return m_status = JEX_E_NOT_FOUND;
  dropEntry(index);
  return m_status = JEX_S_OK;
}

// Removes all members of that name, as add() does not refuse duplicates. The comparison uses the
// stored Latin-1 form, so a name with characters above U+00FF is found only with '?' in their
// places.
JexResult JexZippedLogs::remove(const JexString& name, uint16_t& count) {
  count = 0;
  for (int32_t i = 0; i < m_entries.getSize();) {
    // After a drop the next entry slides into position i, so i advances only when the entry is
    // kept.
    if (fromLatin1(m_entries.get(i)->name).equals(name)) {
      dropEntry(i);
      ++count;
    } else {
      ++i;
    }
  }
  return JEX_S_OK;
}

// Members exactly at the limit stay. Stored times have two-second steps, so one made at 10:00:01
// counts as 10:00:00.
JexResult JexZippedLogs::removeOld(const JexDateTime& limit, uint16_t& count) {
  count = 0;
  for (int32_t i = 0; i < m_entries.getSize();) {
    if (DosTime2JexDateTime(m_entries.get(i)->dosTime).getValue() < limit.getValue()) {
      dropEntry(i);
      ++count;
    } else {
      ++i;
    }
  }
  return JEX_S_OK;
}

// Drops the oldest members until the size after close() fits maxSize. Two members of 216 bytes
// each and the end record make 454; with a maxSize of 300 one is dropped and 238 remain. The
// newest goes too if it alone is too large. Sorting changes the indexes that remove() takes.
JexResult JexZippedLogs::truncate(uint32_t maxSize, uint16_t& count) {
  count = 0;
  uint32_t total = size();
  if (total <= maxSize) return JEX_S_OK;
  // Oldest first; entries of equal time keep their order.
  sortEntries(m_entries, [](const Entry* e) { return e->dosTime; });
  while (m_entries.getSize() > 0 && total > maxSize) {
    Entry* e = m_entries.get(0);
    total -= localLength(e) + centralLength(e);
    dropEntry(0);
    ++count;
    // With the last member gone the end record is not written either, so its 22 bytes no longer
    // count.
    if (m_entries.getSize() == 0) total = 0;
  }
  return JEX_S_OK;
}

// Finishes the file and releases it with all entries, even after a failure, so the object accepts
// no more members. A second call only returns the status. An archive without entries is deleted,
// not left as an empty ZIP.
JexResult JexZippedLogs::close() {
  if (!m_file) return m_status;
  if (m_entries.getSize() == 0) {
    bool deleted = m_file->deleteFile(false);
    delete m_file;
    m_file = nullptr;
    return m_status = deleted ? JEX_S_OK : JEX_E_FAILED;
  }
  // Sort by local header offset, then move the data together.
  sortEntries(m_entries, [](const Entry* e) { return e->localOffset; });
  JexResult r = JEX_S_OK;
  uint32_t position = 0;
  for (int32_t i = 0; i < m_entries.getSize() && JexSucceeded(r); ++i) {
    Entry* e = m_entries.get(i);
    uint32_t length = localLength(e);
    if (e->localOffset != position) {
      for (uint32_t done = 0; done < length && JexSucceeded(r);) {
        int32_t chunk = int32_t(length - done < kWorkSize ? length - done : kWorkSize);
        if (m_file->seek(int32_t(e->localOffset + done), 0) < 0 || m_file->read(m_work, chunk) != chunk ||
            m_file->seek(int32_t(position + done), 0) < 0 || m_file->write(m_work, chunk) != chunk)
          r = fileFailure();
        done += uint32_t(chunk);
      }
      e->localOffset = position;
    }
    position += length;
  }
  uint32_t directoryOffset = position, directorySize = 0;
  // The last copy, or the lack of one, leaves the file position anywhere, so it is set before the
  // directory is written in sequence.
  if (JexSucceeded(r) && m_file->seek(int32_t(position), 0) != int32_t(position)) r = fileFailure();
  for (int32_t i = 0; i < m_entries.getSize() && JexSucceeded(r); ++i) {
    Entry* e = m_entries.get(i);
    // The field offsets must match those extractCentralDir reads. This runs after the move, as
    // localOffset has to be the final one.
    uint8_t c[46] = {'P', 'K', 1, 2};
    put16(c + 4, e->versionMadeBy);
    put16(c + 6, e->versionNeeded);
    put16(c + 8, e->flags);
    put16(c + 10, e->method);
    put16(c + 12, e->dosTime & 0xFFFF);
    put16(c + 14, e->dosTime >> 16);
    put32(c + 16, e->crc);
    put32(c + 20, e->compressedSize);
    put32(c + 24, e->uncompressedSize);
    put16(c + 28, e->name.getLength());
    put16(c + 30, e->centralExtra.getLength());
    put16(c + 32, e->comment.getLength());
    put16(c + 34, e->diskStart);
    put16(c + 36, e->internalAttributes);
    put32(c + 38, e->externalAttributes);
    put32(c + 42, e->localOffset);
    r = writeAll(c, 46);
    if (JexSucceeded(r)) r = writeAll(reinterpret_cast<const uint8_t*>(e->name.c_str()), e->name.getLength());
    if (JexSucceeded(r)) r = writeAll(reinterpret_cast<const uint8_t*>(e->centralExtra.c_str()), e->centralExtra.getLength());
    if (JexSucceeded(r)) r = writeAll(reinterpret_cast<const uint8_t*>(e->comment.c_str()), e->comment.getLength());
    directorySize += centralLength(e);
  }
  if (JexSucceeded(r)) {
    // The disk numbers and the comment length stay zero from the initialiser; the entry count is
    // stored twice, for this disk and in total.
    uint8_t end[22] = {'P', 'K', 5, 6};
    put16(end + 8, uint32_t(m_entries.getSize()));
    put16(end + 10, uint32_t(m_entries.getSize()));
    put32(end + 12, directorySize);
    put32(end + 16, directoryOffset);
    r = writeAll(end, 22);
  }
  // Cuts off what is left of removed members, failed additions or a longer old directory.
  if (JexSucceeded(r) && !m_file->setFileSize(int32_t(directoryOffset + directorySize + 22))) r = fileFailure();
  m_file->flush();
  delete m_file;
  m_file = nullptr;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) delete m_entries.get(i);
  m_entries.clear();
  if (JexFailed(r)) m_status = r;
  return m_status;
}

// Merges an open archive into this one by copying its members as they are, without inflating them.
// Members of equal name are both kept.
JexResult JexZippedLogs::addZip(JexAbstractFile* other) {
  if (!m_file) return m_status = JEX_E_INVALID_STATE;
  m_status = JEX_S_OK;
  if (!other || !other->exists()) return m_status = JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  uint8_t probe;
  if (other->read(&probe, 1) != 1) return m_status = JEX_E_INVALID_DATA;
  if (other->seek(0, 0) != 0) return m_status = JEX_E_UNSUPPORTED;
  if (m_entries.getSize() == 0) {
    // This archive is empty: it becomes a copy of the other one.
    if (m_file->seek(0, 0) != 0) return fileFailure();
    int32_t total = 0;
    for (int32_t n; (n = other->read(m_work, kWorkSize)) > 0; total += n)
      if (m_file->write(m_work, n) != n) return fileFailure();
    // The copy may be shorter than what the file held before; leftover bytes would follow the
    // copied end record.
    if (!m_file->setFileSize(total)) return fileFailure();
    m_dataEnd = 0;
    return m_status = extractCentralDir();
  }
  // Read the other directory while working on the other file.
  JexAbstractFile* own = m_file;
  uint32_t ownDataEnd = m_dataEnd;
  JexDynamicArray<Entry*> ownEntries;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) ownEntries.add(m_entries.get(i));
  m_entries.clear();
  m_file = other;
  JexResult r = extractCentralDir();
  JexDynamicArray<Entry*> taken;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) taken.add(m_entries.get(i));
  m_entries.clear();
  m_file = own;
  m_dataEnd = ownDataEnd;
  for (int32_t i = 0; i < ownEntries.getSize(); ++i) m_entries.add(ownEntries.get(i));
  if (JexFailed(r)) {
    for (int32_t i = 0; i < taken.getSize(); ++i) delete taken.get(i);
    return m_status = r;
  }
  // Copy each entry's local header and data behind this archive's data.
  for (int32_t i = 0; i < taken.getSize() && JexSucceeded(r); ++i) {
    Entry* e = taken.get(i);
    // The length includes the local header, so header, name, extra field and data are copied as
    // one run. Only localOffset changes.
    uint32_t length = localLength(e);
    if (other->seek(int32_t(e->localOffset), 0) != int32_t(e->localOffset) || m_file->seek(int32_t(m_dataEnd), 0) != int32_t(m_dataEnd)) {
      r = fileFailure();
      break;
    }
    for (uint32_t done = 0; done < length && JexSucceeded(r);) {
      int32_t chunk = int32_t(length - done < kWorkSize ? length - done : kWorkSize);
      if (other->read(m_work, chunk) != chunk || m_file->write(m_work, chunk) != chunk) r = fileFailure();
      done += uint32_t(chunk);
    }
    e->localOffset = m_dataEnd;
    m_dataEnd += length;
  }
  // Members already copied leave unused bytes before m_dataEnd, which close() closes up; this
  // archive's own entries are untouched.
  if (JexFailed(r)) {
    for (int32_t i = 0; i < taken.getSize(); ++i) delete taken.get(i);
    return m_status = r;
  }
  for (int32_t i = 0; i < taken.getSize(); ++i)
    if (!m_entries.add(taken.get(i))) delete taken.get(i);
  return m_status;
}

JexResult JexZippedLogs::addZip(const JexString& path) {
  JexAbstractFile* other = JexAbstractFile::instantiate(path.c_str());
  if (!other) return m_status = JEX_E_OUT_OF_MEMORY;
  // A missing archive has nothing to add and counts as success.
  if (!other->exists()) {
    delete other;
    return JEX_S_OK;
  }
  if (!other->open(0, 1, 3)) {
    delete other;
    return m_status = JEX_E_FAILED;
  }
  JexResult r = addZip(other);
  delete other;
  return r;
}

// Like addZip, but the other file is gone afterwards. With entries here its members are copied and
// the file is then deleted; without entries it is renamed into this archive's place, which saves
// the copy.
JexResult JexZippedLogs::moveZip(const JexString& path) {
  if (!m_file) return m_status = JEX_E_INVALID_STATE;
  JexAbstractFile* other = JexAbstractFile::instantiate(path.c_str());
  if (!other) return m_status = JEX_E_OUT_OF_MEMORY;
  bool exists = other->exists();
  if (!exists) {
    delete other;
    return JEX_S_OK;
  }
  if (m_entries.getSize() > 0) {
    delete other;
    JexResult r = addZip(path);
    if (JexFailed(r)) return r;
    JexAbstractFile* gone = JexAbstractFile::instantiate(path.c_str());
    bool deleted = gone && gone->deleteFile(false);
    delete gone;
    return deleted ? r : (m_status = JEX_E_FAILED);
  }
  // Empty: the other archive takes this one's place.
  JexString ownPath = m_file->getFullFileName();
  if (!m_file->deleteFile(false)) {
    delete other;
    return m_status = JEX_E_ACCESS_DENIED;
  }
  delete m_file;
  m_file = nullptr;
  JexResult renamed = other->rename(other->getFullFileName().c_str(), ownPath.c_str());
  delete other;
  m_file = JexAbstractFile::instantiate(ownPath.c_str());
  if (JexFailed(renamed) || !m_file || !m_file->open(0, 3, 0)) {
    m_status = JexFailed(renamed) ? renamed : JEX_E_FAILED;
    if (m_file && !m_file->open(1, 3, 0)) {  // keep an archive to close
      delete m_file;
      m_file = nullptr;
    }
    return m_status;
  }
  // The file under m_file is now the other archive, so the data end and the entries are read anew
  // from it.
  m_dataEnd = 0;
  return m_status = extractCentralDir();
}

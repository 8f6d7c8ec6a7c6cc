/*
 * Collects the pieces of many byte sections, arriving in arbitrary order, in one growing data file
 * and reads finished sections back as streams. The file holds a header followed by section and
 * fragment records chained by stored positions; m_sections mirrors those chains in memory and
 * m_end marks where the next record goes. initialize() has to succeed before the other operations
 * that check ready(), and it rebuilds the mirror from an existing file. Appends divide their input
 * around bytes already held, write each new fragment in full, link it from the record before it
 * and then refresh the file header.
 */
#include "JexBlobBuilder.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "JexAbstractFile.h"
#include "JexAbstractFileStreams.h"
#include "JexError.h"
#include "JexLogger.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("appcommon.blobbuilder"); }

// Loading and the validity check both compare the first 16 bytes of a file with this array and
// refuse the file on any difference, so changing one byte here makes existing data files
// unreadable.
const uint8_t kMagic[16] = {0x81, 0x18, 0x01, 0x8B, 0xBF, 0xD8, 0x40, 0xB2,
                            0x86, 0x80, 0x4D, 0xA7, 0x0E, 0x8A, 0x35, 0x2F};
// Stored directly after the magic bytes. A file with another number is refused, not converted.
constexpr uint32_t kVersion = 1;
// When this bit is set in the file header's flags, sections count as offsets-only whatever their
// own flags say.
constexpr uint32_t kFileOffsetsOnly = 0x1;
constexpr uint32_t kFileInfoFixed = 0x2;
// Set by setInfo() when sizing is requested and saved with the header flags. createDataFile() then
// gives a new file its announced length at once, provided the total is known.
constexpr uint32_t kFileSized = 0x4;
// Largest number of bytes taken from an input stream in one read. A 4500-byte fragment needs at
// least three passes: 2000, 2000 and 500.
constexpr uint32_t kCopyBuffer = 2000;
// Bytes added on top of the announced total when setInfo() enlarges an existing data file.
constexpr uint32_t kResizeSlack = 496;

// Assembles the value byte by byte, lowest byte first, so the result does not depend on the byte
// order or alignment rules of the host. The bytes 78 56 34 12 give 0x12345678.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Exact inverse of le32(). Record layouts are built from these calls, so the order of the calls is
// the order on disk.
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Guarantees a failing code after a file operation went wrong: if the file object's last error is
// not itself a failure, JEX_E_FAILED stands in. Without this, a short write with no recorded error
// could be returned as success.
JexResult failureOf(JexAbstractFile* file) {
  JexResult r = file->getLastErrorCode();
  return JexFailed(r) ? r : JEX_E_FAILED;
}

// Ids match by length and content. Two empty ids are equal, and the size test keeps memcmp from
// being handed the data pointer of an empty blob.
bool sameId(const JexBlob& a, const JexBlob& b) {
  return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

// Produces the fixed 28-byte part of a section record, seven 32-bit values. readHeaders() picks
// them up again at offsets 0, 4, 8, 12, 16, 20 and 24, so the order here and the offsets there
// must change together. The id and the optional file name follow this part on disk and are not
// included.
std::vector<uint8_t> sectionBytes(const JexBlobBuilder::SectionHeader& h) {
  std::vector<uint8_t> out;
  for (uint32_t v : {h.flags, h.totalBytes, h.declaredTotalBytes, h.firstFragment, h.nextSection, h.idLength,
                     h.nameLength})
    putLe32(out, v);
  return out;
}

// Produces the 16 bytes that precede a fragment's payload. The order start, location, next, size
// has to match the brace initialisation in readHeaders().
std::vector<uint8_t> fragmentBytes(const JexBlobBuilder::FragmentHeader& f) {
  std::vector<uint8_t> out;
  for (uint32_t v : {f.start, f.location, f.next, f.size}) putLe32(out, v);
  return out;
}
}  // namespace

// ---- sections ----

JexBlobBuilder::InMemorySectionHeader::~InMemorySectionHeader() = default;

// Adds up fragment sizes. Because getNextFragmentToWrite() only hands out ranges not yet held, no
// byte is counted twice for appended data, and the sum can be compared directly with the section's
// total. A removed section counts as holding nothing, although its fragment records stay in the
// list.
uint32_t JexBlobBuilder::InMemorySectionHeader::getActualBytes() const {
  if (header.flags & kRemoved) return 0;
  uint32_t total = 0;
  for (const FragmentHeader& f : writeOrder) total += f.size;
  return total;
}

// A section that only came into being through an append has no declared total, so it cannot be
// complete however much data it holds; addSection() has to declare it first. Once declared, it is
// complete when removed or when the bytes held reach totalBytes, which means a declared total of
// zero is complete at once.
bool JexBlobBuilder::InMemorySectionHeader::isComplete() const {
  if (!(header.flags & kDeclared)) return false;
  return (header.flags & kRemoved) || getActualBytes() >= header.totalBytes;
}

void JexBlobBuilder::InMemorySectionHeader::dump(JexString& text) const {
  auto label = [&](const char* name) { text.append(name, -1, JexStringEncoding::UTF8); };
  auto line = [&](const char* name, uint32_t value) {
    label(name);
    text.append(JexString(std::to_string(value).c_str(), -1, JexStringEncoding::UTF8));
    text.append(u'\n');
  };
  auto fragment = [&](const FragmentHeader& f) {
    line("Start position: ", f.start);
    line("Size: ", f.size);
    line("Location on file: ", f.location);
    line("Next data fragment: ", f.next);
  };
  label("Name: ");
  text.append(externalFileName);
  text.append(u'\n');
  line("Location: ", position);
  line("Id size: ", id.getSize());
  label("Id: ");
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t i = 0; i < id.getSize(); ++i) {
    text.append(static_cast<char16_t>(kDigits[id.getData()[i] >> 4]));
    text.append(static_cast<char16_t>(kDigits[id.getData()[i] & 15]));
  }
  text.append(u'\n');
  line("Flags: ", header.flags);
  line("Total bytes: ", header.totalBytes);
  line("First data fragment: ", header.firstFragment);
  line("Next section header: ", header.nextSection);
  line("Section id size: ", header.idLength);
  line("File name size: ", header.nameLength);
  label("Fragments in start order:\n");
  // startOrder holds indexes into writeOrder, not fragments, so the same records are printed twice
  // in two orders. The write order is also the order of the chain on disk.
  for (uint32_t index : startOrder) fragment(writeOrder[index]);
  label("Fragments in write order:\n");
  for (const FragmentHeader& f : writeOrder) fragment(f);
}

// Reads a section kept in the primary file, fragment by fragment in start
// order.
class JexBlobBuilder::JexBlobBuilderInputStream : public JexInputStream {
 public:
  // Both pointers are borrowed. The builder that owns the section and the file has to outlive the
  // stream.
  JexBlobBuilderInputStream(const InMemorySectionHeader* section, JexAbstractFile* file)
      : m_section(section), m_file(file) {}
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override { return move(buffer, count, got); }
  // Skipping shares the code of reading; the null buffer tells move() to advance the position
  // without touching the file.
  JexResult skip(uint32_t count, uint32_t* skipped) override { return move(nullptr, count, skipped); }
  // Sums what is left from the current fragment onward, taking off the part of the current one
  // already passed. With fragments of 10 and 5 bytes and 4 bytes read, the answer is 6 + 5 = 11.
  uint32_t getAvailableBytes() override {
    uint32_t left = 0;
    for (size_t i = m_index; i < m_section->startOrder.size(); ++i)
      left += fragment(i).size - (i == m_index ? m_inFragment : 0);
    return left;
  }
  bool supportsAccurateAvailableBytes() override { return true; }

 private:
  const FragmentHeader& fragment(size_t i) const { return m_section->writeOrder[m_section->startOrder[i]]; }
  // Walks the fragments by start position and treats them as one run of bytes. With fragments of
  // 10 and 5 bytes, a request for 12 takes 10 from the first and 2 from the second, leaving
  // m_index at 1 and m_inFragment at 2. Gaps between fragments are not represented: bytes after a
  // gap would simply follow on, which is why getSectionData() refuses incomplete sections.
  JexResult move(uint8_t* buffer, uint32_t count, uint32_t* done) {
    uint32_t moved = 0;
    while (moved < count && m_index < m_section->startOrder.size()) {
      const FragmentHeader& f = fragment(m_index);
      uint32_t n = std::min(count - moved, f.size - m_inFragment);
      if (buffer) {
        // The payload starts right behind the fragment's own header, hence the added header size.
        // The seek is repeated for each piece because the file position is shared with the
        // builder's appends and with other streams on the same file.
        uint32_t at = f.location + kFragmentHeaderSize + m_inFragment;
        if (m_file->seek(static_cast<int32_t>(at), 0) != static_cast<int32_t>(at)) {
          logger()->error("Error seeking data file. error: %s Platform error: %d",
                          getJexErrorString(failureOf(m_file)).c_str(), m_file->getPlatformLastErrorCode());
          return failureOf(m_file);
        }
        int32_t read = m_file->read(buffer + moved, static_cast<int32_t>(n));
        if (read != static_cast<int32_t>(n)) {
          logger()->error("Error reading data file. error: %s Platform error: %d",
                          getJexErrorString(failureOf(m_file)).c_str(), m_file->getPlatformLastErrorCode());
          return failureOf(m_file);
        }
      }
      moved += n;
      m_inFragment += n;
      // Moving on as soon as a fragment is used up keeps m_inFragment below the size of the
      // current fragment, so the subtraction in the next pass cannot wrap around.
      if (m_inFragment == f.size) {
        ++m_index;
        m_inFragment = 0;
      }
    }
    if (done) *done = moved;
    // End of stream is reported only when nothing at all was delivered for a non-zero request. A
    // request that is partly met returns JEX_S_OK with the smaller count, and a request for zero
    // bytes is also JEX_S_OK.
    return moved == 0 && count > 0 ? JEX_S_END_OF_STREAM : JEX_S_OK;
  }

  const InMemorySectionHeader* m_section;
  JexAbstractFile* m_file;
  size_t m_index = 0;
  uint32_t m_inFragment = 0;
};

// ---- construction ----

JexBlobBuilder::JexBlobBuilder(const char16_t* path) : JexBlobBuilder(JexAbstractFile::instantiate(path)) {}

// Takes ownership of the file object. A null pointer is only logged here, since a constructor has
// no result to return; initialize() turns it into JEX_E_OUT_OF_MEMORY.
JexBlobBuilder::JexBlobBuilder(JexAbstractFile* dataFile) : m_file(dataFile) {
  if (m_file) logger()->debug("JexBlobBuilder object created.");
  else logger()->error("Out of memory when creating JexBlobBuilder.");
}

// Defaulted here, where JexAbstractFile is a complete type, because the owning pointers need that
// to delete their files.
JexBlobBuilder::~JexBlobBuilder() = default;

JexAbstractFile* JexBlobBuilder::makeFile(const char16_t* path) { return JexAbstractFile::instantiate(path); }

// A name that contains a path separator is used unchanged; a bare name is joined to the folder of
// the data file. A null string means the parent folder could not be obtained, and both callers
// test for it. Only the name as given is stored on disk, so bare names are resolved against the
// data file's current folder on each load.
JexString JexBlobBuilder::externalPath(const JexString& name) const {
  if (name.find(m_file->getPathSeparatorChar().c_str()) >= 0) return name;
  // A bare name lives beside the data file, when written and when loaded.
  std::unique_ptr<JexAbstractFile> parent(m_file->getParentFolder());
  if (!parent) return JexString(JexObject());
  JexString path = parent->getFullFileName();
  if (!path.endsWith(m_file->getPathSeparatorChar())) path.append(m_file->getPathSeparatorChar());
  path.append(name);
  return path;
}

// Gate at the top of the operations that need loaded state. It also stays closed after a failed
// initialize(), because m_initialized is set only at the very end of a successful one.
bool JexBlobBuilder::ready(const char* operation) const {
  if (m_initialized) return true;
  logger()->error("Call to uninitialized JexBlobBuilder object's method '%s'", operation);
  return false;
}

// Linear search, returning a pointer that m_sections still owns. The sections are held through
// owning pointers, so the result stays valid when the vector grows. Removed sections are found
// too, which is how appends to them can be recognised and refused.
JexBlobBuilder::InMemorySectionHeader* JexBlobBuilder::getSection(const JexBlob& id) const {
  for (const auto& section : m_sections)
    if (sameId(section->id, id)) return section.get();
  return nullptr;
}

// Takes the file as a parameter because payload may go to a section's external file instead of the
// data file. A write that stores fewer bytes than asked counts as a failure; a count of zero only
// moves the file position.
JexResult JexBlobBuilder::writeAt(JexAbstractFile* file, uint32_t position, const uint8_t* bytes, uint32_t count) {
  if (file->seek(static_cast<int32_t>(position), 0) != static_cast<int32_t>(position)) return failureOf(file);
  if (count > 0 && file->write(bytes, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) return failureOf(file);
  return JEX_S_OK;
}

JexResult JexBlobBuilder::readAt(uint32_t position, uint8_t* bytes, uint32_t count) {
  if (m_file->seek(static_cast<int32_t>(position), 0) != static_cast<int32_t>(position)) return failureOf(m_file.get());
  if (count > 0 && m_file->read(bytes, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) {
    JexResult r = m_file->getLastErrorCode();
    return JexFailed(r) ? r : JEX_E_PERSISTENCE_CORRUPTED;  // the file ends inside a record
  }
  return JEX_S_OK;
}

// Inserts the index before the first fragment with a greater start, keeping startOrder sorted
// without moving anything in writeOrder. Fragments written at 0, 200 and 100 give startOrder 0, 2,
// 1. The fragment must already be in writeOrder, and since that list only grows at its end,
// indexes stored earlier stay correct.
void JexBlobBuilder::insertOrdered(InMemorySectionHeader* section, uint32_t index) {
  uint32_t start = section->writeOrder[index].start;
  auto at = std::find_if(section->startOrder.begin(), section->startOrder.end(),
                         [&](uint32_t i) { return section->writeOrder[i].start > start; });
  section->startOrder.insert(at, index);
}

// ---- file header ----

std::vector<uint8_t> JexBlobBuilder::headerBytes() const {
  // The layout is 16 magic bytes and ten 32-bit values, 56 bytes together. readHeaders() reads the
  // values back at offsets 16 to 52 in steps of four.
  std::vector<uint8_t> out(kMagic, kMagic + 16);
  putLe32(out, kVersion);
  putLe32(out, m_flags);
  putLe32(out, static_cast<uint32_t>(m_builderId));
  putLe32(out, m_customInfo);
  // The 64-bit time stamp is split with its low half first, and loading joins the halves in the
  // same order.
  putLe32(out, static_cast<uint32_t>(m_lastWrite));
  putLe32(out, static_cast<uint32_t>(static_cast<uint64_t>(m_lastWrite) >> 32));
  putLe32(out, m_totalBytes);
  putLe32(out, m_end);
  putLe32(out, m_firstSection);
  putLe32(out, m_reserved);
  return out;
}

// Rewrites the whole header in place at position 0. It is called after the records it describes
// have been written, so m_end on disk may lag behind the real end but is not meant to run ahead of
// it. Loading relies on that difference to tell a missed rewrite from damage.
JexResult JexBlobBuilder::writeFileHeader() {
  m_end = std::max(m_end, kHeaderSize);
  // The stamp has to be taken before headerBytes() runs, or the file would carry the time of the
  // previous write.
  m_lastWrite = JexDateTime::now(true).getValue();
  std::vector<uint8_t> bytes = headerBytes();
  logger()->trace("Writing file header: %lls Position: 0 Bytes: %u", m_file->getFullFileName().c_str(), kHeaderSize);
  JexResult r = writeAt(m_file.get(), 0, bytes.data(), kHeaderSize);
  if (JexFailed(r))
    logger()->error("Writing file header failed. File: %lls Error: %s Platform error: %d",
                    m_file->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
  return r;
}

// Starts an empty data file. It runs on the first call that needs to store something, when
// initialize() found no file or an empty one, and replaces whatever exists at the path by then.
// The result is a file with a header and no sections, and m_dataFileReady is raised only once that
// header is written, so a failed attempt is made again by the next call.
JexResult JexBlobBuilder::createDataFile() {
  if (m_file->exists()) {
    if (m_file->getSize() > 0)
      logger()->warning(
          "BlobBuilder encountered a data file with previous content but no data file or empty data file was expected: "
          "%lls",
          m_file->getFullFileName().c_str());
    logger()->info("Deleting existing data file before creating a new one: %lls", m_file->getFullFileName().c_str());
    if (!m_file->deleteFile(true)) {
      JexResult r = failureOf(m_file.get());
      logger()->error("Failed to delete previous data file: %lls Error: %s Platform error: %d",
                      m_file->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
      return r;
    }
  }
  if (!m_file->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1)) {
    JexResult r = failureOf(m_file.get());
    logger()->error("Failed to create new data file: %lls Error: %s Platform error: %d",
                    m_file->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
    return r;
  }
  // Gives the file its announced length in advance. From then on the file length says nothing
  // about how much is used, and m_end alone tells where records stop.
  if ((m_flags & kFileSized) && m_totalBytes != kUnknownSize) {
    logger()->debug("Setting file size: %d", static_cast<int>(m_totalBytes));
    if (!m_file->setFileSize(static_cast<int32_t>(m_totalBytes))) {
      JexResult r = failureOf(m_file.get());
      logger()->error("Failed to set file size. Error: %s Platform error: %d", getJexErrorString(r).c_str(),
                      m_file->getPlatformLastErrorCode());
      return r;
    }
  }
  m_firstSection = 0;
  m_end = kHeaderSize;
  JexResult r = writeFileHeader();
  if (JexFailed(r)) return r;
  m_dataFileReady = true;
  logger()->debug("Data file created");
  return JEX_S_OK;
}

// ---- loading ----

JexResult JexBlobBuilder::initialize() {
  // Initialisation works once per object. A second call after success is refused, and so is
  // another try after a failed load.
  if (m_initialized) {
    logger()->error("Attempted to initialize JexBlobBuilder twice.");
    return JEX_E_INVALID_STATE;
  }
  if (!m_file) {
    logger()->error("Data file was not created in the constructor, likely due to out of memory.");
    return JEX_E_OUT_OF_MEMORY;
  }
  if (m_initializationFailed) {
    logger()->error("This BlobBuilder's initialization call has failed before and it cannot be initialized.");
    return JEX_E_INVALID_STATE;
  }
  // Set before the work starts so that each early return below leaves it standing; only the
  // successful path clears it again.
  m_initializationFailed = true;
  // A missing or empty file is not an error. m_dataFileReady then stays false and the file is made
  // later by createDataFile().
  if (m_file->exists() && m_file->getSize() > 0) {
    m_dataFileReady = true;
    logger()->info("Previous data file exists. Opening it. %lls", m_file->getFullFileName().c_str());
    if (!m_file->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1)) {
      JexResult r = failureOf(m_file.get());
      logger()->error("Opening file failed. File: %lls Error: %s Platform Error: %d", m_file->getFullFileName().c_str(),
                      getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
      return r;
    }
    JexResult r = readHeaders();
    if (JexFailed(r)) {
      // A failed load may have read some sections already. They are dropped so that no half-loaded
      // list remains.
      m_sections.clear();
      return r;
    }
  } else {
    logger()->info("BlobBuilder data file does not exist. It will be created on demand.");
  }
  m_initialized = true;
  m_initializationFailed = false;
  logger()->debug("JexBlobBuilder initialization complete.");
  return JEX_S_OK;
}

// Rebuilds m_sections by following the section chain and, within each section, its fragment chain.
// Along the way it adds up the size of each record to find the end of the used part by its own
// count. Structural damage gives JEX_E_PERSISTENCE_CORRUPTED, while foreign magic bytes or another
// version give JEX_E_UNSUPPORTED.
JexResult JexBlobBuilder::readHeaders() {
  uint8_t header[kHeaderSize];
  JexResult r = readAt(0, header, kHeaderSize);
  if (JexFailed(r)) {
    logger()->error("Failed to read data file headers. file: %lls error: %s Platform error: %d",
                    m_file->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
    return r;
  }
  if (std::memcmp(header, kMagic, 16) != 0) {
    logger()->error("Incompatible magic bytes read from file.");
    return JEX_E_UNSUPPORTED;
  }
  if (le32(header + 16) != kVersion) {
    logger()->error("Incompatible data file version: %d", static_cast<int>(le32(header + 16)));
    return JEX_E_UNSUPPORTED;
  }
  m_flags = le32(header + 20);
  m_builderId = static_cast<int32_t>(le32(header + 24));
  m_customInfo = le32(header + 28);
  m_lastWrite = static_cast<int64_t>(uint64_t(le32(header + 32)) | uint64_t(le32(header + 36)) << 32);
  m_totalBytes = le32(header + 40);
  uint32_t recordedEnd = le32(header + 44);
  m_firstSection = le32(header + 48);
  m_reserved = le32(header + 52);
  uint32_t fileSize = static_cast<uint32_t>(std::max<int32_t>(m_file->getSize(), 0));
  // Records lie back to back behind the header, so their sizes add up to the end position. With
  // the 56-byte header, one section with a 16-byte id and no name (28 + 16), and one fragment of
  // 1000 bytes kept here (16 + 1000), the sum is 1116.
  uint32_t computed = kHeaderSize;
  // A chain that points outside the file or back into itself is damage.
  std::set<uint32_t> seen;
  // The set is shared by sections and fragments, so a position can be used once in the whole file
  // and a loop in either chain ends with an error instead of running forever. The addition is done
  // in 64 bits so that a position near the 32-bit limit cannot wrap and pass the test.
  auto validLink = [&](uint32_t position, uint32_t length) {
    return position >= kHeaderSize && uint64_t(position) + length <= fileSize && seen.insert(position).second;
  };
  if (m_firstSection == 0) logger()->debug("No section headers found.");
  for (uint32_t position = m_firstSection; position != 0;) {
    if (!validLink(position, kSectionHeaderSize)) return JEX_E_PERSISTENCE_CORRUPTED;
    uint8_t raw[kSectionHeaderSize];
    r = readAt(position, raw, kSectionHeaderSize);
    if (JexFailed(r)) {
      logger()->error("Failed to read section file header. File: %lls Error: %s Platform error: %d",
                      m_file->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
      return r;
    }
    auto section = std::make_unique<InMemorySectionHeader>();
    section->position = position;
    SectionHeader& h = section->header;
    h.flags = le32(raw);
    h.totalBytes = le32(raw + 4);
    h.declaredTotalBytes = le32(raw + 8);
    h.firstFragment = le32(raw + 12);
    h.nextSection = le32(raw + 16);
    h.idLength = le32(raw + 20);
    h.nameLength = le32(raw + 24);
    // The in-memory field merges the section's own flag with the file-wide one, while the header
    // keeps the section's flag as stored.
    section->offsetsOnly = (h.flags & kOffsetsOnly) || (m_flags & kFileOffsetsOnly);
    // The length counts 16-bit units without the closing zero, but the zero is stored as well. A
    // name of 5 units takes 2 * (5 + 1) = 12 bytes, and an absent name takes none.
    uint64_t nameBytes = h.nameLength > 0 ? 2 * (uint64_t(h.nameLength) + 1) : 0;
    // Checked before the buffers below are allocated, so a damaged length is limited by the file
    // size and cannot ask for a huge amount of memory.
    if (uint64_t(position) + kSectionHeaderSize + h.idLength + nameBytes > fileSize) return JEX_E_PERSISTENCE_CORRUPTED;
    computed += kSectionHeaderSize + h.idLength + static_cast<uint32_t>(nameBytes);
    std::vector<uint8_t> id(h.idLength);
    r = readAt(position + kSectionHeaderSize, id.data(), h.idLength);
    if (JexFailed(r)) return r;
    section->id = JexBlob(id.data(), h.idLength);
    if (h.nameLength > 0) {
      std::vector<uint8_t> name(static_cast<size_t>(nameBytes));
      r = readAt(position + kSectionHeaderSize + h.idLength, name.data(), static_cast<uint32_t>(nameBytes));
      if (JexFailed(r)) return r;
      std::u16string units;
      // Units are stored low byte first, and the loop stops before the stored zero because the
      // string gets its own terminator.
      for (uint32_t i = 0; i < h.nameLength; ++i) units.push_back(static_cast<char16_t>(name[2 * i] | name[2 * i + 1] << 8));
      section->externalFileName = JexString(units.c_str());
      JexString path = externalPath(section->externalFileName);
      if (!path.isNull()) section->externalFile.reset(makeFile(path.c_str()));
      if (section->externalFile) section->externalFile->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1);
    }
    for (uint32_t at = h.firstFragment; at != 0;) {
      if (!validLink(at, kFragmentHeaderSize)) return JEX_E_PERSISTENCE_CORRUPTED;
      uint8_t f[kFragmentHeaderSize];
      r = readAt(at, f, kFragmentHeaderSize);
      if (JexFailed(r)) {
        logger()->error("Failed to read fragment header. file: %lls error: %s Platform error",
                        m_file->getFullFileName().c_str(), getJexErrorString(r).c_str());
        return r;
      }
      FragmentHeader fragment{le32(f), le32(f + 4), le32(f + 8), le32(f + 12)};
      // Payload lies in this file only when keepsDataHere() says so. Otherwise just the 16-byte
      // fragment header takes up room, and the fragment's size must count neither in the range
      // test nor in the end position.
      bool here = section->keepsDataHere();
      // Each fragment header records its own position. A mismatch shows that the link led to
      // something other than the start of a fragment record.
      if (fragment.location != at || (here && uint64_t(at) + kFragmentHeaderSize + fragment.size > fileSize))
        return JEX_E_PERSISTENCE_CORRUPTED;
      computed += kFragmentHeaderSize + (here ? fragment.size : 0);
      section->writeOrder.push_back(fragment);
      insertOrdered(section.get(), static_cast<uint32_t>(section->writeOrder.size() - 1));
      // The chain runs in the order of writing, so pushing at the end rebuilds writeOrder as it
      // was; the order by start is restored separately by insertOrdered().
      at = fragment.next;
    }
    position = h.nextSection;
    m_sections.push_back(std::move(section));
  }
  // The counted end wins over the recorded one, so the next append lands behind the last linked
  // record. Anything past it, such as a record whose link was never written, is overwritten.
  m_end = computed;
  if (recordedEnd == computed) {
    logger()->debug("Reading data file headers complete");
    return JEX_S_OK;
  }
  logger()->warning(
      "File header's file end position and calculated file end position did not match. Headers file end position: %d "
      "Calculated file end position: %d",
      static_cast<int>(recordedEnd), static_cast<int>(computed));
  // A recorded end beyond the counted one means that records the header knew of can no longer be
  // reached. In the 1116-byte example, a recorded 1500 is refused, while a recorded 100 is
  // corrected to 1116 by the header rewrite below.
  if (recordedEnd > computed) {
    logger()->error("File end position in header is greater than actual calculated value. We cannot recover.");
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  // Records are linked only once they are whole, so a header that lags
  // behind only missed the rewrite after the last append.
  return writeFileHeader();
}

// ---- info ----

JexResult JexBlobBuilder::setInfo(long builderId, unsigned long totalBytes, bool sizeFile) {
  if (!ready("setInfo")) return JEX_E_INVALID_STATE;
  uint32_t total = static_cast<uint32_t>(totalBytes);
  // With this flag in the header the call only verifies: the id has to match, and the total has to
  // match unless it is zero, which means the caller does not state one.
  if (m_flags & kFileInfoFixed) {
    logger()->warning("Setinfo called twice, but info cannot be changed later.");
    if (m_builderId != static_cast<int32_t>(builderId)) {
      logger()->error("BlobBuilder's information has already been set and cannot be changed later. BuilderId did not match.");
      return JEX_E_INVALID_STATE;
    }
    if (total != 0 && total != m_totalBytes) {
      logger()->error("BlobBuilder's information has already been set and cannot be changed later. TotalBytes did not match.");
      return JEX_E_INVALID_STATE;
    }
    return JEX_S_OK;
  }
  bool idChanged = m_builderId != static_cast<int32_t>(builderId);
  m_builderId = static_cast<int32_t>(builderId);
  m_totalBytes = total;
  bool resized = false;
  if (sizeFile) {
    m_flags |= kFileSized;
    // An existing file is enlarged only if it is shorter than the total plus the extra bytes. For
    // a total of 10000 the limit is 10496: a file of 10100 bytes is extended to 10496, one of
    // 10496 or more is left alone. The comparison is made in 64 bits, and a negative size from a
    // failed query counts as zero.
    if (m_dataFileReady && total != kUnknownSize &&
        static_cast<uint64_t>(std::max<int32_t>(m_file->getSize(), 0)) < uint64_t(total) + kResizeSlack) {
      if (!m_file->setFileSize(static_cast<int32_t>(total + kResizeSlack))) {
        JexResult r = failureOf(m_file.get());
        logger()->error("Failed to set file size to new value: %d Error: %s Platform Error: %d",
                        static_cast<int>(total + kResizeSlack), getJexErrorString(r).c_str(),
                        m_file->getPlatformLastErrorCode());
        return r;
      }
      resized = true;
    }
  }
  if (!m_dataFileReady) return createDataFile();
  return idChanged || resized ? writeFileHeader() : JEX_S_OK;
}

// Stores one caller-defined number in the file header. An unchanged value causes no header
// rewrite, although the data file is still created if there is none. When the rewrite fails, the
// old number is put back so that memory does not claim something the file lacks.
JexResult JexBlobBuilder::setAdditionalCustomInfo(unsigned long info) {
  if (!ready("setAdditionalCustomInfo")) return JEX_E_INVALID_STATE;
  if (!m_dataFileReady) {
    JexResult r = createDataFile();
    if (JexFailed(r)) return r;
  }
  if (m_customInfo == static_cast<uint32_t>(info)) {
    logger()->debug("No changes. No need to save.");
    return JEX_S_OK;
  }
  uint32_t old = m_customInfo;
  m_customInfo = static_cast<uint32_t>(info);
  JexResult r = writeFileHeader();
  if (JexFailed(r)) m_customInfo = old;
  return r;
}

JexResult JexBlobBuilder::getAdditionalCustomInfo(unsigned long* out) {
  if (!ready("getAdditionalCustomInfo")) return JEX_E_INVALID_STATE;
  *out = m_dataFileReady ? m_customInfo : 0;
  return JEX_S_OK;
}

JexString JexBlobBuilder::getDataFileName() const {
  if (!m_file) {
    logger()->error("Data file was not created in the constructor, likely due to out of memory.");
    return JexString(JexObject());
  }
  return m_file->getFullFileName();
}

// Needs only the file object, not a successful initialize(), so a builder whose data file failed
// to load can still have that file marked.
JexResult JexBlobBuilder::markDataFileForDeletion() {
  if (!m_file) {
    logger()->error("markDataFileForDeletion: data file does not exist");
    return 0xC0080003u;
  }
  m_file->markForDeletion();
  return JEX_S_OK;
}

// Null output pointers are skipped. totalBytes is the total announced through setInfo(), whereas
// sectionsTotal is added up from the sections. Removed sections add nothing to sectionsTotal or
// actualBytes, yet their fragments are still counted.
JexResult JexBlobBuilder::getInfo(long* builderId, unsigned long* totalBytes, unsigned long* sectionsTotal,
                                  unsigned long* actualBytes, unsigned long* fragmentCount, JexDateTime* lastWrite) {
  if (!ready("getInfo")) return JEX_E_INVALID_STATE;
  unsigned long total = 0, actual = 0, fragments = 0;
  for (const auto& s : m_sections) {
    if (!(s->header.flags & kRemoved)) total += s->header.totalBytes;
    actual += s->getActualBytes();
    fragments += s->writeOrder.size();
  }
  if (builderId) *builderId = m_builderId;
  if (totalBytes) *totalBytes = m_totalBytes;
  if (sectionsTotal) *sectionsTotal = total;
  if (actualBytes) *actualBytes = actual;
  if (fragmentCount) *fragmentCount = fragments;
  if (lastWrite) *lastWrite = JexDateTime(m_lastWrite);
  return JEX_S_OK;
}

JexResult JexBlobBuilder::isComplete(bool* complete) {
  if (!ready("isComplete")) return JEX_E_INVALID_STATE;
  // Only a true answer is kept; a false one is worked out again on each call. Lowering a section's
  // total or removing a section cannot undo completeness, so those two operations leave the kept
  // answer alone, while addSection() clears it. A builder without sections reports true.
  if (!m_completeCache)
    m_completeCache = std::all_of(m_sections.begin(), m_sections.end(), [](const auto& s) { return s->isComplete(); });
  *complete = m_completeCache;
  return JEX_S_OK;
}

JexResult JexBlobBuilder::getSectionCount(int* count) {
  if (!ready("getSectionCount")) return JEX_E_INVALID_STATE;
  *count = static_cast<int>(m_sections.size());
  return JEX_S_OK;
}

// The index follows the order in which sections were added, which is also their order in the file.
// Removed sections keep their place, so the indexes of the others do not shift.
JexResult JexBlobBuilder::getSectionIdentifier(int index, JexBlob* id) {
  if (!ready("getSectionIdentifier")) return JEX_E_INVALID_STATE;
  if (index < 0 || static_cast<size_t>(index) >= m_sections.size()) {
    logger()->error("Failed to get section id.");
    return JEX_E_INVALID_PARAMETER;
  }
  const JexBlob& own = m_sections[static_cast<size_t>(index)]->id;
  *id = JexBlob(own.getData(), own.getSize());
  return JEX_S_OK;
}

// Null output pointers are skipped. For a removed section actualBytes is 0 while the totals are
// still reported. The file name is a pointer into the section's own string, or null when the
// section has no external file name, and it should not be used after the builder is gone.
JexResult JexBlobBuilder::getSectionInfo(const JexBlob& id, unsigned long* totalBytes, unsigned long* actualBytes,
                                         unsigned long* declaredTotalBytes, unsigned long* fragmentCount,
                                         const char16_t** externalFileName) {
  if (!ready("getSectionInfo")) return JEX_E_INVALID_STATE;
  InMemorySectionHeader* s = getSection(id);
  if (!s) return JEX_E_NOT_FOUND;
  if (totalBytes) *totalBytes = s->header.totalBytes;
  if (actualBytes) *actualBytes = s->getActualBytes();
  if (declaredTotalBytes) *declaredTotalBytes = s->header.declaredTotalBytes;
  if (fragmentCount) *fragmentCount = s->writeOrder.size();
  if (externalFileName) *externalFileName = s->header.nameLength > 0 ? s->externalFileName.c_str() : nullptr;
  return JEX_S_OK;
}

JexResult JexBlobBuilder::isSectionComplete(const JexBlob& id, bool* complete) {
  if (!ready("isSectionComplete")) return JEX_E_INVALID_STATE;
  InMemorySectionHeader* s = getSection(id);
  if (!s) return JEX_E_NOT_FOUND;
  *complete = s->isComplete();
  return JEX_S_OK;
}

JexResult JexBlobBuilder::hasSectionBeenDeleted(const JexBlob& id, bool* deleted) {
  if (!ready("hasSectionBeenDeleted")) return JEX_E_INVALID_STATE;
  InMemorySectionHeader* s = getSection(id);
  if (!s) {
    logger()->warning("Method ::hasSectionBeenDeleted could not find section header.");
    return JEX_E_NOT_FOUND;
  }
  *deleted = (s->header.flags & kRemoved) != 0;
  return JEX_S_OK;
}

// The index counts fragments by start position, not by time of writing. If data arrived at 0, 200
// and then 100, index 1 is the fragment that starts at 100.
JexResult JexBlobBuilder::getFragmentInfo(const JexBlob& id, int index, unsigned long* start, unsigned long* size) {
  if (!ready("getFragmentInfo")) return JEX_E_INVALID_STATE;
  if (id.isNull()) {
    logger()->warning("Tried to get fragment with null section id.");
    return JEX_E_INVALID_PARAMETER;
  }
  InMemorySectionHeader* s = getSection(id);
  if (!s) return JEX_E_NOT_FOUND;
  if (index < 0 || static_cast<size_t>(index) >= s->startOrder.size()) {
    logger()->warning("Tried to get fragment info with invalid fragment index. Index: %d Array length: %d", index,
                      static_cast<int>(s->startOrder.size()));
    return JEX_E_INVALID_PARAMETER;
  }
  const FragmentHeader& f = s->writeOrder[s->startOrder[static_cast<size_t>(index)]];
  if (start) *start = f.start;
  if (size) *size = f.size;
  return JEX_S_OK;
}

// The builder keeps ownership of the returned file. Null covers both an unknown id and a section
// without an external file.
JexAbstractFile* JexBlobBuilder::getSectionFile(const JexBlob& id) {
  InMemorySectionHeader* s = getSection(id);
  return s ? s->externalFile.get() : nullptr;
}

// ---- sections ----

JexResult JexBlobBuilder::writeSectionHeader(InMemorySectionHeader* section, bool isNew) {
  SectionHeader& h = section->header;
  // Loading steps over the id and name by the lengths in the header. Lengths that disagree with
  // the actual strings would shift the positions worked out for the record, so nothing is written
  // in that case.
  if (section->id.getSize() != h.idLength || section->externalFileName.getLength() != h.nameLength) {
    logger()->error("In-memory section header's section id size %u does not match the section header structure's id size %u.",
                    section->id.getSize(), h.idLength);
    return JEX_E_INVALID_STATE;
  }
  std::vector<uint8_t> bytes = sectionBytes(h);
  if (!isNew) {
    if (uint64_t(section->position) + kSectionHeaderSize > m_end) {
      logger()->error(
          "Trying to update section header but the update would cause a write outside file range. The file or section "
          "header data must be corrupt.");
      return JEX_E_PERSISTENCE_CORRUPTED;
    }
    logger()->trace("Updating existing section header.");
    return writeAt(m_file.get(), section->position, bytes.data(), kSectionHeaderSize);
  }
  logger()->trace("Writing new section header.");
  bytes.insert(bytes.end(), section->id.getData(), section->id.getData() + h.idLength);
  if (h.nameLength > 0) {
    const char16_t* name = section->externalFileName.c_str();
    // Runs one step past the last unit so that the closing zero is stored too, matching the size
    // that loading expects.
    for (uint32_t i = 0; i <= h.nameLength; ++i) {
      char16_t unit = i < h.nameLength ? name[i] : 0;
      bytes.push_back(static_cast<uint8_t>(unit));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
  }
  uint32_t position = m_end;
  JexResult r = writeAt(m_file.get(), position, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (JexFailed(r)) {
    logger()->error("Writing section header failed to file: %lls Position: %d Error: %s Platform error: %d",
                    m_file->getFullFileName().c_str(), static_cast<int>(position), getJexErrorString(r).c_str(),
                    m_file->getPlatformLastErrorCode());
    return r;
  }
  section->position = position;
  m_end += static_cast<uint32_t>(bytes.size());
  // The link makes the section part of the file; it goes last.
  if (m_firstSection != 0) {
    // The new section is the last element, so its predecessor is the second to last.
    // m_firstSection is non-zero here, meaning the file already has a section and a predecessor
    // must exist.
    InMemorySectionHeader* previous = m_sections.size() >= 2 ? m_sections[m_sections.size() - 2].get() : nullptr;
    if (!previous || previous == section) {
      logger()->error("Tried to update previous section header when adding a new one but previous section header was not found.");
      m_end = position;
      return JEX_E_INVALID_STATE;
    }
    previous->header.nextSection = position;
    std::vector<uint8_t> link = sectionBytes(previous->header);
    r = writeAt(m_file.get(), previous->position, link.data(), kSectionHeaderSize);
    if (JexFailed(r)) {
      logger()->error("Writing section header failed. File: %lls position: %d Error: %s Platform error: %d",
                      m_file->getFullFileName().c_str(), static_cast<int>(previous->position),
                      getJexErrorString(r).c_str(), m_file->getPlatformLastErrorCode());
      previous->header.nextSection = 0;
    }
  } else {
    // The first section has no predecessor and is linked from the file header instead. On failure
    // the field returns to 0, which stands for an empty chain.
    m_firstSection = position;
    r = writeFileHeader();
    if (JexFailed(r)) m_firstSection = 0;
  }
  if (JexFailed(r)) {
    // Undoes the reservation after a failed link. The bytes already written are not reachable, and
    // the next record is written over them.
    m_end = position;
    section->position = 0;
    return r;
  }
  logger()->trace("Section header written.");
  return JEX_S_OK;
}

// Declares a section and its size, either before any data arrives or after appends have already
// created it. In the second case only the header is updated. In the first a new record is written
// and, if a name is given, an external file is created for the payload. A repeated declaration
// with a different size or name is refused.
JexResult JexBlobBuilder::addSection(const JexBlob& id, unsigned long totalBytes, bool offsetsOnly,
                                     const JexString& externalFileName) {
  if (!ready("addSection")) return JEX_E_INVALID_STATE;
  bool named = !externalFileName.isNull() && externalFileName.getLength() > 0;
  uint32_t total = static_cast<uint32_t>(totalBytes);
  if (offsetsOnly && named) {
    logger()->error("Attempted to add a section with external fileName '%lls' to a BlobBuilder that is only tracking offsets. (no data saving)",
                    externalFileName.c_str());
    return JEX_E_INVALID_PARAMETER;
  }
  if (!m_dataFileReady) {
    JexResult r = createDataFile();
    if (JexFailed(r)) return r;
  }
  if (InMemorySectionHeader* s = getSection(id)) {
    logger()->debug("Found previously appended data for section.");
    // A total below what is already held would contradict the data. With 600 bytes received, a
    // declared total of 500 is refused and 600 is accepted.
    if (total < s->getActualBytes()) {
      logger()->error("Tried to set total bytes to a value that is smaller than currently received data. Attempted value: %d actual bytes: %d",
                      static_cast<int>(total), static_cast<int>(s->getActualBytes()));
      return JEX_E_INVALID_PARAMETER;
    }
    if (s->header.flags & kDeclared) {
      logger()->warning("AddSection called twice. No changes are possible.");
      bool sameName = named ? s->externalFileName.equals(externalFileName) : s->header.nameLength == 0;
      if (s->header.declaredTotalBytes != total || !sameName) {
        logger()->error("Attempted to add a section twice with different information.");
        return JEX_E_INVALID_PARAMETER;
      }
    }
    if (named) {
      logger()->error("Attempted to add a new section to external file but data has already been appended to primary data file.");
      return JEX_E_INVALID_STATE;
    }
    // Keeps the old header so that a failed write can be undone in memory; otherwise the section
    // would look declared here but not after the next load.
    SectionHeader saved = s->header;
    // Both fields start out equal. setAccurateSectionSize() may lower totalBytes later, while
    // declaredTotalBytes keeps the original figure for comparison with repeated calls.
    s->header.totalBytes = s->header.declaredTotalBytes = total;
    s->header.flags |= kDeclared;
    JexResult r = writeSectionHeader(s, false);
    if (JexFailed(r)) {
      logger()->error("Modifying section header failed.");
      s->header = saved;
      return r;
    }
  } else {
    auto section = std::make_unique<InMemorySectionHeader>();
    if (named) {
      JexString path = externalPath(externalFileName);
      if (path.isNull()) {
        logger()->error("Out of memory error or file error when attempting to create file: %lls", externalFileName.c_str());
        return JEX_E_FAILED;
      }
      section->externalFile.reset(makeFile(path.c_str()));
      JexAbstractFile* file = section->externalFile.get();
      if (!file || !file->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1)) {
        JexResult r = file ? failureOf(file) : JEX_E_OUT_OF_MEMORY;
        logger()->error("Creating file failed. File: %lls Error:%s Platform error: %d", path.c_str(),
                        getJexErrorString(r).c_str(), file ? file->getPlatformLastErrorCode() : 0);
        return r;
      }
      // The external file gets its full length right away when the total is known. Fragments can
      // then be written at their final offsets in whatever order they arrive.
      if (total != kUnknownSize && !file->setFileSize(static_cast<int32_t>(total))) {
        JexResult r = failureOf(file);
        logger()->error("Resizing  file failed. File: %lls Error: %s Platform error: %d", path.c_str(),
                        getJexErrorString(r).c_str(), file->getPlatformLastErrorCode());
        file->deleteFile(true);
        return r;
      }
      section->externalFileName = externalFileName;
    } else {
      section->externalFileName = JexString();
    }
    section->offsetsOnly = offsetsOnly || (m_flags & kFileOffsetsOnly);
    section->id = JexBlob(id.getData(), id.getSize());
    // Only the section's own choice is saved here. The file-wide flag is kept in the file header
    // and merged in again on load.
    section->header.flags = kDeclared | (offsetsOnly ? kOffsetsOnly : 0);
    section->header.totalBytes = section->header.declaredTotalBytes = total;
    section->header.idLength = id.getSize();
    section->header.nameLength = named ? externalFileName.getLength() : 0;
    // Has to happen before the header is written, because writeSectionHeader() finds the previous
    // section by its place in this list. A failure takes the section off again and deletes the
    // external file that was just created for it.
    m_sections.push_back(std::move(section));
    JexResult r = writeSectionHeader(m_sections.back().get(), true);
    if (JexFailed(r)) {
      if (m_sections.back()->externalFile) m_sections.back()->externalFile->deleteFile(true);
      m_sections.pop_back();
      return r;
    }
  }
  // Saves the new m_end. For a second or later section the link has already been written, so if
  // this write fails the section is still found on the next load.
  JexResult r = writeFileHeader();
  m_completeCache = false;
  logger()->debug("Adding section header complete.");
  return r;
}

// Corrects a total that turned out too large. The new value has to lie between the bytes already
// held and the current total: with 600 of 1000 bytes received, 600 to 1000 is accepted, and 600
// makes a declared section complete without further data. The originally declared figure stays in
// declaredTotalBytes.
JexResult JexBlobBuilder::setAccurateSectionSize(const JexBlob& id, unsigned long size) {
  if (!ready("setAccurateSectionSize")) return JEX_E_INVALID_STATE;
  InMemorySectionHeader* s = getSection(id);
  if (!s) return JEX_E_NOT_FOUND;
  uint32_t value = static_cast<uint32_t>(size);
  if (value < s->getActualBytes()) {
    logger()->error("Tried to set accurate section size to a value that is smaller than currently received data. Attempted value: %d actual bytes: %d",
                    static_cast<int>(value), static_cast<int>(s->getActualBytes()));
    return JEX_E_INVALID_PARAMETER;
  }
  if (value > s->header.totalBytes) {
    logger()->error("Tried to set accurate section size to: %d. This is larger than current total bytes value: %d",
                    static_cast<int>(value), static_cast<int>(s->header.totalBytes));
    return JEX_E_INVALID_PARAMETER;
  }
  // An external file is cut to the new length first, so a failure here leaves the section header
  // as it was.
  if (s->externalFile && !s->externalFile->setFileSize(static_cast<int32_t>(value))) {
    JexResult r = failureOf(s->externalFile.get());
    logger()->error("Failed to set external file size to: %d. Error: %s", static_cast<int>(value), getJexErrorString(r).c_str());
    return r;
  }
  SectionHeader saved = s->header;
  s->header.totalBytes = value;
  s->header.flags |= kSizeCorrected;
  JexResult r = writeSectionHeader(s, false);
  if (JexFailed(r)) {
    logger()->error("Modifying section header failed.");
    s->header = saved;
  }
  return r;
}

// Removal only sets a flag. The record, its fragments and their bytes keep their place in the
// file, so the chains stay intact and no room is regained. Afterwards appends and reads of the
// section are refused, and the id stays known to hasSectionBeenDeleted().
JexResult JexBlobBuilder::markSectionAsRemoved(const JexBlob& id) {
  if (!ready("markSectionAsRemoved")) return JEX_E_INVALID_STATE;
  logger()->debug("Removing section");
  InMemorySectionHeader* s = getSection(id);
  if (!s) {
    logger()->warning("Could not find section header to delete.");
    return JEX_E_NOT_FOUND;
  }
  logger()->debug("Found section header to delete.");
  uint32_t saved = s->header.flags;
  s->header.flags |= kRemoved;
  JexResult r = writeSectionHeader(s, false);
  if (r == JEX_S_OK) r = writeFileHeader();
  if (JexFailed(r)) {
    logger()->error("Removing section failed. Result: %d", static_cast<int>(r));
    s->header.flags = saved;
  }
  return r;
}

// ---- appends ----

JexResult JexBlobBuilder::getNextFragmentToWrite(const InMemorySectionHeader& section, uint32_t offset, uint32_t size,
                                                 FragmentHeader* fragment, uint32_t* skip) {
  if (size == 0) {
    logger()->error("Tried to get location of a zero size block.");
    return JEX_E_INVALID_PARAMETER;
  }
  // Computed in 64 bits because an offset plus a size can go beyond 32 bits.
  uint64_t end = uint64_t(offset) + size;
  *fragment = FragmentHeader();
  *skip = 0;
  const auto& order = section.startOrder;
  auto at = [&](size_t i) -> const FragmentHeader& { return section.writeOrder[order[i]]; };
  // Shortcut for data that begins at or after the end of the last fragment, as in-order arrival
  // does: nothing can overlap, so the whole range is one fragment.
  if (order.empty() || offset >= at(order.size() - 1).end()) {
    fragment->start = offset;
    fragment->size = size;
    return JEX_S_OK;
  }
  uint64_t p = offset;
  size_t i = 0;
  for (; i < order.size(); ++i) {
    const FragmentHeader& f = at(i);
    // A fragment that ends at or before the current point has no bearing on the request. One that
    // starts after it marks the end of the gap. One that covers it pushes the point to its own
    // end, and the search goes on from there because the next fragment may follow without a gap.
    if (f.end() <= p) continue;
    if (f.start > p) break;
    p = f.end();  // covered up to here
  }
  if (p >= end) return JEX_S_OK;  // all present
  uint64_t stop = end;
  if (i < order.size()) stop = std::min<uint64_t>(stop, at(i).start);
  if (stop <= p) {
    logger()->error("A logical error occured when trying to get next data fragment to write. LocationFound: %d",
                    static_cast<int>(p));
    return JEX_E_FAILED;
  }
  fragment->start = static_cast<uint32_t>(p);
  fragment->size = static_cast<uint32_t>(stop - p);
  *skip = static_cast<uint32_t>(p - offset);
  return JEX_S_OK;
}

// Writes one fragment and links it, in the order header, payload, flush, link. As long as the link
// is missing, a load does not see the record, so an interruption loses at most this fragment. The
// caller adds the fragment to writeOrder afterwards, so inside this method the last entry there is
// still the predecessor. If the stream yields nothing, JEX_S_END_OF_STREAM is returned and nothing
// is linked.
JexResult JexBlobBuilder::writeFragment(FragmentHeader* fragment, InMemorySectionHeader* section, JexInputStream* stream,
                                        const JexBlob& blob, uint32_t skip, uint32_t consumed) {
  uint32_t saved = m_end;
  fragment->location = m_end;
  fragment->next = 0;
  // Setting m_end back gives up the half-written record, and the next one takes its place.
  auto fail = [&](JexResult r) {
    m_end = saved;
    return r;
  };
  std::vector<uint8_t> head = fragmentBytes(*fragment);
  JexResult r = writeAt(m_file.get(), m_end, head.data(), kFragmentHeaderSize);
  if (JexFailed(r)) {
    logger()->error("Could not write fragment header. File: %lls, Location: %u Bytes: %u Error: %s Platform error: %d",
                    m_file->getFullFileName().c_str(), m_end, kFragmentHeaderSize, getJexErrorString(r).c_str(),
                    m_file->getPlatformLastErrorCode());
    return fail(r);
  }
  m_end += kFragmentHeaderSize;
  // For an offsets-only section the 16-byte header is the whole record, and neither the stream nor
  // the blob is touched.
  if (!section->offsetsOnly) {
    JexAbstractFile* target = section->externalFile ? section->externalFile.get() : m_file.get();
    // In an external file a byte lies at its offset within the section. In the data file the
    // payload directly follows the fragment header, wherever that happens to be.
    uint32_t position = section->externalFile ? fragment->start : m_end;
    if (stream == nullptr) {
      // A blob has no read position of its own, so the bytes used by earlier rounds and the bytes
      // already held are added to its start. In the stream case earlier rounds have moved the
      // stream along, and only skip is left to pass over.
      r = writeAt(target, position, blob.getData() + consumed + skip, fragment->size);
    } else {
      if (skip > 0) {
        r = stream->skipAll(skip);
        if (JexFailed(r)) {
          logger()->error("Failed to skip %d bytes from dataStream.", static_cast<int>(skip));
          return fail(r);
        }
      }
      std::vector<uint8_t> buffer(kCopyBuffer);
      uint32_t written = 0;
      while (r == JEX_S_OK && written < fragment->size) {
        uint32_t got = 0;
        JexResult read = stream->read(buffer.data(), std::min(kCopyBuffer, fragment->size - written), &got);
        if (read == JEX_S_END_OF_STREAM || (read == JEX_S_OK && got == 0)) break;
        if (JexFailed(read)) return fail(read);
        r = writeAt(target, position + written, buffer.data(), got);
        written += got;
      }
      // A stream that ran dry leaves a shorter fragment than planned.
      fragment->size = written;
      if (r == JEX_S_OK && written == 0) return fail(JEX_S_END_OF_STREAM);
    }
    if (JexFailed(r)) {
      logger()->error("Writing data failed. File: %lls Bytes: %u, Error: %s Platform error: %d",
                      target->getFullFileName().c_str(), fragment->size, getJexErrorString(r).c_str(),
                      target->getPlatformLastErrorCode());
      return fail(r);
    }
    // The end moves by the size really written, and only if the payload went into this file.
    if (!section->externalFile) m_end += fragment->size;
    // The header on disk still shows the planned size, which may be too large if the stream ended
    // early, so it is written again with the final one.
    if (stream != nullptr) {
      head = fragmentBytes(*fragment);
      r = writeAt(m_file.get(), fragment->location, head.data(), kFragmentHeaderSize);
      if (JexFailed(r)) return fail(r);
    }
    // Payload in an external file is flushed before the link is written in the data file.
    // Otherwise a linked fragment could refer to bytes that never reached the disk.
    if (section->externalFile) {
      r = section->externalFile->flush();
      if (JexFailed(r)) return fail(r);
    }
  }
  // The fragment is whole on disk; only now is it linked in.
  r = m_file->flush();
  if (JexFailed(r)) return fail(r);
  logger()->trace("Updating previous fragment header.");
  // The first fragment is reached from the section header, each later one from the fragment
  // written just before it. If the link cannot be written, the in-memory copy is set back to 0 so
  // that it again marks the end of the chain.
  if (section->writeOrder.empty()) {
    section->header.firstFragment = fragment->location;
    r = writeSectionHeader(section, false);
    if (JexFailed(r)) {
      logger()->error("Modifying section header failed.");
      section->header.firstFragment = 0;
      return fail(r);
    }
  } else {
    FragmentHeader& last = section->writeOrder.back();
    last.next = fragment->location;
    std::vector<uint8_t> link = fragmentBytes(last);
    r = writeAt(m_file.get(), last.location, link.data(), kFragmentHeaderSize);
    if (JexFailed(r)) {
      last.next = 0;
      return fail(r);
    }
  }
  return JEX_S_OK;
}

// The stream overload passes an empty blob. Which source is used is decided later by whether the
// stream pointer is null.
JexResult JexBlobBuilder::appendDataToSection(const JexBlob& id, unsigned long offset, unsigned long size,
                                              JexInputStream* data) {
  return appendDataToSection(id, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), data, JexBlob());
}

JexResult JexBlobBuilder::appendDataToSection(const JexBlob& id, unsigned long offset, const JexBlob& data) {
  return appendDataToSection(id, static_cast<uint32_t>(offset), data.getSize(), nullptr, data);
}

// Common path of both public overloads. It stores only the parts of the range that are missing, so
// repeated or overlapping deliveries are accepted and bytes held already are not replaced. Data
// may arrive before addSection(), in which case an undeclared section is created for it.
JexResult JexBlobBuilder::appendDataToSection(const JexBlob& id, uint32_t offset, uint32_t size, JexInputStream* stream,
                                              const JexBlob& blob) {
  if (!ready("appendDataToSection")) return JEX_E_INVALID_STATE;
  if (size == 0) {
    logger()->debug("Trying to append data with data size zero. Aborting.");
    return JEX_S_OK;
  }
  if (!m_dataFileReady) {
    JexResult r = createDataFile();
    if (JexFailed(r)) return r;
  }
  InMemorySectionHeader* section = getSection(id);
  if (!section) {
    // The section is created without kDeclared, so it does not count as complete until
    // addSection() supplies the total.
    auto created = std::make_unique<InMemorySectionHeader>();
    created->id = JexBlob(id.getData(), id.getSize());
    created->externalFileName = JexString();
    created->offsetsOnly = (m_flags & kFileOffsetsOnly) != 0;
    created->header.idLength = id.getSize();
    m_sections.push_back(std::move(created));
    section = m_sections.back().get();
    JexResult r = writeSectionHeader(section, true);
    if (JexFailed(r)) {
      m_sections.pop_back();
      return r;
    }
  }
  if (section->header.flags & kRemoved) {
    logger()->error("Tried to append data into deleted section. Discarding data.");
    return JEX_E_INVALID_STATE;
  }
  uint32_t consumed = 0;
  bool wrote = false;
  while (size > 0) {
    FragmentHeader fragment;
    uint32_t skip = 0;
    JexResult r = getNextFragmentToWrite(*section, offset, size, &fragment, &skip);
    // The comma expression saves the header for fragments already linked in this call and then
    // still returns the original error.
    if (JexFailed(r)) return wrote ? writeFileHeader() , r : r;
    if (fragment.size == 0) {
      logger()->debug("Got a fragment with size 0. Apparently all data is there already");
      break;
    }
    r = writeFragment(&fragment, section, stream, blob, skip, consumed);
    // A dry stream is not an error for the caller: what could be read is kept and JEX_S_OK is
    // returned. The header is written first if this call stored something, so that m_end on disk
    // keeps up.
    if (JexFailed(r) || r == JEX_S_END_OF_STREAM) {
      if (wrote) writeFileHeader();
      return JexFailed(r) ? r : JEX_S_OK;
    }
    section->writeOrder.push_back(fragment);
    insertOrdered(section, static_cast<uint32_t>(section->writeOrder.size() - 1));
    wrote = true;
    // Counts the bytes passed over as well as the bytes stored. In the example with 200 bytes
    // offered at 50, the first round uses 50 + 100 = 150, leaving 50 bytes at offset 200; the
    // second round finds those present and ends the loop.
    uint32_t used = skip + fragment.size;
    consumed += used;
    offset = fragment.end();
    size = used >= size ? 0 : size - used;
  }
  if (wrote) {
    m_completeCache = false;
    JexResult r = writeFileHeader();
    logger()->debug("Appending data to section complete.");
    return r;
  }
  logger()->warning("No data fragments were created as a result of this appendDataToSection call.");
  return JEX_S_OK;
}

// ---- reading back ----

JexResult JexBlobBuilder::getSectionData(const JexBlob& id, JexInputStream** stream) {
  if (!ready("getSectionData")) return JEX_E_INVALID_STATE;
  logger()->debug("Returning section data.");
  *stream = nullptr;
  InMemorySectionHeader* s = getSection(id);
  if (!s) return JEX_E_NOT_FOUND;
  // Has to come before a stream is made, since the fragment stream joins pieces without noticing a
  // gap.
  if (!s->isComplete()) {
    logger()->error("Attempted to get section data from an incomplete section");
    return JEX_E_INVALID_STATE;
  }
  if (s->header.flags & kRemoved) {
    logger()->error("Attempted to get section data from a deleted section");
    return JEX_E_INVALID_STATE;
  }
  if (s->offsetsOnly) {
    logger()->error("Tried to get data from a section that is only tracking offsets.");
    return JEX_E_INVALID_STATE;
  }
  if (s->externalFile) {
    // Appends leave the file position wherever the last write ended, so it is moved back to the
    // start first.
    s->externalFile->seek(0, 0);
    *stream = new JexAbstractFileInputStream(s->externalFile.get(), false);
    return JEX_S_OK;
  }
  *stream = new JexBlobBuilderInputStream(s, m_file.get());
  return JEX_S_OK;
}

void JexBlobBuilder::dump(JexString& text) {
  auto line = [&](const char* name, int64_t value) {
    std::string s = std::string(name) + std::to_string(value) + "\n";
    text.append(s.c_str(), -1, JexStringEncoding::UTF8);
  };
  text.append(u"*** JexBlobBuilder object ***\n");
  line("Initialized: ", m_initialized);
  line("Builder id: ", m_builderId);
  line("Data file exixts: ", m_dataFileReady);
  line("First section position: ", m_firstSection);
  line("File end position: ", m_end);
  // Shows the kept answer, which can be false although all sections are complete if isComplete()
  // has not been called since the last change. The lines per section below are worked out afresh.
  line("Is complete: ", m_completeCache);
  line("Header overview: (total: ", static_cast<int64_t>(m_sections.size()));
  for (size_t i = 0; i < m_sections.size(); ++i) {
    const InMemorySectionHeader& s = *m_sections[i];
    line("SECTION Index: ", static_cast<int64_t>(i));
    line("Track offsets only: ", s.offsetsOnly);
    line("Has external file: ", s.externalFile != nullptr);
    line("Total bytes: ", s.header.totalBytes);
    line("Actual bytes: ", s.getActualBytes());
    line("Is complete: ", s.isComplete());
  }
  line("Header details and contents: (total: ", static_cast<int64_t>(m_sections.size()));
  for (const auto& s : m_sections) s->dump(text);
}

// Looks at size, magic bytes and version only and does not follow the chains, so a file that
// passes can still be refused by initialize(). A readable file of another kind gives JEX_S_OK with
// valid set to false; failing codes are kept for a missing file or an input error. Once the file
// has been opened here, it is closed again before returning.
JexResult JexBlobBuilder::isValidBlobBuilderFile(JexAbstractFile* file, bool* valid) {
  *valid = false;
  if (!file->exists()) {
    logger()->warning("The Blob builder file checked for validity does not exist: %lls.", file->getFullFileName().c_str());
    return 0xC0080003u;
  }
  if (!file->open(0, JexAbstractFile::kAccessRead, 1)) return failureOf(file);
  int32_t size = file->getSize();
  JexResult r = JEX_S_OK;
  uint8_t header[kHeaderSize];
  if (size < 0) r = failureOf(file);
  else if (size <= static_cast<int32_t>(kHeaderSize) - 1)
    logger()->info("File is not a valid blob builder data file: %lls. Too small to be valid.", file->getFullFileName().c_str());
  else if (file->seek(0, 0) != 0 || file->read(header, kHeaderSize) != static_cast<int32_t>(kHeaderSize))
    r = failureOf(file);
  else if (std::memcmp(header, kMagic, 16) != 0)
    logger()->info("File is not a valid blob builder data file: %lls. Incorrect magic bytes", file->getFullFileName().c_str());
  else if (le32(header + 16) != kVersion)
    logger()->info("File is not a valid blob builder data file: %lls. Incorrect version", file->getFullFileName().c_str());
  else {
    logger()->debug("File is a valid blob builder data file: %lls", file->getFullFileName().c_str());
    *valid = true;
  }
  file->close();
  return r;
}

JexResult JexBlobBuilder::isValidBlobBuilderFile(const char16_t* path, bool* valid) {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path));
  if (!file) {
    logger()->error("Out of memory when creating blob builder file object.");
    *valid = false;
    return JEX_E_OUT_OF_MEMORY;
  }
  return isValidBlobBuilderFile(file.get(), valid);
}

#pragma once
// Assembles one or more large byte strings (sections, each named by an id
// of bytes) in one data file from fragments that arrive in any order,
// overlapping or repeated, across restarts. The file holds a 56-byte
// header, then section headers and fragment records appended in creation
// order and linked in chains; nothing is moved, only links, flags and
// totals are rewritten in place. A fragment counts only once it is linked,
// and it is linked only after its header and data are written, so a stop
// at any point loses at most the fragment being written. A section may
// keep its bytes in an external file at their own offsets, or record only
// which ranges arrived. All integers little-endian.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexInputStream.h"
#include "JexResult.h"
#include "JexString.h"

class JexAbstractFile;

class JexBlobBuilder {
 public:
  static constexpr uint32_t kHeaderSize = 56;
  static constexpr uint32_t kSectionHeaderSize = 28;
  static constexpr uint32_t kFragmentHeaderSize = 16;
  static constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;

  struct FragmentHeader {
    uint32_t start = 0;     // offset within the section
    uint32_t location = 0;  // position of this header in the file
    uint32_t next = 0;      // next fragment in write order
    uint32_t size = 0;
    uint32_t end() const { return start + size; }
  };

  struct SectionHeader {
    uint32_t flags = 0;
    uint32_t totalBytes = 0;
    uint32_t declaredTotalBytes = 0;
    uint32_t firstFragment = 0;
    uint32_t nextSection = 0;
    uint32_t idLength = 0;
    uint32_t nameLength = 0;
  };

  enum SectionFlags : uint32_t {
    kDeclared = 0x1,
    kRemoved = 0x2,
    kSizeCorrected = 0x4,
    kOffsetsOnly = 0x8,
  };

  class InMemorySectionHeader {
   public:
    virtual ~InMemorySectionHeader();
    virtual void dump(JexString& text) const;
    virtual uint32_t getActualBytes() const;
    bool keepsDataHere() const { return !offsetsOnly && !externalFile; }
    bool isComplete() const;

    SectionHeader header;
    uint32_t position = 0;  // of the header in the file; 0 until written
    JexBlob id;
    bool offsetsOnly = false;
    JexString externalFileName;
    std::unique_ptr<JexAbstractFile> externalFile;
    std::vector<FragmentHeader> writeOrder;
    std::vector<uint32_t> startOrder;  // indexes into writeOrder, by start
  };

  // The file object comes from the platform port for the path.
  explicit JexBlobBuilder(const char16_t* path);
  // Over a file object made by the caller (owned from here on).
  explicit JexBlobBuilder(JexAbstractFile* dataFile);
  virtual ~JexBlobBuilder();
  JexBlobBuilder(const JexBlobBuilder&) = delete;
  JexBlobBuilder& operator=(const JexBlobBuilder&) = delete;

  virtual JexResult initialize();
  virtual JexResult setInfo(long builderId, unsigned long totalBytes, bool sizeFile);
  virtual JexResult setAdditionalCustomInfo(unsigned long info);
  virtual JexString getDataFileName() const;
  virtual JexResult markDataFileForDeletion();
  virtual JexResult getAdditionalCustomInfo(unsigned long* out);
  virtual JexResult addSection(const JexBlob& id, unsigned long totalBytes, bool offsetsOnly,
                               const JexString& externalFileName);
  virtual JexResult setAccurateSectionSize(const JexBlob& id, unsigned long size);
  virtual JexResult markSectionAsRemoved(const JexBlob& id);
  virtual JexResult hasSectionBeenDeleted(const JexBlob& id, bool* deleted);
  virtual JexResult appendDataToSection(const JexBlob& id, unsigned long offset, unsigned long size,
                                        JexInputStream* data);
  virtual JexResult appendDataToSection(const JexBlob& id, unsigned long offset, const JexBlob& data);
  virtual JexResult getInfo(long* builderId, unsigned long* totalBytes, unsigned long* sectionsTotal,
                            unsigned long* actualBytes, unsigned long* fragmentCount, JexDateTime* lastWrite);
  virtual JexResult isComplete(bool* complete);
  virtual JexResult getSectionCount(int* count);
  virtual JexResult getSectionIdentifier(int index, JexBlob* id);
  virtual JexResult getSectionInfo(const JexBlob& id, unsigned long* totalBytes, unsigned long* actualBytes,
                                   unsigned long* declaredTotalBytes, unsigned long* fragmentCount,
                                   const char16_t** externalFileName);
  virtual JexResult isSectionComplete(const JexBlob& id, bool* complete);
  // A new stream over a complete section; the caller owns it.
  virtual JexResult getSectionData(const JexBlob& id, JexInputStream** stream);
  virtual JexResult getFragmentInfo(const JexBlob& id, int index, unsigned long* start, unsigned long* size);
  JexAbstractFile* getSectionFile(const JexBlob& id);
  virtual void dump(JexString& text);

  static JexResult isValidBlobBuilderFile(JexAbstractFile* file, bool* valid);
  static JexResult isValidBlobBuilderFile(const char16_t* path, bool* valid);
  // Cuts [offset, offset + size) against the section's fragments: the
  // first missing part as a new fragment (size 0 when all is present) and
  // the input bytes to skip before it.
  static JexResult getNextFragmentToWrite(const InMemorySectionHeader& section, uint32_t offset, uint32_t size,
                                          FragmentHeader* fragment, uint32_t* skip);

 protected:
  // Makes the file object of an external section file; tests override it.
  virtual JexAbstractFile* makeFile(const char16_t* path);

 private:
  class JexBlobBuilderInputStream;

  bool ready(const char* operation) const;
  JexResult readHeaders();
  JexResult createDataFile();
  JexResult writeFileHeader();
  JexResult writeSectionHeader(InMemorySectionHeader* section, bool isNew);
  JexResult writeFragment(FragmentHeader* fragment, InMemorySectionHeader* section, JexInputStream* stream,
                          const JexBlob& blob, uint32_t skip, uint32_t consumed);
  JexResult appendDataToSection(const JexBlob& id, uint32_t offset, uint32_t size, JexInputStream* stream,
                                const JexBlob& blob);
  InMemorySectionHeader* getSection(const JexBlob& id) const;
  // The external file's path: a name without a folder lies beside the data file.
  JexString externalPath(const JexString& name) const;
  JexResult writeAt(JexAbstractFile* file, uint32_t position, const uint8_t* bytes, uint32_t count);
  JexResult readAt(uint32_t position, uint8_t* bytes, uint32_t count);
  std::vector<uint8_t> headerBytes() const;
  static void insertOrdered(InMemorySectionHeader* section, uint32_t index);

  bool m_completeCache = false;
  bool m_initialized = false;
  bool m_dataFileReady = false;
  bool m_initializationFailed = false;
  // The file header, field by field.
  uint32_t m_flags = 0;
  int32_t m_builderId = 0;
  uint32_t m_customInfo = 0;
  int64_t m_lastWrite = 0;
  uint32_t m_totalBytes = kUnknownSize;
  uint32_t m_firstSection = 0;
  uint32_t m_reserved = 0;
  std::unique_ptr<JexAbstractFile> m_file;
  uint32_t m_end = kHeaderSize;
  std::vector<std::unique_ptr<InMemorySectionHeader>> m_sections;
};

#pragma once
// Names the files of a transfer in one directory: the record file "adts" +
// four lower-case hex digits + ".nfo" and the data file with the same stem
// and ".dat", picked at random until both names are free.

#include <cstdint>

#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexAutomatedDataTransferServiceTemporaryFileCreator {
 public:
  JexAutomatedDataTransferServiceTemporaryFileCreator() {}
  explicit JexAutomatedDataTransferServiceTemporaryFileCreator(const char16_t* directory) : m_directory(directory) {}
  virtual ~JexAutomatedDataTransferServiceTemporaryFileCreator() {}

  // Full names of a free pair; the object and number are not used here.
  // 0xC0080003 without a directory object, 0xC0080001 without a file object.
  virtual JexResult getTransferFilenames(JexString& recordFile, JexString& dataFile, const JexObject& object,
                                         unsigned short number);
  virtual JexString getTransferDirectory() const { return JexString(m_directory.c_str()); }
  virtual JexResult initialize(const char16_t* directory);

 protected:
  // A pseudo-random number; only its low 16 bits are used.
  virtual uint32_t nextRandom();

 private:
  JexString m_directory;
};

#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "JexAbstractFile.h"

namespace {
constexpr JexResult kFileError = 0xC0080001u;
constexpr JexResult kFileNotFound = 0xC0080003u;

JexString nameOf(uint32_t n, const char* extension) {
  char text[16];
  std::snprintf(text, sizeof text, "adts%04x%s", static_cast<unsigned>(n & 0xFFFF), extension);
  return JexString(text, -1, JexStringEncoding::UTF8);
}
}  // namespace

JexResult JexAutomatedDataTransferServiceTemporaryFileCreator::initialize(const char16_t* directory) {
  m_directory = JexString(directory);
  return JEX_S_OK;
}

uint32_t JexAutomatedDataTransferServiceTemporaryFileCreator::nextRandom() { return static_cast<uint32_t>(std::rand()); }

JexResult JexAutomatedDataTransferServiceTemporaryFileCreator::getTransferFilenames(JexString& recordFile,
                                                                                    JexString& dataFile,
                                                                                    const JexObject&, unsigned short) {
  std::unique_ptr<JexAbstractFile> directory(JexAbstractFile::instantiate(m_directory.c_str()));
  if (!directory) return kFileNotFound;
  // Every name taken would never end the search: it gives up after as many
  // tries as there are names.
  for (uint32_t attempt = 0; attempt < 0x10000u * 4; ++attempt) {
    uint32_t n = nextRandom() & 0xFFFF;
    std::unique_ptr<JexAbstractFile> record(directory->getChild(nameOf(n, ".nfo").c_str()));
    std::unique_ptr<JexAbstractFile> data(directory->getChild(nameOf(n, ".dat").c_str()));
    if (!record || !data) return kFileError;
    if (record->exists() || data->exists()) continue;
    recordFile = record->getFullFileName();
    dataFile = data->getFullFileName();
    return JEX_S_OK;
  }
  return JEX_E_ALREADY_EXISTS;
}

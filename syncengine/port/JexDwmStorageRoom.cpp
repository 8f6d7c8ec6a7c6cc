// The storage room probe of the engine's data folder.

#include "JexDwmStorageRoom.h"

#include <algorithm>
#include <memory>

#include "JexAbstractFile.h"
#include "JexError.h"
#include "JexLogger.h"

namespace {
constexpr int32_t kGrowth = 1 << 20;
constexpr char16_t kProbeName[] = u"storage-probe.bin";

// The size of the largest file in the folder and the folders below it (a
// probe a stop left behind aside).
int32_t largestFileIn(JexAbstractFile* folder) {
  int32_t largest = 0;
  for (std::unique_ptr<JexAbstractFile> child(folder->getFirstChildFile()); child;
       child.reset(folder->getNextChildFile())) {
    if (child->isDirectory())
      largest = std::max(largest, largestFileIn(child.get()));
    else if (!child->getFileName().equals(JexString(kProbeName)))
      largest = std::max(largest, child->getSize());
  }
  return largest;
}
}  // namespace

JexResult JexDwmStorageRoom::check() const {
  std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(m_dataFolder.c_str()));
  if (!folder || !folder->exists()) return JEX_S_OK;
  const int32_t size = largestFileIn(folder.get()) + kGrowth;
  std::unique_ptr<JexAbstractFile> probe(folder->getChild(kProbeName));
  // Read and write: a file opened to write alone only appends.
  if (!probe || !probe->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0))
    return probe && probe->getLastErrorCode() == JEX_E_DISK_FULL ? JEX_E_DISK_FULL : JEX_S_OK;
  const uint8_t end = 0;
  const bool grew = probe->seek(size - 1, 0) == size - 1 && probe->write(&end, 1) == 1 && probe->flush() == JEX_S_OK;
  const JexResult failure = grew ? JEX_S_OK : probe->getLastErrorCode();
  probe->close();
  probe->deleteFile(false);
  if (grew) return JEX_S_OK;
  if (JexLogger* log = JexLogger::getLogger("qxapi"))
    log->info("No room yet: a file of %d bytes cannot be written beside the engine's stores (%s)", size,
              getJexErrorString(failure).c_str());
  return JEX_E_DISK_FULL;
}

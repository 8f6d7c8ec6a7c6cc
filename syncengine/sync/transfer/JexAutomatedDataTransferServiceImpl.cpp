#include "JexAutomatedDataTransferServiceImpl.h"

#include <cstring>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("datatransfer"); }

// A section name: the ASCII name with its terminating zero byte.
JexBlob sectionName(const char* name) {
  return JexBlob(reinterpret_cast<const uint8_t*>(name), static_cast<uint32_t>(std::strlen(name) + 1));
}

const char kData[] = "data";
const char kId[] = "id";
const char kLocalInfo[] = "localinfo";
const char kMetadata[] = "metadata";

bool endsWith(const JexString& text, const char16_t* suffix) { return text.endsWith(JexString(suffix)); }
}  // namespace

using ActiveTransfer = JexAutomatedDataTransferServiceImpl::ActiveTransfer;

ActiveTransfer::ActiveTransfer(const char16_t* recordFile) : m_builder(new JexBlobBuilder(recordFile)) {}

ActiveTransfer::ActiveTransfer(JexBlobBuilder* builder) : m_builder(builder) {}

ActiveTransfer::~ActiveTransfer() = default;

uint32_t ActiveTransfer::flagsWord() const {
  return (static_cast<uint32_t>(m_type) & 0xF) | (static_cast<uint32_t>(m_retryCount) & 0xF) << 4 |
         (m_paused ? 0x100u : 0u) | (m_canceled ? 0x200u : 0u);
}

JexResult ActiveTransfer::writeFlags() { return m_builder->setAdditionalCustomInfo(flagsWord()); }

JexResult ActiveTransfer::addObjectSection(const char* name, const JexObject& value) {
  JexDynamicBufferOutputStream out;
  JexResult r = value.serializeAll(&out);
  if (r == JEX_S_OK) r = m_builder->addSection(sectionName(name), out.getCount(), false, JexString());
  if (r == JEX_S_OK) r = m_builder->appendDataToSection(sectionName(name), 0, JexBlob(out.getBuffer(), out.getCount()));
  return r;
}

JexResult ActiveTransfer::readObjectSection(const char* name, JexObject* value, bool required) {
  JexInputStream* in = nullptr;
  JexResult r = m_builder->getSectionData(sectionName(name), &in);
  if (JexFailed(r) || !in) {
    delete in;
    // A record without its identifier is of no use.
    return required ? JEX_E_PERSISTENCE_CORRUPTED : JEX_S_OK;
  }
  *value = JexObject::createFromStream(in, &r);
  delete in;
  return r;
}

JexResult ActiveTransfer::initialize(unsigned short contentId, TransferType type, const JexObject& id,
                                     const JexObject& localInfo, const char16_t* dataFile, int retryNumber) {
  m_type = type;
  m_contentId = contentId;
  m_retryCount = retryNumber;
  m_id = id;
  m_localInfo = localInfo;
  JexResult r = m_builder->initialize();
  if (r == JEX_S_OK) r = m_builder->setInfo(contentId, JexBlobBuilder::kUnknownSize, false);
  if (r == JEX_S_OK) r = writeFlags();
  if (r == JEX_S_OK) {
    bool upload = type == Upload;
    r = m_builder->addSection(sectionName(kData), JexBlobBuilder::kUnknownSize, upload,
                              upload || !dataFile ? JexString() : JexString(dataFile));
  }
  if (r == JEX_S_OK) r = addObjectSection(kId, id);
  if (r == JEX_S_OK && !localInfo.isNull()) r = addObjectSection(kLocalInfo, localInfo);
  return r;
}

JexResult ActiveTransfer::initialize() {
  JexResult r = m_builder->initialize();
  long builderId = 0;
  if (r == JEX_S_OK) r = m_builder->getInfo(&builderId, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (JexFailed(r)) return r;
  m_contentId = static_cast<unsigned short>(builderId);
  unsigned long flags = 0;
  r = m_builder->getAdditionalCustomInfo(&flags);
  if (JexFailed(r)) return r;
  m_type = static_cast<TransferType>(flags & 0xF);
  m_retryCount = static_cast<int>((flags >> 4) & 0xF);
  m_paused = (flags & 0x100) != 0;
  m_canceled = (flags & 0x200) != 0;
  r = readObjectSection(kId, &m_id, true);
  if (r == JEX_S_OK) r = readObjectSection(kMetadata, &m_metadata, false);
  if (r == JEX_S_OK) r = readObjectSection(kLocalInfo, &m_localInfo, false);
  return r;
}

JexResult ActiveTransfer::setMetadata(const JexObject& metadata) {
  m_metadata = metadata;
  return addObjectSection(kMetadata, metadata);
}

JexResult ActiveTransfer::setTotalSize(long size) {
  return m_builder->setAccurateSectionSize(sectionName(kData), static_cast<unsigned long>(size));
}

JexResult ActiveTransfer::setPaused(bool paused) {
  m_paused = paused;
  return writeFlags();
}

JexResult ActiveTransfer::setCanceled(bool canceled) {
  m_canceled = canceled;
  return writeFlags();
}

bool ActiveTransfer::hasMetadata() {
  return m_builder->getSectionInfo(sectionName(kMetadata), nullptr, nullptr, nullptr, nullptr, nullptr) == JEX_S_OK;
}

bool ActiveTransfer::hasAnyDataBeenTransfered() {
  if (m_infoRequestInFlight || m_chunkRequestInFlight || hasMetadata()) return true;
  unsigned long actual = 0;
  return m_builder->getSectionInfo(sectionName(kData), nullptr, &actual, nullptr, nullptr, nullptr) == JEX_S_OK &&
         actual > 0;
}

bool ActiveTransfer::isComplete() {
  bool complete = false;
  if (m_builder->isSectionComplete(sectionName(kData), &complete) != JEX_S_OK) return false;
  return complete;
}

JexResult ActiveTransfer::getStatus(long* present, long* total) {
  unsigned long actual = 0, all = 0;
  JexResult r = m_builder->getSectionInfo(sectionName(kData), &all, &actual, nullptr, nullptr, nullptr);
  if (present) *present = static_cast<long>(actual);
  if (total) *total = static_cast<long>(all);
  return r;
}

JexInputStream* ActiveTransfer::getDataStream() {
  JexInputStream* in = nullptr;
  return m_builder->getSectionData(sectionName(kData), &in) == JEX_S_OK ? in : nullptr;
}

JexAbstractFile* ActiveTransfer::getDataFile() { return m_builder->getSectionFile(sectionName(kData)); }

JexDateTime ActiveTransfer::getLastModifiedDate() {
  JexAbstractFile* file = getDataFile();
  JexDateTime modified;
  if (!file || !file->getFileTime(nullptr, &modified, nullptr)) return JexDateTime(JexObject());
  return modified;
}

void ActiveTransfer::markForDeletion(bool alsoDataFile) {
  if (alsoDataFile) {
    if (JexAbstractFile* file = getDataFile()) file->markForDeletion();
  }
  m_builder->markDataFileForDeletion();
}

void JexAutomatedDataTransferServiceImpl::loadTransfers(JexAutomatedDataTransferServiceTemporaryFileCreator* creator,
                                                        unsigned short contentId,
                                                        std::vector<std::unique_ptr<ActiveTransfer>>& downloads,
                                                        std::vector<std::unique_ptr<ActiveTransfer>>& uploads) {
  JexString path = creator->getTransferDirectory();
  std::unique_ptr<JexAbstractFile> directory(JexAbstractFile::instantiate(path.c_str()));
  if (!directory) return;
  if (!directory->exists()) directory->createDir();
  for (std::unique_ptr<JexAbstractFile> child(directory->getFirstChildFile()); child;
       child.reset(directory->getNextChildFile())) {
    if (child->isDirectory()) continue;
    JexString name = child->getFileName();
    if (!name.startsWith(JexString(u"adts")) || !endsWith(name, u".nfo")) continue;
    bool valid = false;
    if (JexBlobBuilder::isValidBlobBuilderFile(child.get(), &valid) != JEX_S_OK || !valid) continue;
    JexString full = child->getFullFileName();
    auto transfer = std::make_unique<ActiveTransfer>(full.c_str());
    if (transfer->initialize() != JEX_S_OK || transfer->getContentId() != contentId ||
        transfer->getType() == ActiveTransfer::None)
      continue;
    JexString idText = transfer->getId().toString();
    switch (transfer->getType()) {
      case ActiveTransfer::Upload:
        logger()->info("Found existing upload for object '%lls'", idText.c_str());
        uploads.push_back(std::move(transfer));
        break;
      case ActiveTransfer::Download:
        logger()->info("Found existing download for object '%lls'", idText.c_str());
        downloads.push_back(std::move(transfer));
        break;
      default:
        logger()->info("Found existing reception for object '%lls'", idText.c_str());
        downloads.push_back(std::move(transfer));
        break;
    }
  }
}

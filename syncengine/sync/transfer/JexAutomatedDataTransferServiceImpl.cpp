/*
 * Moves objects as chunks through a simpler transfer service and notes the progress of each in a
 * record file, from which a restart carries on. An ActiveTransfer is the state of one object; the
 * service keeps downloads and receptions in one table and uploads in another. A call, a callback
 * or the timer leads to a request round, which fills a window of pending chunks. Errors go through
 * classify, which decides between retrying, waiting and giving up. Sends and observers can end a
 * transfer, so after them it is looked up again by its identifier.
 */
#include "JexAutomatedDataTransferServiceImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "Qel/System/RuntimeInfo.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("datatransfer"); }

// A section name: the ASCII name with its terminating zero byte.
JexBlob sectionName(const char* name) {
  return JexBlob(reinterpret_cast<const uint8_t*>(name), static_cast<uint32_t>(std::strlen(name) + 1));
}

// These names are stored in the record files, so a changed name would no longer find the section
// in records from earlier runs. With its zero byte "data" is a name of five bytes.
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

// Packs the state that must outlive a restart: bits 0 to 3 hold the type, 4 to 7 the retry count,
// bit 8 paused and bit 9 canceled. Type value 1, two retries and paused give 0x121. The count has
// room for 15, well above kMaxUploadRestarts. initialize() without arguments unpacks the same
// layout, so the two must change together.
uint32_t ActiveTransfer::flagsWord() const {
  return (static_cast<uint32_t>(m_type) & 0xF) | (static_cast<uint32_t>(m_retryCount) & 0xF) << 4 |
         (m_paused ? 0x100u : 0u) | (m_canceled ? 0x200u : 0u);
}

JexResult ActiveTransfer::writeFlags() { return m_builder->setAdditionalCustomInfo(flagsWord()); }

// The value is serialised into memory first, because the section is added with its exact size. The
// bytes then go in at offset 0, and the first failing step ends the work.
JexResult ActiveTransfer::addObjectSection(const char* name, const JexObject& value) {
  JexDynamicBufferOutputStream out;
  JexResult r = value.serializeAll(&out);
  if (r == JEX_S_OK) r = m_builder->addSection(sectionName(name), out.getCount(), false, JexString());
  if (r == JEX_S_OK) r = m_builder->appendDataToSection(sectionName(name), 0, JexBlob(out.getBuffer(), out.getCount()));
  return r;
}

// A missing optional section is no error: the value stays as it was and the result is success. A
// missing required one makes the whole record count as corrupted.
JexResult ActiveTransfer::readObjectSection(const char* name, JexObject* value, bool required) {
  JexInputStream* in = nullptr;
  JexResult r = m_builder->getSectionData(sectionName(name), &in);
  if (JexFailed(r) || !in) {
    delete in;
    // A record without its identifier is of no use.
    return required ? JEX_E_PERSISTENCE_CORRUPTED : JEX_S_OK;
  }
  *value = JexObject::createFromStream(in, &r);
  // The stream belongs to the caller of getSectionData, so it is deleted on both paths.
  delete in;
  return r;
}

// Sets up the record of a new transfer. The size is unknown at first and comes later through
// setTotalSize. The identifier is written near the end, and a record cut off before it is rejected
// on loading, since that section is required.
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
    // An upload gets no data file: its bytes come from the data providers, and the section notes
    // just the ranges delivered. Downloads and receptions name the file that takes the data.
    r = m_builder->addSection(sectionName(kData), JexBlobBuilder::kUnknownSize, upload,
                              upload || !dataFile ? JexString() : JexString(dataFile));
  }
  if (r == JEX_S_OK) r = addObjectSection(kId, id);
  if (r == JEX_S_OK && !localInfo.isNull()) r = addObjectSection(kLocalInfo, localInfo);
  return r;
}

// Restores a transfer from its record after a restart. Pending chunks and requests in flight are
// not stored, so what was under way but not recorded is requested again.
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
  // The identifier must be there. Metadata is missing when the information exchange had not
  // finished, and local information when the caller gave none.
  r = readObjectSection(kId, &m_id, true);
  if (r == JEX_S_OK) r = readObjectSection(kMetadata, &m_metadata, false);
  if (r == JEX_S_OK) r = readObjectSection(kLocalInfo, &m_localInfo, false);
  return r;
}

// The stored section doubles as the sign that the information exchange is done; hasMetadata looks
// for it.
JexResult ActiveTransfer::setMetadata(const JexObject& metadata) {
  m_metadata = metadata;
  return addObjectSection(kMetadata, metadata);
}

JexResult ActiveTransfer::setTotalSize(long size) {
  return m_builder->setAccurateSectionSize(sectionName(kData), static_cast<unsigned long>(size));
}

// Paused and canceled are written to the record at once, so a restart neither resumes a paused
// transfer nor forgets a cancellation.
JexResult ActiveTransfer::setPaused(bool paused) {
  m_paused = paused;
  return writeFlags();
}

JexResult ActiveTransfer::setCanceled(bool canceled) {
  m_canceled = canceled;
  return writeFlags();
}

// Asks for the section and not for m_metadata, because uploads store a null object there once the
// receiver has taken the information.
bool ActiveTransfer::hasMetadata() {
  return m_builder->getSectionInfo(sectionName(kMetadata), nullptr, nullptr, nullptr, nullptr, nullptr) == JEX_S_OK;
}

// Tells whether the peer may already know of this transfer. Requests still in flight count as well
// as stored bytes, as cancel() may drop a transfer without a word to the peer only if this is
// false.
bool ActiveTransfer::hasAnyDataBeenTransfered() {
  if (m_infoRequestInFlight || !m_pendingChunks.empty() || hasMetadata()) return true;
  unsigned long actual = 0;
  return m_builder->getSectionInfo(sectionName(kData), nullptr, &actual, nullptr, nullptr, nullptr) == JEX_S_OK &&
         actual > 0;
}

// An error in either query counts as not complete, so a record that cannot be read does not lead
// to a finished event.
bool ActiveTransfer::isComplete() {
  bool complete = false;
  if (m_builder->isSectionComplete(sectionName(kData), &complete) != JEX_S_OK) return false;
  return m_builder->isComplete(&complete) == JEX_S_OK && complete;
}

uint32_t ActiveTransfer::getActualBytes() {
  unsigned long actual = 0;
  m_builder->getSectionInfo(sectionName(kData), nullptr, &actual, nullptr, nullptr, nullptr);
  return static_cast<uint32_t>(actual);
}

// Finds the first range that is neither stored nor requested. Stored fragments and pending chunks
// are walked together in order of their start, which needs both lists sorted. Take 5000 bytes with
// 0 to 2000 stored and chunks of 1000 pending at 2000 and 4000: p moves to 3000, the next start is
// 4000, and the answer is offset 3000 with at most 1000 bytes.
bool ActiveTransfer::findNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length) {
  unsigned long total = 0, count = 0;
  if (m_builder->getSectionInfo(sectionName(kData), &total, nullptr, nullptr, &count, nullptr) != JEX_S_OK) return false;
  uint32_t t = static_cast<uint32_t>(total);
  uint32_t p = 0;
  bool gap = false;
  uint32_t gapEnd = 0;
  size_t fi = 0, pi = 0;
  while (fi < count || pi < m_pendingChunks.size()) {
    uint32_t start = 0, size = 0;
    bool takeFragment = false;
    unsigned long fStart = 0, fSize = 0;
    if (fi < count && m_builder->getFragmentInfo(sectionName(kData), static_cast<int>(fi), &fStart, &fSize) != JEX_S_OK)
      return false;
    if (fi < count && pi < m_pendingChunks.size()) takeFragment = fStart < m_pendingChunks[pi].offset;
    else takeFragment = fi < count;
    if (takeFragment) {
      start = static_cast<uint32_t>(fStart);
      size = static_cast<uint32_t>(fSize);
      ++fi;
    } else {
      start = m_pendingChunks[pi].offset;
      size = m_pendingChunks[pi].length;
      ++pi;
    }
    uint32_t end = start + size;
    // Ranges may overlap, so one that ends inside the covered part adds nothing.
    if (end <= p) continue;
    if (start > p) {
      gap = true;
      gapEnd = start;
      break;
    }
    p = end;
  }
  // No gap was found and the covered part reaches the end: there is nothing left to request.
  if (p >= t) return false;
  // The chunk ends where the next known range begins, so it does not fetch bytes that are already
  // there or on their way.
  uint32_t gapLength = gap ? gapEnd - p : t - p;
  *offset = p;
  *length = gapLength < maxLength ? gapLength : maxLength;
  return true;
}

// Takes the next free range and notes it as pending in one go, so that the next call gives a
// different one. The caller must hand it back through cancelPendingChunk if the send fails, or the
// range would not be requested again in this run.
bool ActiveTransfer::getNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length, bool* last) {
  uint32_t o = 0, l = 0;
  if (!findNextChunk(maxLength, &o, &l)) return false;
  // Inserting before the first greater offset keeps the list sorted, which findNextChunk needs.
  auto at = std::find_if(m_pendingChunks.begin(), m_pendingChunks.end(),
                         [&](const PendingChunk& c) { return c.offset > o; });
  m_pendingChunks.insert(at, PendingChunk{o, l});
  if (offset) *offset = o;
  if (length) *length = l;
  // The search runs again with the new chunk in the list. The chunk is the last one when no free
  // range remains, even if earlier chunks are still under way.
  if (last) {
    uint32_t ignored = 0;
    *last = !findNextChunk(maxLength, &ignored, &ignored);
  }
  return true;
}

// Matches the pending chunk by its offset alone, since the data may be of another length than was
// asked for. Bytes that did not come stay a gap, which a later round requests.
JexResult ActiveTransfer::chunkReceived(uint32_t offset, const JexBlob& data, long totalSize) {
  auto at = std::find_if(m_pendingChunks.begin(), m_pendingChunks.end(),
                         [&](const PendingChunk& c) { return c.offset == offset; });
  if (at != m_pendingChunks.end()) m_pendingChunks.erase(at);
  // The size is set before the data is added. A size of zero or less means that the message did
  // not tell it, and the known one stays.
  if (totalSize > 0) {
    unsigned long known = 0;
    m_builder->getSectionInfo(sectionName(kData), &known, nullptr, nullptr, nullptr, nullptr);
    if (known != static_cast<unsigned long>(totalSize)) {
      JexResult r = setTotalSize(totalSize);
      if (JexFailed(r)) return r;
    }
  }
  return m_builder->appendDataToSection(sectionName(kData), offset, data);
}

// Notes the range as delivered with no data, since the bytes of an upload stay with its provider.
JexResult ActiveTransfer::chunkDelivered(uint32_t offset, uint32_t length) {
  cancelPendingChunk(offset, length);
  return m_builder->appendDataToSection(sectionName(kData), offset, length, nullptr);
}

// Both offset and length must match. If there is no such chunk, nothing happens, so a second
// report about the same chunk changes nothing.
void ActiveTransfer::cancelPendingChunk(uint32_t offset, uint32_t length) {
  auto at = std::find_if(m_pendingChunks.begin(), m_pendingChunks.end(),
                         [&](const PendingChunk& c) { return c.offset == offset && c.length == length; });
  if (at != m_pendingChunks.end()) m_pendingChunks.erase(at);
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

// Gives a null date if there is no data file or its time cannot be read. Pruning leaves such a
// transfer alone.
JexDateTime ActiveTransfer::getLastModifiedDate() {
  JexAbstractFile* file = getDataFile();
  JexDateTime modified;
  if (!file || !file->getFileTime(nullptr, &modified, nullptr)) return JexDateTime(JexObject());
  return modified;
}

// The record is marked in both cases. The data file is kept when the caller of
// consumeReceivedObject wants to have it.
void ActiveTransfer::markForDeletion(bool alsoDataFile) {
  if (alsoDataFile) {
    if (JexAbstractFile* file = getDataFile()) file->markForDeletion();
  }
  m_builder->markDataFileForDeletion();
}

// Rebuilds the transfers from the record files in the transfer directory. Data files lie outside
// the name pattern, and a record that is invalid, belongs to another content id or has no type is
// passed over and left on the disk.
void JexAutomatedDataTransferServiceImpl::loadTransfers(JexAutomatedDataTransferServiceTemporaryFileCreator* creator,
                                                        unsigned short contentId,
                                                        std::vector<std::unique_ptr<ActiveTransfer>>& downloads,
                                                        std::vector<std::unique_ptr<ActiveTransfer>>& uploads) {
  JexString path = creator->getTransferDirectory();
  std::unique_ptr<JexAbstractFile> directory(JexAbstractFile::instantiate(path.c_str()));
  if (!directory) return;
  // On a first run the directory is not there yet. Once created it is simply empty.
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
      // Receptions go into the table of downloads. Code that walks this table must therefore check
      // the type where the two differ, as makeDownloadRequests and the pruning do.
      default:
        logger()->info("Found existing reception for object '%lls'", idText.c_str());
        downloads.push_back(std::move(transfer));
        break;
    }
  }
}

// ---- the service ----

namespace {
// Marks errors that arose in this service, when a plain result has to be passed on as a JexError.
constexpr int32_t kServiceErrorCode = 100;
// In milliseconds: a lowered window comes back after more than five minutes, pruning runs at most
// once a day, and a reception may lie untouched for two days.
constexpr uint32_t kWindowRestoreMillis = 300000;
constexpr uint32_t kPruneIntervalMillis = 86400000;
constexpr int64_t kReceptionMaxAgeMillis = 172800000;
constexpr uint32_t kMinChunkSize = 1024;
constexpr int kMaxUploadRestarts = 5;
constexpr uint32_t kFirstRetryDelayMillis = 1000;
constexpr uint32_t kMaxRetryDelayMillis = 60000;

// Takes the 14 bits above the lower 16: 0xC0050000 shifted gives 0xC005, and the mask leaves 5.
bool isFacility5(JexResult r) { return JexFailed(r) && ((r >> 16) & 0x3FFF) == 5; }
// A subset of facility 5 whose second lowest byte is 0xFF. The lowest byte is then the reason, as
// in 0xC005FF41 with reason 65. classify must test this before isStallingFailure, which would
// accept these results too.
bool isNack(JexResult r) { return isFacility5(r) && (r & 0xC005FF00u) == 0xC005FF00u; }
// Failures after which the transfer waits instead of retrying or failing.
bool isStallingFailure(JexResult r) {
  return isFacility5(r) || r == JEX_E_TEMPORARY_FAILURE || r == JEX_E_NOT_READY || r == JEX_E_BUFFER_FULL;
}
JexString textOf(const JexObject& id) { return id.isNull() ? JexString(u"null") : id.toString(); }
}  // namespace

using Service = JexAutomatedDataTransferServiceImpl;

Service::JexAutomatedDataTransferServiceImpl(JexAutomatedDataTransferServiceProvider* provider, uint16_t contentId,
                                             JexSimpleDataTransferService* simple, long chunkSize, long window)
    : m_provider(provider),
      m_contentId(contentId),
      m_simpleService(simple),
      m_chunkSize(chunkSize),
      m_maxPendingChunks(window),
      m_configuredMaxPendingChunks(window) {}

// Takes this object off the timer and the simple service, as both hold plain pointers to it and
// would otherwise call it after its end. Without a finished initialize there is nothing to take
// off.
Service::~JexAutomatedDataTransferServiceImpl() {
  if (m_retryArmed && m_retryTimer) m_retryTimer->remove(this);
  if (m_registered) {
    m_simpleService->removeDownloadObserver(this);
    m_simpleService->removeUploadObserver(this);
    m_simpleService->removeDataProvider(this);
    m_simpleService->removeDataReceiver(this);
  }
}

// Ticks are cut to 32 bits. Callers subtract them as unsigned values, so a difference stays right
// when the counter wraps around.
uint32_t Service::ticks() const { return static_cast<uint32_t>(JexDateTime::getTicks()); }
int64_t Service::nowMillis() const { return JexDateTime::now(true).getValue(); }
int64_t Service::availableStorage() const {
  long long free = 0;
  // Unknown free space does not hold a reception back.
  if (Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"AvailableInternalStorage"), free) != E_SUCCESS)
    return INT64_MAX;
  return free;
}

// Loads the stored transfers before it registers, so that the first callback already finds them.
// It sends nothing itself; the requests start with activate.
JexResult Service::initialize(JexAutomatedDataTransferServiceTemporaryFileCreator* creator) {
  m_temporaryFileCreator = creator;
  std::vector<std::unique_ptr<ActiveTransfer>> downloads, uploads;
  loadTransfers(creator, m_contentId, downloads, uploads);
  for (auto& t : downloads) {
    JexObject id = t->getId();
    m_downloads.push_back({id, std::move(t)});
  }
  for (auto& t : uploads) {
    JexObject id = t->getId();
    m_uploads.push_back({id, std::move(t)});
  }
  m_simpleService->addDownloadObserver(this);
  m_simpleService->addUploadObserver(this);
  m_simpleService->addDataProvider(this);
  m_simpleService->addDataReceiver(this);
  m_registered = true;
  return JEX_S_OK;
}

// ---- tables ----

Service::ActiveTransfer* Service::find(Table& table, const JexObject& id) {
  // The transfer is held by pointer, so the result stays valid while other entries come and go. It
  // ends with its own entry, which is why callers look it up again after a send or an observer
  // call.
  for (Entry& e : table)
    if (e.id.equals(id)) return e.transfer.get();
  return nullptr;
}

// Takes the entry out of the table but leaves its files alone. The caller now owns the transfer
// and decides what happens to them.
std::unique_ptr<Service::ActiveTransfer> Service::take(Table& table, const JexObject& id) {
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (!it->id.equals(id)) continue;
    std::unique_ptr<ActiveTransfer> t = std::move(it->transfer);
    table.erase(it);
    return t;
  }
  return nullptr;
}

// The type None stands for no filter here.
JexObjectList Service::idsOf(const Table& table, ActiveTransfer::TransferType type, bool completeOnly) {
  JexObjectList ids;
  for (const Entry& e : table) {
    if (type != ActiveTransfer::None && e.transfer->getType() != type) continue;
    if (completeOnly && !e.transfer->isComplete()) continue;
    ids.add(e.id);
  }
  return ids;
}

// The window is shared: the pending chunks of the whole table count against it, not those of one
// transfer.
size_t Service::pendingChunks(const Table& table) const {
  size_t n = 0;
  for (const Entry& e : table) n += e.transfer->pendingChunkCount();
  return n;
}

bool Service::anyRequestsInFlight() {
  for (Table* table : {&m_downloads, &m_uploads})
    for (Entry& e : *table)
      if (e.transfer->hasRequestsInFlight()) return true;
  return false;
}

// The transfer is destroyed on return, so a caller that still needs its local information must
// copy it before.
void Service::endTransfer(Table& table, const JexObject& id, bool alsoDataFile) {
  std::unique_ptr<ActiveTransfer> t = take(table, id);
  if (t) t->markForDeletion(alsoDataFile);
}

// ---- availability and re-driving ----

void Service::setEndpointAvailable(bool available) {
  if (available == m_endpointAvailable) return;
  m_endpointAvailable = available;
  startPendingTransfersIfNecessary(true);
}

void Service::setConnectionAvailable(bool available) {
  if (available == m_connectionAvailable) return;
  m_connectionAvailable = available;
  startPendingTransfersIfNecessary(true);
}

// Walks a list of identifiers taken beforehand and looks each one up again, since a request can
// end transfers and change the tables. Stalls are cleared when something outside has changed.
// After an ordinary reply they stay, so that a waiting transfer is not tried again too early.
void Service::startPendingTransfersIfNecessary(bool clearStalls) {
  if (!m_endpointAvailable || !m_connectionAvailable) return;
  JexObjectList downloads = getPendingDownloads();
  for (uint32_t i = 0; i < downloads.getSize(); ++i) {
    JexObject id = downloads.getAt(i);
    ActiveTransfer* t = find(m_downloads, id);
    if (!t) continue;
    if (clearStalls) t->m_stalled = false;
    JexResult r = makeDownloadRequests(id);
    if (JexFailed(r)) processDownloadError(id, JexError(kServiceErrorCode, r));
  }
  JexObjectList uploads = getPendingUploads();
  for (uint32_t i = 0; i < uploads.getSize(); ++i) {
    JexObject id = uploads.getAt(i);
    ActiveTransfer* t = find(m_uploads, id);
    if (!t) continue;
    if (clearStalls) t->m_stalled = false;
    JexResult r = makeUploadRequests(id);
    if (JexFailed(r)) processUploadError(id, JexError(kServiceErrorCode, r));
  }
}

// One timer entry serves the whole service. A moved wait starts over with the first delay. With no
// new timer, stalled transfers rest until the availability changes or activate is called.
void Service::setRetryTimer(JexTimer* timer) {
  if (timer == m_retryTimer) return;
  // A wait armed on the old queue moves to the new one at once.
  bool waiting = m_retryArmed;
  if (m_retryArmed) m_retryTimer->remove(this);
  m_retryArmed = false;
  m_retryTimer = timer;
  if (waiting && m_retryTimer)
    m_retryArmed = m_retryTimer->add(kFirstRetryDelayMillis, this, this, JexString(u"data transfer retry")) == JEX_S_OK;
}

void Service::onTimer(void*) {
  // Cleared before the requests start, so that a failure among them can arm the timer again.
  m_retryArmed = false;
  for (Table* table : {&m_downloads, &m_uploads})
    for (Entry& e : *table) e.transfer->m_stalled = false;
  startPendingTransfersIfNecessary(false);
}

// Does not go below one chunk, or no transfer could go on. The time is noted even at that limit,
// so the wait for the restoration counts from the latest complaint.
void Service::decreaseNumberOfPendingChunks() {
  if (m_maxPendingChunks > 1) {
    --m_maxPendingChunks;
    logger()->info("Lowering the maximum number of simultaneously pending transfer chunks to %d",
                   static_cast<int>(m_maxPendingChunks));
  }
  m_lastWindowLowering = ticks();
}

// The window comes back in one step. Lowered from 4 to 2, it is 4 again in the first request round
// more than five minutes after the last lowering.
void Service::resetNumberOfPendingChunksIfNecessary() {
  if (m_maxPendingChunks >= m_configuredMaxPendingChunks) return;
  if (ticks() - m_lastWindowLowering <= kWindowRestoreMillis) return;
  logger()->info("Reseting the maximum number of simultaneously pending transfer chunks back to %d",
                 static_cast<int>(m_configuredMaxPendingChunks));
  m_maxPendingChunks = m_configuredMaxPendingChunks;
  m_lastWindowLowering = ticks();
}

// ---- events ----

bool Service::notifyReceptionStarted(const JexObject& id, const JexObject& localInfo, long total) {
  bool cancel = false;
  // Walks a copy of the list, so that an observer may add or remove observers during the call.
  auto observers = m_receptionObservers;
  for (auto* o : observers) {
    // Observers get clones, so a change they make does not reach the identifier in the table.
    o->receptionStarted(id.clone(), localInfo.isNull() ? localInfo : localInfo.clone(), total, &cancel);
    if (cancel) break;
  }
  return cancel;
}

// ---- operations common to both directions ----

JexResult Service::activate() {
  // Old receptions go first, then the availability is read, as the requests below are held back
  // while either flag is false.
  pruneOldReceptionsIfNecessary();
  if (m_provider) {
    m_connectionAvailable = m_provider->isConnectionAvailable();
    m_endpointAvailable = m_provider->isEndpointAvailable();
  }
  startPendingTransfersIfNecessary(true);
  return JEX_S_OK;
}

// Sets just the flag. Chunks already requested still arrive and are stored, but request rounds
// pass the transfer by.
JexResult Service::pause(Table& table, const JexObject& id) {
  ActiveTransfer* t = find(table, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (t->isPaused()) return JEX_S_NOTHING_TO_DO;
  t->setPaused(true);
  return JEX_S_OK;
}

JexResult Service::status(Table& table, const JexObject& id, bool* paused, long* done, long* total) {
  ActiveTransfer* t = find(table, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (paused) *paused = t->isPaused();
  long present = 0, all = 0;
  JexResult r = t->getStatus(&present, &all);
  if (done) *done = present;
  // Callers see -1 for a size not known yet, instead of the internal marker.
  if (total) *total = static_cast<uint32_t>(all) == JexBlobBuilder::kUnknownSize ? -1 : all;
  return r;
}

// Has two ways. If the peer may know of the transfer, it is asked to cancel, the result is
// JEX_S_OK, and the transfer ends later in downloadCanceled or uploadCanceled. Otherwise it ends
// here, the observers are told at once, and JEX_S_NOTHING_TO_DO says that no answer is awaited.
JexResult Service::cancel(Table& table, const JexObject& id, bool download) {
  ActiveTransfer* t = find(table, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (t->hasAnyDataBeenTransfered()) {
    if (t->m_cancelRequested) return JEX_S_NOTHING_TO_DO;
    // The canceled flag is stored, while m_cancelRequested covers this run alone. After a restart
    // the next request round therefore sends the cancellation again.
    t->setCanceled(true);
    t->m_cancelRequested = true;
    JexResult r = download ? m_simpleService->cancelDownload(id) : m_simpleService->cancelUpload(id);
    // A failed send is sent again by the transfer's next request round.
    if (JexFailed(r) && (t = find(table, id)) != nullptr) t->m_cancelRequested = false;
    return JEX_S_OK;
  }
  JexObject localInfo = t->getLocalInfo();
  endTransfer(table, id, true);
  if (download) eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionCanceled(id, localInfo); });
  else eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionCanceled(id, localInfo); });
  return JEX_S_NOTHING_TO_DO;
}

JexResult Service::cancelDownload(const JexObject& id) { return cancel(m_downloads, id, true); }
JexResult Service::cancelUpload(const JexObject& id) { return cancel(m_uploads, id, false); }

// JEX_S_OK means that at least one cancellation still waits for the peer. If the transfers all
// ended locally, the result is JEX_S_NOTHING_TO_DO, as with an empty list.
JexResult Service::cancelAllDownloads() {
  JexObjectList ids = getPendingDownloads();
  JexResult result = JEX_S_NOTHING_TO_DO;
  for (uint32_t i = 0; i < ids.getSize(); ++i)
    if (cancelDownload(ids.getAt(i)) == JEX_S_OK) result = JEX_S_OK;
  return result;
}

JexResult Service::cancelAllUploads() {
  JexObjectList ids = getPendingUploads();
  JexResult result = JEX_S_NOTHING_TO_DO;
  for (uint32_t i = 0; i < ids.getSize(); ++i)
    if (cancelUpload(ids.getAt(i)) == JEX_S_OK) result = JEX_S_OK;
  return result;
}

JexResult Service::resumeDownload(const JexObject& id) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (!t->isPaused()) return JEX_S_NOTHING_TO_DO;
  // The flag must be cleared before the request round, which passes paused transfers by.
  t->setPaused(false);
  JexResult r = makeDownloadRequests(id);
  if (JexFailed(r)) {
    processDownloadError(id, JexError(kServiceErrorCode, r));
    return r;
  }
  if (r == JEX_S_NOTHING_TO_DO) startPendingTransfersIfNecessary(false);
  return JEX_S_OK;
}

JexResult Service::resumeUpload(const JexObject& id) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (!t->isPaused()) return JEX_S_NOTHING_TO_DO;
  t->setPaused(false);
  JexResult r = makeUploadRequests(id);
  if (JexFailed(r)) return r;
  // Nothing was sent for this upload, so the free window is offered to the other transfers.
  if (r == JEX_S_NOTHING_TO_DO) startPendingTransfersIfNecessary(false);
  return JEX_S_OK;
}

// ---- error classification ----

int Service::processDownloadError(const JexObject& id, const JexError& error) { return classify(id, error, true); }
int Service::processUploadError(const JexObject& id, const JexError& error) { return classify(id, error, false); }

// Decides what an error means. The answer 1 tells the caller to run another request round now.
// With 0 the matter is settled here: the transfer is unknown, waits, or has failed and is gone, so
// the caller must not use its pointer any more.
int Service::classify(const JexObject& id, const JexError& error, bool download) {
  Table& table = download ? m_downloads : m_uploads;
  ActiveTransfer* t = find(table, id);
  if (!t) return 0;
  JexResult r = error.getResult();
  int answer = -1;  // -1: fail permanently
  if (error.getCode() == 105 || r == JEX_E_NO_CONNECTION) {
    answer = 1;
  } else if (isNack(r)) {
    switch (r & 0xFF) {
      case 65:
        // Halves the chunk size for the whole service, for instance from 4096 to 2048 and then to
        // 1024. At 1024 or below there is no smaller try, the answer stays -1 and the transfer
        // fails.
        if (m_chunkSize > static_cast<long>(kMinChunkSize)) {
          m_chunkSize >>= 1;
          answer = 1;
        }
        break;
      case 21:
        decreaseNumberOfPendingChunks();
        answer = 1;
        break;
      case 16: case 18: case 19: case 24: case 67: case 68: case 71: case 255:
        answer = 1;
        break;
      default:
        break;
    }
  } else if (r == JEX_E_BUFFER_FULL) {
    decreaseNumberOfPendingChunks();
    answer = 1;
  } else if (isStallingFailure(r)) {
    if (download) t->m_stalled = true;
    // While other requests of this transfer are in flight their replies can move it on, so the
    // observers are not told of a stall yet.
    if (!t->hasRequestsInFlight()) {
      JexObject localInfo = t->getLocalInfo();
      if (download)
        eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionStalled(id, localInfo, r); });
      else
        eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionStalled(id, localInfo, r); });
    }
    return 0;
  } else if (!download && r == JEX_E_INVALID_STATE) {
    // The receiver cannot go on from the recorded state, so the upload starts over with a new
    // record and the next retry number. That number is stored, which bounds the restarts across
    // runs of the program: counts 0 to 4 restart, 5 fails.
    int restart = t->getRetryCount();
    if (restart < kMaxUploadRestarts) {
      logger()->warning("Upload of object '%lls' failed due to an invalid receiver state, restarting upload (making retry number %d)",
                        getObjectIdString(id).c_str(), restart + 1);
      // Copied first, since endTransfer destroys the transfer that holds it.
      JexObject localInfo = t->getLocalInfo();
      endTransfer(m_uploads, id, true);
      startUpload(id, localInfo, restart + 1);
      return 1;
    }
    logger()->warning("Upload of object '%lls' failed due to an invalid receiver state, maximum number of retries made, failing permanently",
                      getObjectIdString(id).c_str());
  }
  if (answer < 0) {
    failPermanently(id, error, download);
    return 0;
  }
  // Retries without progress are bounded; after the first they wait.
  if (++t->m_consecutiveRetries > kMaxConsecutiveRetries) {
    failPermanently(id, error, download);
    return 0;
  }
  // The first retry follows at once. A successful reply sets the counter back to zero, so just
  // failures in a row add up.
  if (t->m_consecutiveRetries == 1) return 1;
  // Later ones wait: the transfer rests as stalled until the retry timer,
  // an availability change or activate clears it.
  t->m_stalled = true;
  if (m_retryTimer && !m_retryArmed) {
    // The wait doubles: the second retry waits 1000 ms, the third 2000, the fourth 4000. The shift
    // stops at 6, which would be 64000, and the cap makes that 60000. A timer already running is
    // left as it is and wakes this transfer too.
    uint32_t delay = kFirstRetryDelayMillis << std::min<uint32_t>(t->m_consecutiveRetries - 2, 6);
    if (delay > kMaxRetryDelayMillis) delay = kMaxRetryDelayMillis;
    m_retryArmed = m_retryTimer->add(delay, this, this, JexString(u"data transfer retry")) == JEX_S_OK;
  }
  return 0;
}

void Service::failPermanently(const JexObject& id, const JexError& error, bool download) {
  Table& table = download ? m_downloads : m_uploads;
  ActiveTransfer* t = find(table, id);
  if (!t) return;
  if (download)
    logger()->error("Download of object '%lls' failed permanently, error 0x%08x", textOf(id).c_str(), error.getResult());
  else
    logger()->error("Upload of object '%lls' failed permanently, error 0x%08x", getObjectIdString(id).c_str(),
                    error.getResult());
  JexObject localInfo = t->getLocalInfo();
  // Ended before the observers hear of it, so an observer that starts the same object again does
  // not run into the failed transfer.
  endTransfer(table, id, true);
  if (download) eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionFailed(id, localInfo, error); });
  else eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionFailed(id, localInfo, error); });
}

// ---- request rounds ----

JexResult Service::endOfRound(ActiveTransfer* t, const JexObject& id, JexResult last, bool download) {
  // The results steer the caller: JEX_S_OK means a reply will move things on, JEX_S_NOTHING_TO_DO
  // leaves room for other transfers, a failure goes to classify, and JEX_S_PARTIAL_SUCCESS reports
  // a stall that the observers already know of.
  if (t->hasRequestsInFlight()) return JEX_S_OK;
  if (!JexFailed(last)) return JEX_S_NOTHING_TO_DO;
  if (!isStallingFailure(last)) return last;
  // Requests of other transfers are still open, and their replies can bring this one another
  // round, so no stall is reported.
  if (anyRequestsInFlight()) return JEX_S_OK;
  JexObject localInfo = t->getLocalInfo();
  if (download) {
    logger()->warning("Download of object '%lls' has stalled due to error %s", textOf(id).c_str(),
                      getJexErrorString(last).c_str());
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionStalled(id, localInfo, last); });
  } else {
    logger()->warning("Upload of object '%lls' has stalled due to error 0x%08x", getObjectIdString(id).c_str(), last);
    eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionStalled(id, localInfo, last); });
  }
  return JEX_S_PARTIAL_SUCCESS;
}

// Runs one request round: it asks for the information if that is missing and then fills the window
// with chunk requests. Receptions are passed by, as the peer drives them.
JexResult Service::makeDownloadRequests(const JexObject& id) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (t->m_stalled || t->isPaused() || t->getType() != ActiveTransfer::Download) return JEX_S_NOTHING_TO_DO;
  if (!m_endpointAvailable || !m_connectionAvailable) {
    logger()->warning("makeDownloadRequest return nothing todo since m_endpointAvailable = %d, m_connectionAvailable = %d",
                      m_endpointAvailable ? 1 : 0, m_connectionAvailable ? 1 : 0);
    return JEX_S_NOTHING_TO_DO;
  }
  // Sends a cancellation again that failed earlier or was stored before a restart. While one is
  // under way, cancel() does nothing more.
  if (t->isCanceled()) return cancelDownload(id);
  JexResult last = JEX_S_OK;
  if (!t->m_infoRequestInFlight && !t->hasMetadata()) {
    last = m_simpleService->downloadInfo(id);
    // The reply can come inside the send and end the transfer, so the old pointer must not be
    // used.
    if ((t = find(m_downloads, id)) == nullptr) return JEX_S_OK;
    if (last == JEX_S_OK) t->m_infoRequestInFlight = true;
    else if (last == JEX_E_BUFFER_FULL) logger()->warning("Failed to request info download: the send buffer is full");
    else logger()->error("Failed to request info download, error %s", getJexErrorString(last).c_str());
  }
  resetNumberOfPendingChunksIfNecessary();
  // Until the information has arrived, one chunk may go out beside the request for it. After that
  // the full window is open.
  size_t window = t->hasMetadata() ? static_cast<size_t>(m_maxPendingChunks) : 1;
  while (pendingChunks(m_downloads) < window) {
    uint32_t offset = 0, length = 0;
    if (!t->getNextChunk(static_cast<uint32_t>(m_chunkSize), &offset, &length, nullptr)) break;
    last = m_simpleService->downloadChunk(id, offset, length);
    if (last != JEX_S_OK) {
      if (last == JEX_E_BUFFER_FULL) logger()->warning("Failed to request chunk download: the send buffer is full");
      else logger()->error("Failed to request chunk download, error %s", getJexErrorString(last).c_str());
      // getNextChunk had already noted the range as pending. Handed back, it is free for a later
      // round.
      if ((t = find(m_downloads, id)) != nullptr) t->cancelPendingChunk(offset, length);
      break;
    }
    if ((t = find(m_downloads, id)) == nullptr) return JEX_S_OK;  // settled and ended inside the send
  }
  if (!t) return JEX_S_OK;
  return endOfRound(t, id, last, true);
}

// Works like makeDownloadRequests, but the content comes from the data providers, and chunks wait
// for the reply to the information.
JexResult Service::makeUploadRequests(const JexObject& id) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (t->m_stalled || t->isPaused() || t->getType() != ActiveTransfer::Upload || !m_endpointAvailable ||
      !m_connectionAvailable)
    return JEX_S_NOTHING_TO_DO;
  if (t->isCanceled()) return cancelUpload(id);
  JexResult last = JEX_S_OK;
  bool infoFailed = false;
  if (!t->m_infoRequestInFlight && !t->hasMetadata()) {
    long total = -1;
    JexObject info;
    last = getObjectInfo(id, &total, &info);
    if (JexFailed(last)) {
      infoFailed = true;
    } else {
      last = m_simpleService->uploadInfo(id, total, info);
      if ((t = find(m_uploads, id)) == nullptr) return JEX_S_OK;
      if (last == JEX_S_OK) t->m_infoRequestInFlight = true;
      else if (last == JEX_E_BUFFER_FULL) logger()->warning("Failed to request info upload: the send buffer is full");
      else logger()->error("Failed to request info upload, error %s", getJexErrorString(last).c_str());
    }
  }
  resetNumberOfPendingChunksIfNecessary();
  // While the receiver has not answered the information, no chunk is sent; infoUploaded clears the
  // flag and starts the next round. If no provider could give the information, there is nothing to
  // send chunks for.
  if (!t->m_infoRequestInFlight && !infoFailed) {
    while (pendingChunks(m_uploads) < static_cast<size_t>(m_maxPendingChunks)) {
      uint32_t offset = 0, length = 0;
      bool lastChunk = false;
      if (!t->getNextChunk(static_cast<uint32_t>(m_chunkSize), &offset, &length, &lastChunk)) break;
      JexBlob data;
      long total = -1;
      bool ignored = false;
      last = getObjectData(id, offset, length, &data, &total, &ignored);
      if (JexFailed(last)) {
        // The provider's failure ends the round. It is left in last, so endOfRound can stall the
        // upload or pass the error on.
        t->cancelPendingChunk(offset, length);
        break;
      }
      last = m_simpleService->uploadChunk(id, offset, data, total, lastChunk);
      if ((t = find(m_uploads, id)) == nullptr) return JEX_S_OK;
      if (last != JEX_S_OK) {
        if (last == JEX_E_BUFFER_FULL) logger()->warning("Failed to request chunk upload: the send buffer is full");
        else logger()->error("Failed to request chunk upload, error %s", getJexErrorString(last).c_str());
        t->cancelPendingChunk(offset, length);
        break;
      }
    }
  }
  return endOfRound(t, id, last, false);
}

// Moves a transfer on after a reply. If it has nothing more to request, the other transfers get
// their turn at the window.
void Service::followUp(const JexObject& id, bool download) {
  JexResult r = download ? makeDownloadRequests(id) : makeUploadRequests(id);
  if (JexFailed(r)) {
    if (download) processDownloadError(id, JexError(kServiceErrorCode, r));
    else processUploadError(id, JexError(kServiceErrorCode, r));
  } else if (r == JEX_S_NOTHING_TO_DO) {
    startPendingTransfersIfNecessary(false);
  }
}

// ---- downloads ----

JexResult Service::startDownload(const JexObject& id, const JexObject& localInfo) {
  // A second start of a known object makes no second transfer: it resumes a paused one and leaves
  // others as they are.
  if (ActiveTransfer* t = find(m_downloads, id)) return t->isPaused() ? resumeDownload(id) : JEX_S_NOTHING_TO_DO;
  JexString record, data;
  JexResult r = m_temporaryFileCreator ? m_temporaryFileCreator->getTransferFilenames(record, data, localInfo, m_contentId)
                                       : 0xC0080003u;
  if (JexFailed(r)) {
    logger()->error("Failed to generate filenames for download, error %s", getJexErrorString(r).c_str());
    return r;
  }
  auto t = std::make_unique<ActiveTransfer>(record.c_str());
  r = t->initialize(m_contentId, ActiveTransfer::Download, id, localInfo, data.c_str(), 0);
  if (JexFailed(r)) {
    logger()->error("Failed to initialize structures for download, error %s", getJexErrorString(r).c_str());
    return r;
  }
  // The table keeps its own clone of the identifier, apart from the caller's object.
  m_downloads.push_back({id.clone(), std::move(t)});
  r = makeDownloadRequests(id);
  if (JexFailed(r)) {
    processDownloadError(id, JexError(kServiceErrorCode, r));
    return r;
  }
  if (r == JEX_S_NOTHING_TO_DO) {
    logger()->warning("makeDownloadRequests returns nothing to do");
    startPendingTransfersIfNecessary(false);
  }
  // The observers hear of the start after the first round, with -1 as the size is not known. If
  // one refuses, the usual cancellation runs, including the message to the peer where requests
  // went out.
  if (notifyReceptionStarted(id, localInfo, -1)) return cancelDownload(id);
  return JEX_S_OK;
}

void Service::infoDownloaded(const JexObject& id, long totalSize, const JexObject& info) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  // A reply shows that the peer answers, so both the stall and the count of retries in a row end
  // here.
  t->m_stalled = false;
  t->m_consecutiveRetries = 0;
  JexResult r = t->setMetadata(info);
  if (r == JEX_S_OK) r = t->setTotalSize(totalSize);
  if (r == JEX_S_OK) {
    // Cleared once the metadata is stored. The next round then sees hasMetadata and does not ask
    // for the information again.
    t->m_infoRequestInFlight = false;
    return followUp(id, true);
  }
  if (JexFailed(r)) processDownloadError(id, JexError(kServiceErrorCode, r));
}

void Service::infoDownloadFailed(const JexObject& id, const JexError& error) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  t->m_infoRequestInFlight = false;
  if (processDownloadError(id, error) == 0) return;
  followUp(id, true);
}

// Stores a chunk, reports the progress and either finishes or asks for more. Whether the download
// is complete follows from the record, not from the last parameter, since chunks can arrive out of
// order.
void Service::chunkDownloaded(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  t->m_stalled = false;
  t->m_consecutiveRetries = 0;
  JexResult r = t->chunkReceived(static_cast<uint32_t>(offset), data, totalSize);
  if (JexFailed(r) && processDownloadError(id, JexError(kServiceErrorCode, r)) == 0) {
    return startPendingTransfersIfNecessary(false);
  }
  // An error may have ended the transfer, and further down an observer may have canceled it, so it
  // is looked up after both.
  if ((t = find(m_downloads, id)) == nullptr) return startPendingTransfersIfNecessary(false);
  long present = 0, total = 0;
  JexObject localInfo = t->getLocalInfo();
  if (t->getStatus(&present, &total) == JEX_S_OK)
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionProgressed(id, localInfo, present, total); });
  if ((t = find(m_downloads, id)) == nullptr) return startPendingTransfersIfNecessary(false);
  if (t->isComplete()) {
    logger()->info("Download of object '%lls' finished", textOf(id).c_str());
    // A finished download stays in the table with its files, so that getReceivedData can hand out
    // the content until consumeReceivedObject takes it.
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionFinished(id, localInfo); });
    return startPendingTransfersIfNecessary(false);
  }
  followUp(id, true);
}

void Service::chunkDownloadFailed(const JexObject& id, long offset, long size, const JexError& error) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  // Released before the error is classified: the range can then be requested again, and classify
  // no longer counts this chunk as a request in flight.
  t->cancelPendingChunk(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
  if (processDownloadError(id, error) == 0) return startPendingTransfersIfNecessary(false);
  followUp(id, true);
}

void Service::downloadCanceled(const JexObject& id) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  JexObject localInfo = t->getLocalInfo();
  endTransfer(m_downloads, id, true);
  eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionCanceled(id, localInfo); });
  startPendingTransfersIfNecessary(false);
}

void Service::downloadCancelFailed(const JexObject& id, const JexError& error) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  // Must be cleared first, or the cancelDownload below would take the cancellation as still under
  // way and send nothing.
  t->m_cancelRequested = false;
  if (processDownloadError(id, error) == 0) return startPendingTransfersIfNecessary(false);
  JexResult r = cancelDownload(id);
  if (JexFailed(r)) processDownloadError(id, JexError(kServiceErrorCode, r));
}

// Gives the content without taking the transfer out of the table. Outputs passed as null are left
// out, and an unfinished transfer gives JEX_E_NOT_READY.
JexResult Service::getReceivedData(const JexObject& id, JexObject* localInfo, JexObject* metadata,
                                   JexInputStream** data, long* size) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (!t->isComplete()) return JEX_E_NOT_READY;
  if (localInfo) *localInfo = t->getLocalInfo();
  if (metadata) *metadata = t->getMetadata();
  if (data) *data = t->getDataStream();
  if (size) t->getStatus(nullptr, size);
  return JEX_S_OK;
}

JexResult Service::consumeReceivedObject(const JexObject& id, JexAbstractFile** file) {
  std::unique_ptr<ActiveTransfer> t = take(m_downloads, id);
  if (!t) return JEX_E_NOT_FOUND;
  if (file) {
    // The caller gets a new file object for the same path, because the transfer's own one goes
    // with the transfer. Only the record is then marked for deletion; without a file pointer the
    // data goes as well.
    JexAbstractFile* data = t->getDataFile();
    *file = data ? JexAbstractFile::instantiate(data->getFullFileName().c_str()) : nullptr;
  }
  t->markForDeletion(file == nullptr);
  return JEX_S_OK;
}

// ---- receptions ----

bool Service::receptionFits(long totalSize) const {
  if (totalSize <= 0) return true;  // not known yet: checked when it is
  uint64_t size = static_cast<uint64_t>(totalSize);
  return size <= m_maxReceptionSize && static_cast<int64_t>(size) <= availableStorage();
}

// Finds the reception or creates it, since either the information or a chunk may be the first to
// arrive. The size is checked again for a known one, as the first message may not have told it.
// Null means that there is no transfer to go on with, and the result says why.
Service::ActiveTransfer* Service::takeInReception(const JexObject& id, long totalSize, JexResult* result) {
  if (ActiveTransfer* t = find(m_downloads, id)) {
    *result = receptionFits(totalSize) ? JEX_S_OK : JEX_E_OVERFLOW;
    return *result == JEX_S_OK ? t : nullptr;
  }
  // A push nobody listens for, or that cannot fit, is refused.
  if (m_receptionObservers.empty() || !receptionFits(totalSize)) {
    logger()->error("Refusing reception of object '%lls' of %ld bytes", textOf(id).c_str(), totalSize);
    *result = m_receptionObservers.empty() ? JEX_E_CANCELED : JEX_E_OVERFLOW;
    return nullptr;
  }
  JexString record, data;
  JexResult r = m_temporaryFileCreator ? m_temporaryFileCreator->getTransferFilenames(record, data, JexObject(), 0)
                                       : 0xC0080003u;
  if (JexFailed(r)) {
    logger()->error("Failed to generate filenames for reception, error %s", getJexErrorString(r).c_str());
    *result = r;
    return nullptr;
  }
  auto t = std::make_unique<ActiveTransfer>(record.c_str());
  r = t->initialize(m_contentId, ActiveTransfer::Reception, id, JexObject(), data.c_str(), 0);
  if (JexFailed(r)) {
    logger()->error("Failed to initialize structures for reception, error %s", getJexErrorString(r).c_str());
    *result = r;
    return nullptr;
  }
  m_downloads.push_back({id.clone(), std::move(t)});
  if (notifyReceptionStarted(id, JexObject(), totalSize)) {
    logger()->info("Reception of object '%lls' canceled locally", textOf(id).c_str());
    // Undoes the new entry together with its files, and the observers hear receptionCanceled for
    // the reception they were just offered.
    releaseReceiverResources(id);
    *result = JEX_E_CANCELED;
    return nullptr;
  }
  *result = JEX_S_OK;
  // Looked up again, because an observer may have ended the reception while it was told of the
  // start.
  return find(m_downloads, id);
}

JexResult Service::setObjectInfo(const JexObject& id, long totalSize, const JexObject& info, bool* complete) {
  JexResult r = JEX_S_OK;
  ActiveTransfer* t = takeInReception(id, totalSize, &r);
  if (!t) return r;
  r = t->setTotalSize(totalSize);
  if (JexFailed(r)) {
    logger()->error("Failed to initialize space for reception, error %s", getJexErrorString(r).c_str());
    take(m_downloads, id);  // its files stay
    return r;
  }
  r = t->setMetadata(info);
  // The data may have come before the information, in which case this call completes the object.
  // Otherwise the caller's flag is left as it was.
  if (t->isComplete() && complete) *complete = true;
  return r;
}

JexResult Service::setObjectData(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last,
                                 bool* complete) {
  // Bytes beyond the cap are refused as well as an announced size.
  if (offset < 0 || static_cast<uint64_t>(offset) + data.getSize() > m_maxReceptionSize) return JEX_E_OVERFLOW;
  JexResult r = JEX_S_OK;
  ActiveTransfer* t = takeInReception(id, totalSize, &r);
  if (!t) return r;
  r = t->chunkReceived(static_cast<uint32_t>(offset), data, totalSize);
  if (JexFailed(r)) return r;
  long present = 0, total = 0;
  JexObject localInfo = t->getLocalInfo();
  if (t->getStatus(&present, &total) == JEX_S_OK)
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionProgressed(id, localInfo, present, total); });
  if ((t = find(m_downloads, id)) != nullptr && t->isComplete()) {
    logger()->info("Reception of object '%lls' finished", textOf(id).c_str());
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionFinished(id, localInfo); });
    if (complete) *complete = true;
  } else if (last) {
    // The sender calls this chunk the last one, yet the record is not complete. The sender gets an
    // invalid state, the result for which classify starts an upload over.
    r = JEX_E_INVALID_STATE;
  }
  pruneOldReceptionsIfNecessary();
  return r;
}

// An unknown identifier is no error, so resources may be released twice.
JexResult Service::releaseReceiverResources(const JexObject& id) {
  ActiveTransfer* t = find(m_downloads, id);
  if (!t) return JEX_S_OK;
  JexObject localInfo = t->getLocalInfo();
  endTransfer(m_downloads, id, true);
  eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionCanceled(id, localInfo); });
  return JEX_S_OK;
}

void Service::pruneOldReceptionsIfNecessary() {
  if (ticks() - m_lastPrune < kPruneIntervalMillis) return;
  // The index moves on only past entries that stay. After a removal the next entry lies at the
  // same index, and stepping on would skip it.
  for (size_t i = 0; i < m_downloads.size();) {
    ActiveTransfer* t = m_downloads[i].transfer.get();
    JexDateTime modified = t->getType() == ActiveTransfer::Reception ? t->getLastModifiedDate() : JexDateTime(JexObject());
    if (modified.isNull() || nowMillis() - modified.getValue() <= kReceptionMaxAgeMillis) {
      ++i;
      continue;
    }
    // The identifier and the local information are copied, since endTransfer destroys the entry
    // that holds them and the observers still need both.
    JexObject id = m_downloads[i].id;
    logger()->info("Pruning old reception of object '%lls'", textOf(id).c_str());
    JexObject localInfo = t->getLocalInfo();
    endTransfer(m_downloads, id, true);
    eachReceptionObserver([&](JexDataTransferReceptionObserver* o) { o->receptionCanceled(id, localInfo); });
  }
  m_lastPrune = ticks();
}

// ---- uploads ----

JexResult Service::startUpload(const JexObject& id, const JexObject& localInfo, int retryNumber) {
  if (ActiveTransfer* t = find(m_uploads, id)) {
    logger()->info("existing download objectIdentifier found: %s", t->isPaused() ? "resuming paused upload" : "nothing to do");
    return t->isPaused() ? resumeUpload(id) : JEX_S_NOTHING_TO_DO;
  }
  long total = -1;
  JexObject info;
  // Asked before any file is made, so an object whose information cannot be read leaves no record
  // behind. The total stays -1 if the provider does not set it.
  JexResult r = getObjectInfo(id, &total, &info);
  if (JexFailed(r)) return r;
  JexString record, data;
  r = m_temporaryFileCreator ? m_temporaryFileCreator->getTransferFilenames(record, data, JexObject(), 0) : 0xC0080003u;
  if (JexFailed(r)) {
    logger()->error("Failed to generate filenames for upload, error %s", getJexErrorString(r).c_str());
    return r;
  }
  auto t = std::make_unique<ActiveTransfer>(record.c_str());
  // The retry number goes into the record. It is above zero when classify starts an upload over.
  r = t->initialize(m_contentId, ActiveTransfer::Upload, id, localInfo, data.c_str(), retryNumber);
  if (JexFailed(r)) {
    logger()->error("Failed to initialize structures for upload, error %s", getJexErrorString(r).c_str());
    return r;
  }
  if (total >= 0) {
    r = t->setTotalSize(total);
    if (JexFailed(r)) {
      logger()->error("Failed to initialize total upload size, error %s", getJexErrorString(r).c_str());
      return r;
    }
  }
  m_uploads.push_back({id.clone(), std::move(t)});
  r = makeUploadRequests(id);
  if (JexFailed(r)) {
    processUploadError(id, JexError(kServiceErrorCode, r));
    return r;
  }
  if (r == JEX_S_NOTHING_TO_DO) startPendingTransfersIfNecessary(false);
  eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionStarted(id, localInfo, total); });
  return JEX_S_OK;
}

// Unlike a finished download, a finished upload is removed with its record at once, as there is no
// content left to fetch.
void Service::finishUpload(const JexObject& id) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return;
  logger()->info("Upload of object '%lls' finished", getObjectIdString(id).c_str());
  JexObject localInfo = t->getLocalInfo();
  endTransfer(m_uploads, id, true);
  eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionFinished(id, localInfo); });
  startPendingTransfersIfNecessary(false);
}

void Service::infoUploaded(const JexObject& id, bool complete) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  t->m_stalled = false;
  t->m_consecutiveRetries = 0;
  // The receiver already has the whole object, so no chunk needs to be sent.
  if (complete) return finishUpload(id);
  // Stores a null object just to create the section that hasMetadata looks for. Without it the
  // next round would send the information again.
  t->setMetadata(JexObject());
  t->m_infoRequestInFlight = false;
  followUp(id, false);
}

void Service::infoUploadFailed(const JexObject& id, const JexError& error) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  t->m_infoRequestInFlight = false;
  if (processUploadError(id, error) == 0) return startPendingTransfersIfNecessary(false);
  followUp(id, false);
}

void Service::chunkUploaded(const JexObject& id, long offset, long size, bool complete) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  t->m_stalled = false;
  t->m_consecutiveRetries = 0;
  t->chunkDelivered(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
  long present = 0, total = 0;
  JexObject localInfo = t->getLocalInfo();
  if (t->getStatus(&present, &total) == JEX_S_OK)
    eachTransmissionObserver(
        [&](JexDataTransferTransmissionObserver* o) { o->transmissionProgressed(id, localInfo, present, total); });
  if ((t = find(m_uploads, id)) == nullptr) return startPendingTransfersIfNecessary(false);
  // The upload ends when the own record is full or when the receiver says it has the object,
  // whichever comes first.
  if (t->isComplete() || complete) return finishUpload(id);
  followUp(id, false);
}

void Service::chunkUploadFailed(const JexObject& id, long offset, long size, const JexError& error) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  // As with downloads, the range is released before the error is classified.
  t->cancelPendingChunk(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
  if (processUploadError(id, error) == 0) return startPendingTransfersIfNecessary(false);
  followUp(id, false);
}

void Service::uploadCanceled(const JexObject& id) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  JexObject localInfo = t->getLocalInfo();
  endTransfer(m_uploads, id, true);
  eachTransmissionObserver([&](JexDataTransferTransmissionObserver* o) { o->transmissionCanceled(id, localInfo); });
  startPendingTransfersIfNecessary(false);
}

void Service::uploadCancelFailed(const JexObject& id, const JexError& error) {
  ActiveTransfer* t = find(m_uploads, id);
  if (!t) return startPendingTransfersIfNecessary(false);
  // Cleared so that the cancelUpload below really sends the cancellation again.
  t->m_cancelRequested = false;
  if (processUploadError(id, error) == 0) return startPendingTransfersIfNecessary(false);
  JexResult r = cancelUpload(id);
  if (JexFailed(r)) processUploadError(id, JexError(kServiceErrorCode, r));
}

// ---- the service as data provider ----

JexResult Service::getObjectInfo(const JexObject& id, long* totalSize, JexObject* info) {
  // The providers are asked in turn, from a copy of the list. JEX_S_NOTHING_TO_DO passes the
  // question to the next one; anything else, an error included, is the answer.
  auto providers = m_dataProviders;
  for (auto* p : providers) {
    JexResult r = p->getObjectInfo(id, totalSize, info);
    if (r != JEX_S_NOTHING_TO_DO) return r;
  }
  return JEX_S_NOTHING_TO_DO;
}

JexResult Service::getObjectData(const JexObject& id, long offset, long size, JexBlob* data, long* totalSize,
                                 bool* last) {
  bool own = false;
  auto providers = m_dataProviders;
  for (auto* p : providers) {
    // Providers get a valid pointer for the last flag even if the caller passed null.
    JexResult r = p->getObjectData(id, offset, size, data, totalSize, last ? last : &own);
    if (r != JEX_S_NOTHING_TO_DO) return r;
  }
  return JEX_S_NOTHING_TO_DO;
}

// The first provider that gives a text wins. Without one the identifier's own text is used, so log
// lines have something to show.
JexString Service::getObjectIdString(const JexObject& id) {
  auto providers = m_dataProviders;
  for (auto* p : providers) {
    JexString text = p->getObjectIdString(id);
    if (!text.isNull()) return text;
  }
  return textOf(id);
}

JexResult Service::releaseProviderResources(const JexObject& id) {
  auto providers = m_dataProviders;
  for (auto* p : providers) {
    JexResult r = p->releaseProviderResources(id);
    if (r != JEX_S_NOTHING_TO_DO) return r;
  }
  return JEX_S_NOTHING_TO_DO;
}

#include "JexSyncMapAdditionalDataManager.h"

#include <algorithm>

#include "JexAbstractFile.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexString.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("sync.data"); }

constexpr uint32_t kMaxDeleted = 10000;

void putBE(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void putLE(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift <= 24; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Reads words from a byte buffer; running out of bytes sets the failure.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool shortRead = false;
  uint32_t be() {
    if (at + 4 > bytes.size()) return fail();
    uint32_t v = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    at += 4;
    return v;
  }
  uint32_t le() {
    if (at + 4 > bytes.size()) return fail();
    uint32_t v = uint32_t(bytes[at + 3]) << 24 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
    at += 4;
    return v;
  }
  uint32_t fail() {
    shortRead = true;
    at = bytes.size();
    return 0;
  }
};

bool deleted(JexAbstractFile* file) { return file->deleteFile(true) || file->getLastErrorCode() == JEX_S_OK; }

JexResult failureOf(JexAbstractFile* file) {
  JexResult r = file->getLastErrorCode();
  return JexFailed(r) ? r : JEX_E_FAILED;
}
}  // namespace

JexSyncMapAdditionalDataManager::JexSyncMapAdditionalDataManager(const char16_t* dataName, const char16_t* tempName,
                                                                 unsigned long firstSyncId, unsigned long lastSyncId,
                                                                 unsigned long deletedCapacity, bool fileFlag)
    : JexSyncMapAdditionalDataManager(JexAbstractFile::instantiate(dataName), JexAbstractFile::instantiate(tempName),
                                      firstSyncId, lastSyncId, deletedCapacity, fileFlag) {}

JexSyncMapAdditionalDataManager::JexSyncMapAdditionalDataManager(JexAbstractFile* data, JexAbstractFile* temp,
                                                                 unsigned long firstSyncId, unsigned long lastSyncId,
                                                                 unsigned long deletedCapacity, bool fileFlag)
    : m_data(data),
      m_temp(temp),
      m_first(static_cast<uint32_t>(firstSyncId)),
      m_last(static_cast<uint32_t>(lastSyncId)),
      m_next(m_first),
      m_reserved(m_first),
      m_capacity(static_cast<uint32_t>(deletedCapacity)),
      m_deleted(m_capacity, 0),
      m_accessBit(fileFlag ? 4 : 0) {}

JexSyncMapAdditionalDataManager::~JexSyncMapAdditionalDataManager() = default;

std::vector<uint8_t> JexSyncMapAdditionalDataManager::serialize() const {
  std::vector<uint8_t> out;
  out.reserve((m_capacity + 7) * 4);
  out.push_back(kVersion);
  putBE(out, m_reserved);
  putBE(out, m_capacity);
  putBE(out, m_count);
  for (uint32_t id : m_deleted) putLE(out, id);
  putBE(out, m_changeCount);
  putBE(out, m_transactionReservation);
  return out;
}

JexResult JexSyncMapAdditionalDataManager::parse(const std::vector<uint8_t>& bytes, bool apply, uint8_t* version) {
  if (bytes.empty()) return JEX_E_PERSISTENCE_CORRUPTED;
  *version = bytes[0];
  if (!isFileVersionSupported(*version)) {
    logger()->error("Invalid file version.  Found: %d, current manager version: %d", *version, kVersion);
    return JEX_E_PERSISTENCE_CORRUPTED;
  }
  Reader in{bytes, 1};
  uint32_t reserved = in.be();
  uint32_t storedCapacity = in.be();
  uint32_t count = in.be();
  if (in.shortRead || count > storedCapacity || count > kMaxDeleted) return JEX_E_PERSISTENCE_CORRUPTED;
  std::vector<uint32_t> ids(std::max(m_capacity, count), 0);
  for (uint32_t i = 0; i < count; ++i) ids[i] = in.le();
  for (uint32_t i = count; i < storedCapacity; ++i) in.le();
  uint32_t changeCount = 0, reservation = 0;
  if (*version == 2) {
    changeCount = in.be();
    reservation = in.be();
  }
  if (in.shortRead || in.at != bytes.size()) return JEX_E_PERSISTENCE_CORRUPTED;
  if (apply) {
    m_reserved = m_next = reserved;
    m_capacity = static_cast<uint32_t>(ids.size());
    m_deleted.swap(ids);
    m_count = count;
    m_changeCount = changeCount;
    m_transactionReservation = reservation;
  }
  return JEX_S_OK;
}

JexResult JexSyncMapAdditionalDataManager::readFile(JexAbstractFile* file, std::vector<uint8_t>& bytes) {
  if (!file->open(0, JexAbstractFile::kAccessRead, 1)) {
    JexResult r = failureOf(file);
    logger()->error("Failed to open additional data file '%lls': %s (%d)", file->getFullFileName().c_str(),
                    getJexErrorString(r).c_str(), file->getPlatformLastErrorCode());
    return r;
  }
  int32_t size = file->getSize();
  bytes.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  int32_t got = size > 0 ? file->read(bytes.data(), size) : 0;
  file->close();
  return got == size ? JEX_S_OK : JEX_E_PERSISTENCE_CORRUPTED;
}

JexResult JexSyncMapAdditionalDataManager::persistData() {
  std::vector<uint8_t> bytes = serialize();
  if (!m_temp->create(1, JexAbstractFile::kAccessWrite | m_accessBit, 1)) {
    JexResult r = failureOf(m_temp.get());
    logger()->error("Failed to create temporary additional data file '%lls': %s (%d)",
                    m_temp->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_temp->getPlatformLastErrorCode());
    return r;
  }
  int32_t size = static_cast<int32_t>(bytes.size());
  JexResult r = m_temp->write(bytes.data(), size) == size ? m_temp->flush() : failureOf(m_temp.get());
  m_temp->close();
  if (JexFailed(r)) {
    logger()->error("Failed to write additional data to temporary file '%lls': %s (%d)",
                    m_temp->getFullFileName().c_str(), getJexErrorString(r).c_str(), m_temp->getPlatformLastErrorCode());
    deleted(m_temp.get());
    return r;
  }
  // Read back before the data file goes.
  std::vector<uint8_t> back;
  if (readFile(m_temp.get(), back) != JEX_S_OK || back != bytes) {
    deleted(m_temp.get());
    return JEX_E_PERSISTENCE_ERROR;
  }
  if (m_data->exists() && !deleted(m_data.get())) return failureOf(m_data.get());
  r = m_data->rename(m_temp->getFullFileName().c_str(), m_data->getFullFileName().c_str());
  if (r != JEX_S_OK)
    logger()->error("Failed to rename additional data file from '%lls' to '%lls': %s (%d)",
                    m_temp->getFullFileName().c_str(), m_data->getFullFileName().c_str(), getJexErrorString(r).c_str(),
                    m_data->getPlatformLastErrorCode());
  return r;
}

JexResult JexSyncMapAdditionalDataManager::initialize() {
  if (!m_data || !m_temp) return JEX_E_OUT_OF_MEMORY;
  if (m_temp->exists()) {
    // A complete temporary file is the newest state (a stop between
    // deleting the data file and renaming); a cut one is dropped.
    std::vector<uint8_t> bytes;
    uint8_t version = 0;
    bool valid = readFile(m_temp.get(), bytes) == JEX_S_OK && parse(bytes, false, &version) == JEX_S_OK;
    if (valid && !m_data->exists()) {
      JexResult r = m_data->rename(m_temp->getFullFileName().c_str(), m_data->getFullFileName().c_str());
      if (r != JEX_S_OK) return r;
    } else if (!deleted(m_temp.get())) {
      return failureOf(m_temp.get());
    }
  }
  if (!m_data->exists()) {
    logger()->info("No additional data file available. Creating new");
    return persistData();
  }
  logger()->info("Reading additional data from existing data file");
  return load();
}

JexResult JexSyncMapAdditionalDataManager::load() {
  std::vector<uint8_t> bytes;
  JexResult r = readFile(m_data.get(), bytes);
  uint8_t version = 0;
  if (r == JEX_S_OK) r = parse(bytes, true, &version);
  if (r != JEX_S_OK) {
    logger()->error("Reading data from the additional data file '%lls' failed or the data was invalid: %s",
                    m_data->getFullFileName().c_str(), getJexErrorString(r).c_str());
    return startAfresh();
  }
  if (version == 1) {
    logger()->info("Old map loaded at version version: %d, upgraded and stored in format of new version: %d", 1,
                   kVersion);
    return persistData();
  }
  return JEX_S_OK;
}

JexResult JexSyncMapAdditionalDataManager::startAfresh() {
  // Keep the damaged file for inspection; the map must be fetched again.
  JexString from = m_data->getFullFileName();
  JexString to(from.c_str(), static_cast<int32_t>(from.getLength()));
  to.append(u".bad");
  std::unique_ptr<JexAbstractFile> older(JexAbstractFile::instantiate(to.c_str()));
  if (older && older->exists()) deleted(older.get());
  JexResult r = m_data->rename(from.c_str(), to.c_str());
  if (r != JEX_S_OK) return r;
  m_fullRefreshRequired = true;
  m_next = m_reserved = m_first;
  m_count = 0;
  m_deleted.assign(m_capacity, 0);
  m_changeCount = 0;
  return persistData();
}

JexResult JexSyncMapAdditionalDataManager::getNextSyncId(long* out) {
  if (m_next == m_reserved) {
    uint32_t next = m_next;
    uint32_t reserved = next + 8;
    if (reserved < next || reserved > m_last) {
      logger()->warning("Sync id space wrapped past: %#x, starting back over at: %#x", m_last, m_first);
      next = m_first;
      reserved = m_first + 8;
    }
    uint32_t savedNext = m_next, savedReserved = m_reserved;
    m_next = next;
    m_reserved = reserved;
    JexResult r = persistData();
    if (r != JEX_S_OK) {
      m_next = savedNext;
      m_reserved = savedReserved;
      return r;
    }
  }
  *out = static_cast<long>(m_next++);
  return JEX_S_OK;
}

JexResult JexSyncMapAdditionalDataManager::itemDeleted(long syncId, long* dropped) {
  if (m_capacity == 0) {
    *dropped = syncId;
    return JEX_S_OK;
  }
  *dropped = m_count == m_capacity ? static_cast<long>(m_deleted[m_count - 1]) : 0;
  if (m_count < m_capacity) ++m_count;
  for (uint32_t i = m_count - 1; i > 0; --i) m_deleted[i] = m_deleted[i - 1];
  m_deleted[0] = static_cast<uint32_t>(syncId);
  return persistData();
}

JexResult JexSyncMapAdditionalDataManager::setCurDataStoreChangeCount(unsigned long count) {
  if (count == m_changeCount) return JEX_S_OK;
  m_changeCount = static_cast<uint32_t>(count);
  logger()->info("Set the data store change count to: %d", static_cast<int>(m_changeCount));
  return persistData();
}

JexResult JexSyncMapAdditionalDataManager::updateDataStoreChangeCount() {
  ++m_changeCount;
  logger()->info("Updated the data store change count to: %d", static_cast<int>(m_changeCount));
  return persistData();
}

JexResult JexSyncMapAdditionalDataManager::clearData(bool recreate) {
  deleted(m_data.get());
  m_count = 0;
  m_deleted.assign(m_capacity, 0);
  m_next = m_reserved = m_first;
  if (recreate) return persistData();
  deleted(m_temp.get());
  return JEX_S_OK;
}

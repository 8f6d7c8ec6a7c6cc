// Delivery files: written complete before their version word says so, sent
// when due, retried with a growing delay, deleted once settled.

#include "JexUnattendedDeliveryManager.h"

#include <cstdlib>

#include "JexAbstractFileStreams.h"
#include "JexDateTime.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexTransportProfile.h"

namespace {
constexpr uint32_t kVersionWriting = 0;
constexpr uint32_t kVersionWithoutUrgent = 1;
constexpr uint32_t kVersionCurrent = 2;
constexpr int32_t kTriesOffset = 4;
constexpr uint32_t kRetryMs = 180000;
constexpr uint32_t kTriesPerStep = 5;
// NACK reasons after which a delivery is given up.
constexpr uint8_t kPermanentNacks[] = {0, 1, 17, 18, 19, 22, 26, 32, 48, 49, 50};

JexLogger* log() { return JexLogger::getLogger("transport.udm"); }

uint32_t now() { return static_cast<uint32_t>(JexDateTime::getTicks()); }

bool readByte(JexInputStream& in, uint8_t* value, JexResult* r) {
  if (JexSucceeded(*r)) *r = in.readByte(value);
  return JexSucceeded(*r);
}
}  // namespace

JexUnattendedDeliveryManager::JexUnattendedDeliveryManager(JexTransport* transport, const JexString& directory,
                                                           JexSecurityUtils* security, const JexBlob& storeKey)
    : m_transport(transport), m_directoryPath(directory), m_directory(JexAbstractFile::instantiate(directory.c_str())),
      m_security(security), m_storeKey(storeKey) {}

JexUnattendedDeliveryManager::~JexUnattendedDeliveryManager() {
  // Nothing may report to a manager that is gone; the files stay.
  if (m_transport && !m_records.empty()) m_transport->abandonDeliveries(this);
}

JexAbstractFile* JexUnattendedDeliveryManager::newFile(const char16_t* path) {
  return JexAbstractFile::instantiate(path);
}

uint32_t JexUnattendedDeliveryManager::deliveryDelay(uint32_t tries) {
  return tries < kTriesPerStep ? kRetryMs : (tries / kTriesPerStep) * kRetryMs;
}

void JexUnattendedDeliveryManager::setDeliveryDelay(JexDeliveryRecord* record) {
  record->delay = deliveryDelay(record->tries);
}

JexResult JexUnattendedDeliveryManager::writeFile(JexAbstractFile* file, const JexDeliveryRecord& record,
                                                  const uint8_t* payload, uint32_t length, int32_t* payloadOffset) {
  JexDynamicBufferOutputStream head;
  JexResult r = head.writeInt(kVersionWriting);
  if (JexSucceeded(r)) r = head.writeInt(uint32_t{0});
  if (JexSucceeded(r)) r = head.writeByte(record.instance);
  if (JexSucceeded(r)) r = record.destination.serialize(&head);
  if (JexSucceeded(r)) r = head.writeShort(record.contentId);
  if (JexSucceeded(r)) r = head.writeShort(record.commandId);
  for (uint8_t flag : {uint8_t(record.ordered), uint8_t(record.withoutEncryption), record.priority,
                       uint8_t(record.trigger), uint8_t(record.urgentTrigger)})
    if (JexSucceeded(r)) r = head.writeByte(flag);
  const bool withEndpoint = record.endpoint && m_security && JexEndpointInfo::hasBytes(m_storeKey);
  if (JexSucceeded(r)) r = head.writeByte(uint8_t(withEndpoint));
  if (JexSucceeded(r) && withEndpoint) {
    JexIntArrayMap stored(4);
    stored.put(0, record.endpoint->getProfile());
    stored.put(1, record.endpoint->getCodecChain());
    if (JexEndpointInfo::hasBytes(record.endpoint->getKey()))
      stored.put(2, m_security->encryptAES(m_storeKey, record.endpoint->getKey()));
    stored.put(3, record.endpoint->getPublicKey());
    r = stored.serializeAll(&head);
  }
  if (JexSucceeded(r)) r = head.writeInt(length);
  if (JexFailed(r)) return r;
  *payloadOffset = static_cast<int32_t>(head.getCount());
  // The version word says "complete" only once everything else is there.
  const uint8_t complete[4] = {0, 0, 0, kVersionCurrent};
  if (file->write(head.getBuffer(), static_cast<int32_t>(head.getCount())) != static_cast<int32_t>(head.getCount()) ||
      (length && file->write(payload, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) ||
      JexFailed(file->flush()) || file->seek(0, 0) != 0 || file->write(complete, 4) != 4 || JexFailed(file->flush()))
    return JexFailed(file->getLastErrorCode()) ? file->getLastErrorCode() : JEX_E_FILE_ERROR;
  return JEX_S_OK;
}

JexResult JexUnattendedDeliveryManager::deliverData(uint8_t instance, const JexTransportAddress* address,
                                                    uint16_t contentId, uint16_t commandId, JexSerializable* object,
                                                    bool ordered, bool withoutEncryption, uint8_t priority,
                                                    bool trigger, bool urgentTrigger,
                                                    const JexEndpointInfo* endpoint) {
  JexLogger* l = log();
  if (!address || !m_directory) return JEX_E_INVALID_PARAMETER;
  if (!m_directory->exists()) m_directory->createDir();
  std::unique_ptr<JexAbstractFile> file;
  JexString name;
  for (uint32_t number = static_cast<uint32_t>(std::rand());; ++number) {
    char text[24];
    snprintf(text, sizeof text, "/jex%x.udm", number);
    name = m_directoryPath;
    name.append(JexString(text, -1, JexStringEncoding::ISO88591));
    file.reset(newFile(name.c_str()));
    if (!file) return JEX_E_OUT_OF_MEMORY;
    if (!file->exists()) break;
  }
  if (!file->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0)) {
    if (l) l->error("Failed to create data file '%ws': %d", name.c_str(), file->getPlatformLastErrorCode());
    return file->getLastErrorCode();
  }
  JexDynamicBufferOutputStream payload;
  JexResult r = object ? object->serialize(&payload) : JEX_S_OK;
  if (JexFailed(r)) {
    if (l) l->error("Failed to serialize the data into memory buffer: 0x%x", r);
    file->close();
    file->deleteFile(false);
    return r;
  }
  auto record = std::make_unique<JexDeliveryRecord>();
  record->lastAttempt = now();
  record->instance = instance;
  record->destination = *address;
  record->contentId = contentId;
  record->commandId = commandId;
  record->ordered = ordered;
  record->withoutEncryption = withoutEncryption;
  record->priority = priority;
  record->trigger = trigger;
  record->urgentTrigger = urgentTrigger;
  if (endpoint) record->endpoint.reset(endpoint->clone());
  record->fileName = name;
  record->payloadLength = static_cast<int32_t>(payload.getCount());
  r = writeFile(file.get(), *record, payload.getBuffer(), payload.getCount(), &record->payloadOffset);
  file->close();
  if (JexFailed(r)) {
    // The file keeps version 0 and goes at the next start.
    if (l) l->error("Failed to write information to file '%ws': 0x%x", name.c_str(), r);
    return r;
  }
  if (l) l->info("Data persisted into file '%ws'", name.c_str());
  m_records.push_back(std::move(record));
  return JEX_S_OK;
}

std::unique_ptr<JexDeliveryRecord> JexUnattendedDeliveryManager::readFile(JexAbstractFile* file, uint32_t version,
                                                                         JexResult* result) {
  JexAbstractFileInputStream in(file, false);
  auto record = std::make_unique<JexDeliveryRecord>();
  JexResult& r = *result;
  uint8_t address[8];
  uint8_t flags[5] = {0, 0, 1, 0, 0};
  uint8_t withEndpoint = 0;
  r = in.readInt(&record->tries);
  readByte(in, &record->instance, &r);
  if (JexSucceeded(r)) r = in.readAll(address, sizeof address);
  if (JexSucceeded(r)) r = in.readShort(&record->contentId);
  if (JexSucceeded(r)) r = in.readShort(&record->commandId);
  for (int i = 0; i < (version == kVersionCurrent ? 5 : 4); ++i) readByte(in, &flags[i], &r);
  readByte(in, &withEndpoint, &r);
  if (JexSucceeded(r) && withEndpoint) {
    const JexObject object = JexObject::createFromStream(&in, &r);
    const JexIntArrayMap stored = JexSucceeded(r) && object.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(object)
                                                                                          : JexIntArrayMap(JexObject());
    if (!stored.isNull()) {
      const JexBlob sealed = stored.getBlob(2);
      const JexBlob key = JexEndpointInfo::hasBytes(sealed) && m_security ? m_security->decryptAES(m_storeKey, sealed)
                                                                          : JexBlob();
      record->endpoint = std::make_unique<JexEndpointInfo>(JexTransportProfile(stored.get(0)), stored.getList(1), key,
                                                           stored.getBlob(3), JexBlob());
    }
  }
  uint32_t length = 0;
  if (JexSucceeded(r)) r = in.readInt(&length);
  if (JexFailed(r)) return nullptr;
  record->destination = JexTransportAddress(address, 0);
  record->ordered = flags[0] != 0;
  record->withoutEncryption = flags[1] != 0;
  record->priority = flags[2];
  record->trigger = flags[3] != 0;
  record->urgentTrigger = flags[4] != 0;
  record->payloadOffset = file->seek(0, 1);
  record->payloadLength = static_cast<int32_t>(length);
  record->lastAttempt = now();
  return record;
}

void JexUnattendedDeliveryManager::loadFile(JexAbstractFile* child) {
  JexLogger* l = log();
  const JexString name = child->getFullFileName();
  if (!child->open(0, JexAbstractFile::kAccessRead, 0)) {
    if (l) l->error("Failed to open file '%ws': %d (error ignored)", name.c_str(), child->getPlatformLastErrorCode());
    return;
  }
  JexAbstractFileInputStream in(child, false);
  uint32_t version = 0;
  JexResult r = in.readInt(&version);
  // A file stopped before its version word was written is as incomplete
  // as one whose version word still says so.
  if (JexFailed(r) && child->getSize() >= 4) {
    if (l) l->error("Failed to read file '%ws': 0x%x", name.c_str(), r);
    child->close();
    return;
  }
  if (version != kVersionWithoutUrgent && version != kVersionCurrent) {
    if (l) l->error("File '%ws' has invalid version (%d). The file may be corrupt, deleting it", name.c_str(), version);
    child->close();
    child->deleteFile(false);
    return;
  }
  std::unique_ptr<JexDeliveryRecord> record = readFile(child, version, &r);
  child->close();
  if (!record) {
    if (l) l->error("Failed to read information from file '%ws': 0x%x", name.c_str(), r);
    return;
  }
  record->fileName = name;
  m_records.push_back(std::move(record));
}

JexResult JexUnattendedDeliveryManager::initialize() {
  JexLogger* l = log();
  if (m_initialized || !m_records.empty()) {
    if (l) l->error("initialize called twice");
    return JEX_E_INVALID_STATE;
  }
  if (!m_directory) {
    if (l) l->error("Failed to instantiate file object");
    return JEX_E_FILE_ERROR;
  }
  m_initialized = true;
  std::vector<JexString> names;
  for (std::unique_ptr<JexAbstractFile> child(m_directory->getFirstChildFile()); child;
       child.reset(m_directory->getNextChildFile())) {
    const JexString name = child->getFileName();
    if (!child->isDirectory() && name.endsWith(JexString(u".udm"))) names.push_back(child->getFullFileName());
  }
  for (const JexString& name : names) {
    std::unique_ptr<JexAbstractFile> file(newFile(name.c_str()));
    if (file) loadFile(file.get());
  }
  return JEX_S_OK;
}

void JexUnattendedDeliveryManager::rewriteTries(const JexDeliveryRecord& record) {
  std::unique_ptr<JexAbstractFile> file(newFile(record.fileName.c_str()));
  if (!file || !file->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0)) return;
  const uint8_t tries[4] = {uint8_t(record.tries >> 24), uint8_t(record.tries >> 16), uint8_t(record.tries >> 8),
                            uint8_t(record.tries)};
  if (file->seek(kTriesOffset, 0) == kTriesOffset) file->write(tries, 4);
  file->flush();
  file->close();
}

void JexUnattendedDeliveryManager::sendPendingData() {
  JexLogger* l = log();
  const uint32_t t = now();
  for (size_t i = 0; i < m_records.size();) {
    JexDeliveryRecord* record = m_records[i].get();
    if (record->inFlight || t - record->lastAttempt < record->delay) {
      ++i;
      continue;
    }
    std::unique_ptr<JexAbstractFile> file(newFile(record->fileName.c_str()));
    if (!file || !file->open(0, JexAbstractFile::kAccessRead, 0)) {
      if (l) l->error("Failed to open file '%ws' while attempting to send data: %d", record->fileName.c_str(),
                      file ? file->getPlatformLastErrorCode() : 0);
      if (!file || file->getLastErrorCode() == JEX_E_FILE_OR_DIRECTORY_NOT_FOUND) {
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
      continue;
    }
    file->seek(record->payloadOffset, 0);
    JexAbstractFileInputStream in(file.get(), false);
    JexInputStreamSerializer payload(&in);
    record->inFlight = true;
    const JexResult r = m_transport->sendData(record->instance, &record->destination, record->contentId,
                                              record->commandId, &payload, this, record, record->ordered,
                                              record->withoutEncryption, record->priority, record->trigger,
                                              record->urgentTrigger, record->endpoint.get());
    file->close();
    if (JexSucceeded(r)) {
      ++record->tries;
      rewriteTries(*record);
      ++i;
    } else if (r == JEX_E_OUT_OF_MEMORY || r == JEX_E_NO_CONNECTION) {
      retryLater(record);
      ++i;
    } else {
      if (l) l->info("Sending data stored in file '%ws' failed with permanent error 0x%x", record->fileName.c_str(), r);
      std::unique_ptr<JexAbstractFile> gone(newFile(record->fileName.c_str()));
      if (gone) gone->deleteFile(false);
      m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void JexUnattendedDeliveryManager::retryLater(JexDeliveryRecord* record) {
  record->inFlight = false;
  record->lastAttempt = now();
  setDeliveryDelay(record);
}

bool JexUnattendedDeliveryManager::containsDelivery(uint8_t instance, const JexTransportAddress* address,
                                                    uint16_t contentId, uint16_t commandId) const {
  for (const auto& record : m_records)
    if (record->instance == instance && record->contentId == contentId && record->commandId == commandId &&
        record->destination.equals(address))
      return true;
  return false;
}

void JexUnattendedDeliveryManager::dataReceivedNotification(const JexTransportAddress* address) {
  for (const auto& record : m_records)
    if (!record->inFlight && record->delay != 0 && record->destination.equals(address)) record->delay = 0;
}

std::vector<std::unique_ptr<JexDeliveryRecord>>::iterator JexUnattendedDeliveryManager::find(void* token) {
  for (auto it = m_records.begin(); it != m_records.end(); ++it)
    if (it->get() == token) return it;
  return m_records.end();
}

void JexUnattendedDeliveryManager::drop(std::vector<std::unique_ptr<JexDeliveryRecord>>::iterator at,
                                        const char* why, uint32_t detail) {
  JexLogger* l = log();
  const JexString name = (*at)->fileName;
  if (l) l->info(why, name.c_str(), detail);
  std::unique_ptr<JexAbstractFile> file(newFile(name.c_str()));
  if (file) file->deleteFile(false);
  m_records.erase(at);
}

void JexUnattendedDeliveryManager::sendSucceeded(const JexTransportAddress*, void* token) {
  auto it = find(token);
  if (it == m_records.end()) {
    if (JexLogger* l = log()) l->warning("sendSucceeded called with token that didn't match any of our pending deliveries");
    return;
  }
  drop(it, "Delivery of data stored in file '%ws' was successful", 0);
}

void JexUnattendedDeliveryManager::sendFailed(const JexTransportAddress*, void* token, uint8_t reason) {
  auto it = find(token);
  if (it == m_records.end()) {
    if (JexLogger* l = log()) l->warning("sendFailed called with token that didn't match any of our pending deliveries");
    return;
  }
  for (uint8_t permanent : kPermanentNacks) {
    if (reason == permanent) {
      drop(it, "Delivery of data stored in file '%ws' failed with nack code indicating permanent problem: 0x%x", reason);
      return;
    }
  }
  retryLater(it->get());
}

void JexUnattendedDeliveryManager::sendTimedOut(const JexTransportAddress*, void* token) {
  auto it = find(token);
  if (it == m_records.end()) {
    if (JexLogger* l = log()) l->warning("sendTimedOut called with token that didn't match any of our pending deliveries");
    return;
  }
  (*it)->inFlight = false;
  (*it)->delay = 0;
  (*it)->lastAttempt = now();
}

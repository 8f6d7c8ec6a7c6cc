/*
 * Gives the sync map simple platform objects to store, compare and rebuild. An id writes only its
 * number to the stream, so the service info needs the type from its caller before it can create an
 * id and let it read its value back. Change keys are compared and restored as raw bytes. Ids and
 * keys are made with new and given back with release(). The casts between base and test types are
 * unchecked, so these classes must not be mixed with other implementations.
 */
#pragma once
// Small native ids and change keys for the sync map tests: an item or
// folder id is an 8-byte number, a change key its bytes; the service info
// rebuilds both from the map file, and a data store answers the
// predefined folders.

#include <cstring>
#include <vector>

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexSyncDataStore.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncServiceInfo.h"

class TestItemId : public JexSyncFolderIdentifier {
 public:
  TestItemId(uint64_t value, uint16_t type) : m_value(value), m_type(type) {}
  // Folds both halves together, so 0x100000002 gives 2 ^ 1 = 3. The type is left out, which is
  // allowed: equal ids still have equal hashes.
  uint32_t getHashCode() const override { return static_cast<uint32_t>(m_value ^ (m_value >> 32)); }
  // The type counts as well, so folder 5 (type 1) and item 5 (type 101) differ. Null equals
  // nothing.
  bool equals(JexSyncItemIdentifier* other) const override {
    auto* id = static_cast<TestItemId*>(other);
    return id && id->m_value == m_value && id->m_type == m_type;
  }
  uint16_t getDataType() const override { return m_type; }
  // Folder 256 is predefined; folder 5000 and item 5 are not.
  bool isFolderPredefined() const override { return m_value <= 256 && m_type == 1; }
  JexResult serialize(JexOutputStream* out) const override { return out->writeLong(static_cast<int64_t>(m_value)); }
  JexResult deserialize(JexInputStream* in) override {
    int64_t v = 0;
    JexResult r = in->readLong(&v);
    m_value = static_cast<uint64_t>(v);
    return r;
  }
  uint64_t value() const { return m_value; }

 private:
  uint64_t m_value;
  uint16_t m_type;
};

class TestChangeKey : public JexSyncItemChangeKey {
 public:
  explicit TestChangeKey(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool equals(JexSyncItemChangeKey* other) const override {
    return other && static_cast<TestChangeKey*>(other)->m_bytes == m_bytes;
  }
  // No length is written, so whoever reads the key back has to know it.
  JexResult serialize(JexOutputStream* out) const override {
    return out->write(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
  }
  size_t size() const { return m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
};

// A change key of length bytes, each the value.
inline TestChangeKey* testKey(size_t length, uint8_t value = 7) {
  return new TestChangeKey(std::vector<uint8_t>(length, value));
}

class TestServiceInfo : public JexSyncServiceInfo {
 public:
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t type, JexInputStream* in, JexResult* result) override {
    if (type != 1 && type != 101) return nullptr;
    auto* id = new TestItemId(0, type);
    *result = id->deserialize(in);
    // On a failed read the half-made id is released and the caller gets null with the error in
    // result.
    if (*result == JEX_S_OK) return id;
    id->release();
    return nullptr;
  }
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* bytes, unsigned long length,
                                                          JexResult* result) override {
    *result = JEX_S_OK;
    if (!bytes) return testKey(1, 0);  // the empty key: one zero byte
    // Copies the bytes, so the buffer need not outlive the key.
    return new TestChangeKey(std::vector<uint8_t>(bytes, bytes + length));
  }
};

class TestDataStore : public JexSyncDataStore {
 public:
  JexResult getSpecialFolderIdentifier(long folderId, JexSyncFolderIdentifier** out) override {
    *out = new TestItemId(static_cast<uint64_t>(folderId), 1);
    return JEX_S_OK;
  }
  // The inverse of the lookup above: the folder's number is its special folder id.
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* out) override {
    *out = static_cast<long>(static_cast<TestItemId*>(folder)->value());
    return JEX_S_OK;
  }
};

#pragma once
// The identifiers of the common client databases: items and folders are
// named by one signed 64-bit value (serialised as 8 bytes big-endian, so
// their string form has 16 hexadecimal digits), change keys by an unsigned
// 32-bit counter value (4 bytes big-endian). Reference counted, made with
// one reference. Main thread only.

#include <cstdint>

#include "JexSyncItemIdentifier.h"

class JexCommonClientSyncItemIdentifier : public JexSyncItemIdentifier {
 public:
  explicit JexCommonClientSyncItemIdentifier(int64_t value = 0) : m_value(value) {}
  int64_t getValue() const { return m_value; }
  void setValue(int64_t value) { m_value = value; }

  uint16_t getDataType() const override { return JEX_SYNC_DATA_TYPE_ITEM; }
  // SuperFastHash of the value's eight bytes, little-endian.
  uint32_t getHashCode() const override;
  bool equals(JexSyncItemIdentifier* other) const override;
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  // "Invalid parameter" unless the text has exactly 16 characters.
  JexResult verifyIdStringLength(const JexString& text) override;

  // The value of a common client identifier (item or folder); 0 for null
  // or another kind.
  static int64_t valueOf(const JexSyncItemIdentifier* id);

 private:
  int64_t m_value;
};

class JexCommonClientSyncFolderIdentifier : public JexSyncFolderIdentifier {
 public:
  explicit JexCommonClientSyncFolderIdentifier(int64_t value = 0) : m_value(value) {}
  int64_t getValue() const { return m_value; }
  void setValue(int64_t value) { m_value = value; }

  uint32_t getHashCode() const override;
  bool equals(JexSyncItemIdentifier* other) const override;
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  JexResult verifyIdStringLength(const JexString& text) override;
  // Ids up to 256 are the predefined folders.
  bool isFolderPredefined() const override;

 private:
  int64_t m_value;
};

class JexCommonClientSyncItemChangeKey : public JexSyncItemChangeKey {
 public:
  explicit JexCommonClientSyncItemChangeKey(uint32_t value = 0) : m_value(value) {}
  uint32_t getValue() const { return m_value; }
  uint32_t getHashCode() const { return m_value; }
  bool equals(JexSyncItemChangeKey* other) const override;
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;

 private:
  uint32_t m_value;
};

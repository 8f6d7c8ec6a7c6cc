// The common client identifiers and change keys.

#include "JexCommonClientSyncIdentifiers.h"

#include <cstring>

#include "JexCollectionUtils.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexSyncItem.h"

namespace {
// Gives items, folders and change keys their value semantics: comparison, hashing and a
// fixed-width stream form. Items and folders share the hash and the length check below, while
// equality goes by concrete class. Serialising and deserialising use the same integer width on
// both sides, so a value written by one is read back by the other.
uint32_t hashOf(int64_t value) {
  uint8_t bytes[8];
  // Shifting an unsigned copy fixes the byte order whatever the host's: 258 (0x102) gives 02 01
  // and six zero bytes.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
  return JexsuperFastHash(bytes, 8);
}

// Only the length is checked, not whether the characters are hexadecimal digits.
JexResult checkLength(const JexString& text) { return text.getLength() == 16 ? JEX_S_OK : JEX_E_INVALID_PARAMETER; }
}  // namespace

// The item and folder classes do not derive from each other, so each needs its own cast. A null id
// fails both casts and ends at 0, which an identifier may also really hold.
int64_t JexCommonClientSyncItemIdentifier::valueOf(const JexSyncItemIdentifier* id) {
  if (auto* item = dynamic_cast<const JexCommonClientSyncItemIdentifier*>(id)) return item->getValue();
  if (auto* folder = dynamic_cast<const JexCommonClientSyncFolderIdentifier*>(id)) return folder->getValue();
  return 0;
}

uint32_t JexCommonClientSyncItemIdentifier::getHashCode() const { return hashOf(m_value); }

// An item and a folder with the same value hash alike but are never equal, because the cast fails
// for the other class and for null.
bool JexCommonClientSyncItemIdentifier::equals(JexSyncItemIdentifier* other) const {
  auto* item = dynamic_cast<JexCommonClientSyncItemIdentifier*>(other);
  return item && item->m_value == m_value;
}

JexResult JexCommonClientSyncItemIdentifier::serialize(JexOutputStream* out) const { return out->writeLong(m_value); }

JexResult JexCommonClientSyncItemIdentifier::deserialize(JexInputStream* in) { return in->readLong(&m_value); }

JexResult JexCommonClientSyncItemIdentifier::verifyIdStringLength(const JexString& text) { return checkLength(text); }

uint32_t JexCommonClientSyncFolderIdentifier::getHashCode() const { return hashOf(m_value); }

bool JexCommonClientSyncFolderIdentifier::equals(JexSyncItemIdentifier* other) const {
  auto* folder = dynamic_cast<JexCommonClientSyncFolderIdentifier*>(other);
  return folder && folder->m_value == m_value;
}

JexResult JexCommonClientSyncFolderIdentifier::serialize(JexOutputStream* out) const { return out->writeLong(m_value); }

JexResult JexCommonClientSyncFolderIdentifier::deserialize(JexInputStream* in) { return in->readLong(&m_value); }

JexResult JexCommonClientSyncFolderIdentifier::verifyIdStringLength(const JexString& text) { return checkLength(text); }

bool JexCommonClientSyncFolderIdentifier::isFolderPredefined() const {
  return JexFolder::isPredefinedFolderId(static_cast<long>(m_value));
}

// Keys match on the exact counter value; null or another key class is unequal.
bool JexCommonClientSyncItemChangeKey::equals(JexSyncItemChangeKey* other) const {
  auto* key = dynamic_cast<JexCommonClientSyncItemChangeKey*>(other);
  return key && key->m_value == m_value;
}

JexResult JexCommonClientSyncItemChangeKey::serialize(JexOutputStream* out) const { return out->writeInt(m_value); }

JexResult JexCommonClientSyncItemChangeKey::deserialize(JexInputStream* in) { return in->readInt(&m_value); }

#include "JexDeviceIPCXMLWriter.h"

#include <new>
#include <string_view>

#include "JexArrayMap.h"
#include "JexBase64Streams.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexUTF8StringEncoding.h"
#include "JexXMLElement.h"

namespace {
constexpr size_t kKeptBufferBytes = 64 * 1024;
// Room made at a writer's first document, so that a small answer does not
// grow the buffer step by step.
constexpr size_t kFirstBufferBytes = 1024;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Appends the bytes of a Base64 encoder to a string.
class StringOutputStream : public JexOutputStream {
 public:
  explicit StringOutputStream(std::string& bytes) : m_bytes(bytes) {}
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override {
    m_bytes.append(reinterpret_cast<const char*>(data), count);
    return JEX_S_OK;
  }

 private:
  std::string& m_bytes;
};

// The ASCII units a text is written as, one byte each, with nothing
// escaped: those JexXMLElement::isClean passes.
struct PlainAscii {
  bool table[128] = {};
  constexpr PlainAscii() {
    for (uint32_t c = 0x20; c < 128; ++c) table[c] = c != '\'' && c != '<' && c != '"' && c != '&' && c != '>';
  }
};
constexpr PlainAscii kPlainAscii;

// A record entry's start tag kept for its key.
struct EntryStart {
  bool made = false;
  bool named = false;
  int32_t key = 0;
  // The fixed names it was made from (or found to agree with), if any.
  const void* fixedNames = nullptr;
  std::u16string keyName;
  std::string bytes;
};
constexpr uint32_t kEntryStarts = 16;

// The kept start tags of a thread's writers of one name set, by key.
EntryStart* entryStarts(bool compact) {
  thread_local EntryStart kept[2][kEntryStarts];
  return kept[compact ? 1 : 0];
}

// Whether a NUL-ended text is the kept one (which holds no NUL), in one
// pass.
bool sameText(const std::u16string& kept, const char16_t* text) {
  size_t i = 0;
  for (; i < kept.size(); ++i)
    if (text[i] != kept[i]) return false;
  return text[i] == 0;
}
}  // namespace

JexDeviceIPCXMLWriter::JexDeviceIPCXMLWriter(bool compactNames, JexKeyNameLookupInterface* lookup)
    : m_names(JexXMLSerializer::nameBytes(compactNames).names),
      m_zoneAttributes(JexXMLSerializer::nameBytes(compactNames).zoneAttributes),
      m_startTags(JexXMLSerializer::nameBytes(compactNames).startTags),
      m_endTags(JexXMLSerializer::nameBytes(compactNames).endTags),
      m_lookup(lookup),
      m_compact(compactNames) {}

JexResult JexDeviceIPCXMLWriter::writeDocument(const JexObject& value, JexOutputStream& out) {
  try {
    if (m_bytes.capacity() < kFirstBufferBytes) m_bytes.reserve(kFirstBufferBytes);
    m_bytes.assign(kDeclaration, sizeof kDeclaration - 1);
    if (!this->value(value)) return JEX_E_OUT_OF_MEMORY;
    m_bytes.push_back('\0');
  } catch (const std::bad_alloc&) {
    return JEX_E_OUT_OF_MEMORY;
  }
  JexResult result = out.write(reinterpret_cast<const uint8_t*>(m_bytes.data()), static_cast<uint32_t>(m_bytes.size()));
  // A large document's buffer is not kept for the small ones after it.
  if (m_bytes.capacity() > kKeptBufferBytes) std::string().swap(m_bytes);
  if (JexFailed(result)) return result;
  return out.flush();
}

bool JexDeviceIPCXMLWriter::writeElement(const JexObject& value) {
  try {
    m_bytes.clear();
    return this->value(value);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void JexDeviceIPCXMLWriter::number(int64_t value) {
  char digits[24];
  char* at = digits + sizeof digits;
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--at = '-';
  m_bytes.append(at, static_cast<size_t>(digits + sizeof digits - at));
}

void JexDeviceIPCXMLWriter::utf8(const char16_t* text, uint32_t length) {
  if (length == 0) return;
  const size_t at = m_bytes.size();
  m_bytes.resize(at + 3 * static_cast<size_t>(length) + 1);
  const int32_t n = JexUTF8StringEncoding::encodeInto(text, static_cast<int32_t>(length), reinterpret_cast<uint8_t*>(&m_bytes[at]));
  m_bytes.resize(at + static_cast<size_t>(n));
}

void JexDeviceIPCXMLWriter::escaped(const char16_t* text, uint32_t length) {
  if (!text) return;
  if (plainAscii(text, length)) return;
  if (JexXMLElement::isClean(text, length)) return utf8(text, length);
  // Encoded whole, as the tree writer does: a damaged surrogate takes the
  // unit after it, escaped or not.
  m_units.clear();
  JexXMLElement::escapeInto(text, length, true, [this](const char16_t* units, uint32_t count) { m_units.append(units, count); });
  utf8(m_units.data(), static_cast<uint32_t>(m_units.size()));
}

bool JexDeviceIPCXMLWriter::plainAscii(const char16_t* text, uint32_t length) {
  // A short text (nearly every one) is made in one piece on the stack.
  char bytes[256];
  if (length > sizeof bytes) return false;
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x80 || !kPlainAscii.table[unit]) return false;
    bytes[i] = static_cast<char>(unit);
  }
  m_bytes.append(bytes, length);
  return true;
}

void JexDeviceIPCXMLWriter::attribute(const std::string& attributeName, int64_t value) {
  openAttribute(attributeName);
  number(value);
  m_bytes.push_back('"');
}

void JexDeviceIPCXMLWriter::attribute(const std::string& attributeName, const char16_t* text, uint32_t length) {
  openAttribute(attributeName);
  escaped(text, length);
  m_bytes.push_back('"');
}

void JexDeviceIPCXMLWriter::closeElement(uint32_t which, size_t contentStart, bool hasText) {
  if (!hasText && m_bytes.size() == contentStart) {
    m_bytes.back() = '/';
    m_bytes.push_back('>');
    return;
  }
  m_bytes.append(m_endTags[which]);
}

void JexDeviceIPCXMLWriter::base64(const uint8_t* data, uint32_t size) {
  StringOutputStream out(m_bytes);
  JexBase64OutputStream encoder(&out, 0);
  encoder.write(data, size);
  encoder.finish();
}

bool JexDeviceIPCXMLWriter::value(const JexObject& value) {
  const uint32_t type = JexXMLSerializer::typeOf(value);
  if (type > 13) return false;
  startTag(type);
  if (type >= JEX_TYPE_LIST && type <= JEX_TYPE_INT_MAP) {
    const size_t start = openContent();
    children(value, type);
    closeElement(type, start, false);
    return true;
  }
  switch (type) {
    case 12: {
      JexError error(value);
      attribute(m_names[JexXMLSerializer::kCode], error.getCode());
      attribute(m_names[JexXMLSerializer::kResult], static_cast<int32_t>(error.getResult()));
      const JexString description = error.getDescription();
      if (!description.isNull()) attribute(m_names[JexXMLSerializer::kDesc], description.c_str(), description.getLength());
      const size_t start = openContent();
      const JexError nested = error.getNestedError();
      if (!nested.isNull()) this->value(nested);
      closeElement(type, start, false);
      return true;
    }
    case 13: {
      int16_t f[12];
      JexXMLSerializer::zoneFields(JexTimeZone(value), f);
      for (uint32_t i = 0; i < 12; ++i)
        attribute(m_zoneAttributes[i], JexXMLSerializer::isZoneFieldUnsigned(i) ? static_cast<int64_t>(static_cast<uint16_t>(f[i])) : f[i]);
      closeElement(type, openContent(), false);
      return true;
    }
    default: scalar(value, type); return true;
  }
}

void JexDeviceIPCXMLWriter::children(const JexObject& value, uint32_t type) {
  if (type == JEX_TYPE_LIST) {
    JexObjectList list(value);
    for (uint32_t i = 0; i < list.getSize(); ++i) this->value(list.getAt(i));
  } else if (type == JEX_TYPE_MAP) {
    JexArrayMap map(value);
    for (int32_t i = 0; i < map.getSize(); ++i) {
      startTag(JexXMLSerializer::kEntry);
      const size_t entry = openContent();
      this->value(map.getKeyAt(i));
      this->value(map.getAt(i));
      closeElement(JexXMLSerializer::kEntry, entry, false);
    }
  } else {
    JexIntArrayMap map(value);
    for (int32_t i = 0; i < map.getSize(); ++i) {
      entryStart(map.getKeyAt(i));
      const size_t entry = openContent();
      this->value(map.getAt(i));
      closeElement(JexXMLSerializer::kEntry, entry, false);
    }
  }
}

void JexDeviceIPCXMLWriter::entryStart(int32_t key) {
  const void* fixedNames = m_lookup ? m_lookup->fixedKeyNames() : nullptr;
  EntryStart& kept = entryStarts(m_compact)[static_cast<uint32_t>(key) % kEntryStarts];
  // From the same fixed names the key's name is the one the bytes hold.
  if (fixedNames && kept.made && kept.key == key && kept.fixedNames == fixedNames) {
    m_bytes.append(kept.bytes);
    return;
  }
  const char16_t* keyName = m_lookup ? m_lookup->getKeyName(static_cast<uint32_t>(key)) : nullptr;
  if (kept.made && kept.key == key && kept.named == (keyName != nullptr) && (!keyName || sameText(kept.keyName, keyName))) {
    kept.fixedNames = fixedNames;
    m_bytes.append(kept.bytes);
    return;
  }
  const size_t at = m_bytes.size();
  startTag(JexXMLSerializer::kEntry);
  attribute(m_names[JexXMLSerializer::kKey], key);
  const std::u16string_view named = keyName ? std::u16string_view(keyName) : std::u16string_view();
  if (keyName) attribute(m_names[JexXMLSerializer::kKeyName], named.data(), static_cast<uint32_t>(named.size()));
  kept.made = false;
  kept.bytes.assign(m_bytes, at, std::string::npos);
  kept.keyName.assign(named);
  kept.key = key;
  kept.named = keyName != nullptr;
  kept.fixedNames = fixedNames;
  kept.made = true;
}

void JexDeviceIPCXMLWriter::scalar(const JexObject& value, uint32_t type) {
  const size_t start = openContent();
  bool hasText = true;
  switch (type) {
    case 1: ascii(JexBoolean(value).getValue() ? "true" : "false"); break;
    case 2: number(JexShort(value).getValue()); break;
    case 3: number(JexInteger(value).getValue()); break;
    case 4: number(static_cast<int64_t>(JexLong(value).getValue())); break;
    case 5: {
      const JexString text(value);
      hasText = !text.isEmpty();
      escaped(text.c_str(), text.getLength());
      break;
    }
    case 6: number(static_cast<int64_t>(JexDateTime(value).getValue())); break;
    case 7:
    case 8: {
      const JexBlob blob(value);
      hasText = blob.getSize() > 0;
      if (hasText) base64(blob.getData(), blob.getSize());
      break;
    }
    default: hasText = false;
  }
  closeElement(type, start, hasText);
}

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

// The ASCII units a text is written as, one byte each, with nothing
// escaped: those JexXMLElement::isClean passes.
struct PlainAscii {
  bool table[128] = {};
  constexpr PlainAscii() {
    for (uint32_t c = 0x20; c < 128; ++c) table[c] = c != '\'' && c != '<' && c != '"' && c != '&' && c != '>';
  }
};
constexpr PlainAscii kPlainAscii;

constexpr uint32_t kEntryStarts = 16;

// Whether a NUL-ended text is the kept one (which holds no NUL), in one
// pass.
bool sameText(const std::u16string& kept, const char16_t* text) {
  size_t i = 0;
  for (; i < kept.size(); ++i)
    if (text[i] != kept[i]) return false;
  return text[i] == 0;
}

// The decimal digits of a number, written backwards from end; their start.
char* digitsBefore(char* end, int64_t value) {
  char* at = end;
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--at = '-';
  return at;
}
constexpr size_t kLongestNumber = 20;
}  // namespace

// A record entry's start tag kept for its key.
struct JexDeviceIPCXMLWriter::EntryStart {
  bool made = false;
  bool named = false;
  int32_t key = 0;
  // The fixed names it was made from (or found to agree with), if any.
  const void* fixedNames = nullptr;
  std::u16string keyName;
  std::string bytes;
};

// Appends the bytes of a Base64 encoder to the document.
class JexDeviceIPCXMLWriter::Base64Bytes : public JexOutputStream {
 public:
  explicit Base64Bytes(JexDeviceIPCXMLWriter& writer) : m_writer(writer) {}
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override {
    m_writer.put(reinterpret_cast<const char*>(data), count);
    return JEX_S_OK;
  }

 private:
  JexDeviceIPCXMLWriter& m_writer;
};

JexDeviceIPCXMLWriter::JexDeviceIPCXMLWriter(bool compactNames, JexKeyNameLookupInterface* lookup)
    : m_names(JexXMLSerializer::nameBytes(compactNames)), m_lookup(lookup), m_compact(compactNames) {}

void JexDeviceIPCXMLWriter::begin() {
  m_size = 0;
  m_fixedNames = m_lookup ? m_lookup->fixedKeyNames() : nullptr;
  // The kept start tags of a thread's writers of one name set, by key.
  thread_local EntryStart kept[2][kEntryStarts];
  m_entryStarts = kept[m_compact ? 1 : 0];
}

void JexDeviceIPCXMLWriter::grow(size_t count) {
  size_t capacity = m_capacity < kFirstBufferBytes ? kFirstBufferBytes : m_capacity * 2;
  if (capacity - m_size < count) capacity = m_size + count;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (m_size > 0) std::memcpy(data.get(), m_data.get(), m_size);
  m_data = std::move(data);
  m_capacity = capacity;
}

JexResult JexDeviceIPCXMLWriter::writeDocument(const JexObject& value, JexOutputStream& out) {
  try {
    begin();
    put(kDeclaration, sizeof kDeclaration - 1);
    if (!this->value(value)) return JEX_E_OUT_OF_MEMORY;
    put('\0');
  } catch (const std::bad_alloc&) {
    return JEX_E_OUT_OF_MEMORY;
  }
  JexResult result = out.write(reinterpret_cast<const uint8_t*>(m_data.get()), static_cast<uint32_t>(m_size));
  // A large document's buffer is not kept for the small ones after it.
  if (m_capacity > kKeptBufferBytes) {
    m_data.reset();
    m_capacity = m_size = 0;
  }
  if (JexFailed(result)) return result;
  return out.flush();
}

bool JexDeviceIPCXMLWriter::writeElement(const JexObject& value) {
  try {
    begin();
    return this->value(value);
  } catch (const std::bad_alloc&) {
    m_size = 0;
    return false;
  }
}

void JexDeviceIPCXMLWriter::number(int64_t value) {
  char digits[kLongestNumber];
  const char* at = digitsBefore(digits + sizeof digits, value);
  put(at, static_cast<size_t>(digits + sizeof digits - at));
}

void JexDeviceIPCXMLWriter::utf8(const char16_t* text, uint32_t length) {
  if (length == 0) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(room(3 * static_cast<size_t>(length) + 1));
  m_size += static_cast<size_t>(JexUTF8StringEncoding::encodeInto(text, static_cast<int32_t>(length), out));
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
  // Written in place; the bytes count only once the whole text passed.
  char* out = room(length);
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x80 || !kPlainAscii.table[unit]) return false;
    out[i] = static_cast<char>(unit);
  }
  m_size += length;
  return true;
}

void JexDeviceIPCXMLWriter::attribute(const std::string& attributeName, int64_t value) {
  char digits[kLongestNumber];
  const char* at = digitsBefore(digits + sizeof digits, value);
  const size_t count = static_cast<size_t>(digits + sizeof digits - at);
  char* out = room(attributeName.size() + count + 4);
  *out++ = ' ';
  std::memcpy(out, attributeName.data(), attributeName.size());
  out += attributeName.size();
  *out++ = '=';
  *out++ = '"';
  std::memcpy(out, at, count);
  out[count] = '"';
  m_size += attributeName.size() + count + 4;
}

void JexDeviceIPCXMLWriter::attribute(const std::string& attributeName, const char16_t* text, uint32_t length) {
  char* out = room(attributeName.size() + 3);
  *out++ = ' ';
  std::memcpy(out, attributeName.data(), attributeName.size());
  out += attributeName.size();
  *out++ = '=';
  *out = '"';
  m_size += attributeName.size() + 3;
  escaped(text, length);
  put('"');
}

void JexDeviceIPCXMLWriter::closeElement(uint32_t which, size_t contentStart) {
  if (m_size == contentStart) {
    m_data[m_size - 1] = '/';
    put('>');
    return;
  }
  put(m_names.endTags[which]);
}

void JexDeviceIPCXMLWriter::base64(const uint8_t* data, uint32_t size) {
  Base64Bytes out(*this);
  JexBase64OutputStream encoder(&out, 0);
  encoder.write(data, size);
  encoder.finish();
}

bool JexDeviceIPCXMLWriter::value(const JexObject& value) {
  const uint32_t type = JexXMLSerializer::typeOf(value);
  if (type > 13) return false;
  if (type >= JEX_TYPE_LIST && type <= JEX_TYPE_INT_MAP) {
    put(m_names.openTags[type]);
    const size_t start = m_size;
    children(value, type);
    closeElement(type, start);
    return true;
  }
  switch (type) {
    case 12: {
      put(m_names.startTags[type]);
      JexError error(value);
      attribute(m_names.names[JexXMLSerializer::kCode], error.getCode());
      attribute(m_names.names[JexXMLSerializer::kResult], static_cast<int32_t>(error.getResult()));
      const JexString description = error.getDescription();
      if (!description.isNull()) attribute(m_names.names[JexXMLSerializer::kDesc], description.c_str(), description.getLength());
      put('>');
      const size_t start = m_size;
      const JexError nested = error.getNestedError();
      if (!nested.isNull()) this->value(nested);
      closeElement(type, start);
      return true;
    }
    case 13: {
      put(m_names.startTags[type]);
      int16_t f[12];
      JexXMLSerializer::zoneFields(JexTimeZone(value), f);
      for (uint32_t i = 0; i < 12; ++i)
        attribute(m_names.zoneAttributes[i], JexXMLSerializer::isZoneFieldUnsigned(i) ? static_cast<int64_t>(static_cast<uint16_t>(f[i])) : f[i]);
      put("/>", 2);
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
      put(m_names.openTags[JexXMLSerializer::kEntry]);
      const size_t entry = m_size;
      this->value(map.getKeyAt(i));
      this->value(map.getAt(i));
      closeElement(JexXMLSerializer::kEntry, entry);
    }
  } else {
    const JexMapDataT<int32_t>& record = *JexIntArrayMap(value).mapData();
    for (int32_t i = 0; i < record.getSize(); ++i) {
      entryStart(record.getKeyAt(i));
      const size_t entry = m_size;
      slot(record.m_values[i]);
      closeElement(JexXMLSerializer::kEntry, entry);
    }
  }
}

void JexDeviceIPCXMLWriter::slot(const JexValueSlot& slot) {
  if (slot.isInteger()) return numberElement(JEX_TYPE_INT, slot.number());
  if (slot.isLong()) return numberElement(JEX_TYPE_LONG, slot.number());
  if (slot.isBoolean()) return booleanElement(slot.number() != 0);
  value(slot.get());
}

void JexDeviceIPCXMLWriter::numberElement(uint32_t type, int64_t value) {
  put(m_names.openTags[type]);
  number(value);
  put(m_names.endTags[type]);
}

void JexDeviceIPCXMLWriter::booleanElement(bool on) {
  put(m_names.openTags[JEX_TYPE_BOOLEAN]);
  put(on ? "true" : "false", on ? 4 : 5);
  put(m_names.endTags[JEX_TYPE_BOOLEAN]);
}

void JexDeviceIPCXMLWriter::entryStart(int32_t key) {
  EntryStart& kept = m_entryStarts[static_cast<uint32_t>(key) % kEntryStarts];
  // From the same fixed names the key's name is the one the bytes hold.
  if (m_fixedNames && kept.made && kept.key == key && kept.fixedNames == m_fixedNames) {
    put(kept.bytes);
    return;
  }
  const char16_t* keyName = m_lookup ? m_lookup->getKeyName(static_cast<uint32_t>(key)) : nullptr;
  if (kept.made && kept.key == key && kept.named == (keyName != nullptr) && (!keyName || sameText(kept.keyName, keyName))) {
    kept.fixedNames = m_fixedNames;
    put(kept.bytes);
    return;
  }
  const size_t at = m_size;
  put(m_names.startTags[JexXMLSerializer::kEntry]);
  attribute(m_names.names[JexXMLSerializer::kKey], key);
  const std::u16string_view named = keyName ? std::u16string_view(keyName) : std::u16string_view();
  if (keyName) attribute(m_names.names[JexXMLSerializer::kKeyName], named.data(), static_cast<uint32_t>(named.size()));
  put('>');
  kept.made = false;
  kept.bytes.assign(m_data.get() + at, m_size - at);
  kept.keyName.assign(named);
  kept.key = key;
  kept.named = keyName != nullptr;
  kept.fixedNames = m_fixedNames;
  kept.made = true;
}

void JexDeviceIPCXMLWriter::scalar(const JexObject& value, uint32_t type) {
  const std::string& open = m_names.openTags[type];
  switch (type) {
    case 1: return booleanElement(JexBoolean(value).getValue());
    case 2: return numberElement(type, JexShort(value).getValue());
    case 3: return numberElement(type, JexInteger(value).getValue());
    case 4: return numberElement(type, static_cast<int64_t>(JexLong(value).getValue()));
    case 5: {
      const JexString text(value);
      if (text.isEmpty()) return put(m_names.emptyTags[type]);
      put(open);
      escaped(text.c_str(), text.getLength());
      break;
    }
    case 6: return numberElement(type, static_cast<int64_t>(JexDateTime(value).getValue()));
    case 7:
    case 8: {
      const JexBlob blob(value);
      if (blob.getSize() == 0) return put(m_names.emptyTags[type]);
      put(open);
      base64(blob.getData(), blob.getSize());
      break;
    }
    default: return put(m_names.emptyTags[type]);
  }
  put(m_names.endTags[type]);
}

// The data block of a string: text, comparison, text form, binary form.

#include "JexStringData.h"

#include <new>

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexPortStrings.h"
#include "JexString.h"
#include "JexUTF8StringEncoding.h"
#include "JexWriter.h"

namespace {
int32_t compareUnits(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
}

// Bytes read per step while the remaining length of a stream is unknown, so
// that a length from the input alone never decides a large allocation.
constexpr uint32_t kReadChunk = 64 * 1024;

// Reads length bytes into a growing buffer; null with *result set on failure.
uint8_t* readBytes(JexInputStream* in, uint32_t length, JexResult* result) {
  uint32_t bound = in->remainingBound();
  if (length > bound) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return nullptr;
  }
  uint32_t capacity = bound == 0xFFFFFFFFu && length > kReadChunk ? kReadChunk : length;
  uint8_t* bytes = static_cast<uint8_t*>(jex_allocate(capacity ? capacity : 1));
  uint32_t done = 0;
  while (bytes) {
    uint32_t step = (length - done < capacity - done) ? length - done : capacity - done;
    JexResult r = in->readAll(bytes + done, step);
    if (JexFailed(r)) {
      jex_free(bytes);
      *result = r;
      return nullptr;
    }
    done += step;
    if (done == length) return bytes;
    capacity = (length - capacity > capacity) ? 2 * capacity : length;
    uint8_t* grown = static_cast<uint8_t*>(jex_reallocate(bytes, capacity));
    if (!grown) jex_free(bytes);
    bytes = grown;
  }
  *result = JEX_E_OUT_OF_MEMORY;
  return nullptr;
}

// Units decoded on the stack before the string is made, so that a short
// string costs its data block and one buffer of the final size.
constexpr uint32_t kStackUnits = 256;

// A new data block with the text of length bytes in the given encoding (a 0
// byte ends UTF-8 text early; an odd UTF-16 length leaves its last byte
// unused: the writer never makes one); null with *result set on failure.
JexStringData* decodeData(const uint8_t* bytes, uint32_t length, uint8_t encoding, JexResult* result) {
  char16_t stack[kStackUnits];
  JexStringData* data = nullptr;
  if (encoding == JexStringEncoding::UTF8) {
    // No byte gives more than one unit (a four-byte sequence gives two), so
    // a short text fits the stack without counting its units first.
    bool onStack = length < kStackUnits;
    int32_t bound = static_cast<int32_t>(length) + 1;
    if (!onStack) {
      bound = length > 0x7FFFFFFFu ? -1 : JexUTF8StringEncoding::getUTF16Length(reinterpret_cast<const char*>(bytes),
                                                                                static_cast<int32_t>(length));
      if (bound < 0) {
        *result = JEX_E_INVALID_DATA;
        return nullptr;
      }
    }
    char16_t* target = stack;
    if (!onStack) {
      data = new (std::nothrow) JexStringData();
      target = data ? data->m_text.getBuffer(static_cast<uint32_t>(bound - 1)) : nullptr;
      if (!target) {
        if (data) data->release();
        *result = JEX_E_OUT_OF_MEMORY;
        return nullptr;
      }
    }
    int32_t units = 0;
    *result = JexUTF8StringEncoding::decodeInto(bytes, static_cast<int32_t>(length), false, target, &units, nullptr);
    if (JexFailed(*result)) {
      if (data) data->release();
      return nullptr;
    }
    if (!onStack) {
      data->m_text.getBuffer(static_cast<uint32_t>(units));
    } else {
      data = JexStringData::create(stack, static_cast<uint32_t>(units));
    }
  } else {
    uint32_t units = length / 2;
    bool onStack = units <= kStackUnits;
    char16_t* target = stack;
    if (!onStack) {
      data = new (std::nothrow) JexStringData();
      target = data ? data->m_text.getBuffer(units) : nullptr;
    }
    if (target) {
      for (uint32_t i = 0; i < units; ++i) {
        uint32_t first = bytes[2 * i], second = bytes[2 * i + 1];
        target[i] = static_cast<char16_t>(encoding == JexStringEncoding::UTF16BE ? (first << 8) | second : (second << 8) | first);
      }
      if (onStack) data = JexStringData::create(stack, units);
    }
  }
  if (!data || !data->m_text.c_str()) {
    if (data) data->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  *result = JEX_S_OK;
  return data;
}
}  // namespace

JexStringData::JexStringData() {}

JexStringData::JexStringData(const char16_t* chars, int32_t count)
    : m_text(chars, count < 0 ? JexWideString::npos : static_cast<uint32_t>(count)) {}

JexStringData::JexStringData(const JexWideString& text) : m_text(text) {}

JexStringData::JexStringData(const char* bytes, int32_t count, JexStringEncoding::Type encoding) {
  if (!bytes) return;
  JexResult r = JEX_S_OK;
  char16_t* units = JexString::decode(bytes, count, encoding, &r);
  if (!units) return;
  m_text.append(units, JexWideString::npos);
  delete[] units;
}

JexStringData* JexStringData::create(const char16_t* chars, uint32_t count) {
  if (!chars) count = 0;
  const uint64_t bytes = sizeof(JexStringData) + (static_cast<uint64_t>(count) + 1) * sizeof(char16_t);
  if (bytes > JexBlockCache::kLargest) return new (std::nothrow) JexStringData(chars, static_cast<int32_t>(count));
  // Not cleared: the string is constructed in it and its text written up
  // to the terminator; the room beyond is written before it is read.
  void* block = JexBlockCache::allocateUncleared(static_cast<uint32_t>(bytes));
  if (!block) return nullptr;
  // The text takes what the block has beyond the string (blocks come in
  // size classes), so that short appends stay in place.
  const uint32_t held = JexBlockCache::sizeOf(block);
  const uint32_t room = static_cast<uint32_t>(((held ? held : bytes) - sizeof(JexStringData)) / sizeof(char16_t));
  char16_t* text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + sizeof(JexStringData));
  return new (block) JexStringData(text, room, chars, count);
}

JexObjectData* JexStringData::clone() const { return create(m_text.data(), m_text.getLength()); }

int32_t JexStringData::compare(const JexObjectData* other) const {
  const JexStringData* o = static_cast<const JexStringData*>(other);
  return compareUnits(m_text.c_str(), o->m_text.c_str());
}

bool JexStringData::equals(const JexObjectData* other) const {
  if (!other || other->getType() != JEX_TYPE_STRING) return false;
  const JexStringData* o = static_cast<const JexStringData*>(other);
  if (m_text.getLength() == 0 && o->m_text.getLength() == 0) return true;
  return m_text.equals(o->m_text, true);
}

int32_t JexStringData::compareIgnoreCase(const JexObjectData* other) const {
  const JexStringData* o = static_cast<const JexStringData*>(other);
  const char16_t* a = m_text.c_str();
  const char16_t* b = o->m_text.c_str();
  return dwm_wcsicmp(a ? a : u"", b ? b : u"");
}

bool JexStringData::equalsIgnoreCase(const JexObjectData* other) const {
  if (!other || other->getType() != JEX_TYPE_STRING) return false;
  const JexStringData* o = static_cast<const JexStringData*>(other);
  if (m_text.getLength() == 0 && o->m_text.getLength() == 0) return true;
  return m_text.equals(o->m_text, false);
}

JexResult JexStringData::serializeData(JexOutputStream* out) const {
  // The encoding byte, the byte count and the UTF-8 bytes, encoded straight
  // into the stream's buffer where it has one, else into one buffer here (on
  // the stack for all but long texts) handed to the stream in one write.
  const char16_t* units = m_text.c_str();
  const uint32_t length = units ? m_text.getLength() : 0;
  constexpr uint32_t kHeader = 5;
  // Each UTF-16 unit takes at most three bytes; one more for the terminator.
  const uint64_t bound = kHeader + 3ull * length + 1;
  if (bound > 0x7FFFFFFFull) return JEX_E_OUT_OF_MEMORY;
  uint8_t local[512];
  uint8_t* buffer = out->reserveInPlace(static_cast<uint32_t>(bound));
  const bool inPlace = buffer != nullptr;
  if (!inPlace) buffer = bound <= sizeof(local) ? local : new (std::nothrow) uint8_t[bound];
  if (!buffer) return JEX_E_OUT_OF_MEMORY;
  const int32_t count = length ? JexUTF8StringEncoding::encodeInto(units, static_cast<int32_t>(length), buffer + kHeader) : 0;
  buffer[0] = static_cast<uint8_t>(JexStringEncoding::UTF8);
  for (int i = 0; i < 4; ++i) buffer[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (24 - 8 * i));
  if (inPlace) {
    out->commitInPlace(kHeader + static_cast<uint32_t>(count));
    return JEX_S_OK;
  }
  JexResult r = out->write(buffer, kHeader + static_cast<uint32_t>(count));
  if (buffer != local) delete[] buffer;
  return r;
}

JexResult JexStringData::appendDataToString(JexString& text) const {
  text.append(u'"');
  const char16_t* units = m_text.c_str();
  if (units) text.append(units, static_cast<int32_t>(m_text.getLength()));
  text.append(u'"');
  return JEX_S_OK;
}

void JexStringData::dump(JexWriter& writer) const {
  writer.openElement(u"string", nullptr, true);
  JexString self(const_cast<JexStringData*>(this));
  const_cast<JexStringData*>(this)->addRef();
  writer.writeString(self);
  writer.closeElement(false);
}

JexStringData* JexStringData::createFromBytes(const uint8_t* bytes, uint32_t length, uint8_t encoding, JexResult* result) {
  return decodeData(bytes, length, encoding, result);
}

JexStringData* JexStringData::createFromDataStream(JexInputStream* in, JexResult* result) {
  JexResult dummy;
  if (!result) result = &dummy;
  uint8_t encoding = 0;
  *result = in->readByte(&encoding);
  if (JexFailed(*result)) return nullptr;
  if (encoding < JexStringEncoding::UTF8 || encoding > JexStringEncoding::UTF16BE) {
    *result = JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
    return nullptr;
  }
  uint32_t length = 0;
  *result = in->readInt(&length);
  if (JexFailed(*result)) return nullptr;
  if (length == 0) {
    JexStringData* data = new (std::nothrow) JexStringData();
    if (!data) *result = JEX_E_OUT_OF_MEMORY;
    return data;
  }
  // Decoded from the stream's own buffer when it has one, else from a copy.
  const uint8_t* inPlace = in->readInPlace(length);
  uint8_t* copy = inPlace ? nullptr : readBytes(in, length, result);
  if (!inPlace && !copy) return nullptr;
  JexStringData* data = decodeData(inPlace ? inPlace : copy, length, encoding, result);
  jex_free(copy);
  if (!data) return nullptr;
  *result = JEX_S_OK;
  return data;
}

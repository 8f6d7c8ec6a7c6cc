// Blob and buffer values.

#include "JexBlob.h"

#include <cstring>
#include <new>

#include "JexBase64Streams.h"
#include "JexCollectionUtils.h"
#include "JexInputStream.h"
#include "JexMemoryStreams.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

namespace {
// Bytes read per step while the remaining length of a stream is unknown.
constexpr uint32_t kReadChunk = 64 * 1024;

// The digits go into a scratch string first, two per byte, so that the text grows in one append:
// the bytes 0x0A 0xFF add "<len=2, data=0AFF>". When the scratch string has no room to give,
// nothing is added, not even the length.
void appendHex(JexString& text, const uint8_t* bytes, uint32_t count) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  JexWideString hex;
  char16_t* out = hex.getBuffer(2 * count);
  if (!out) return;
  for (uint32_t i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  text.formatAppend(u"<len=%lu, data=", count);
  text.append(hex.c_str(), static_cast<int32_t>(hex.getLength()));
  text.append(u'>');
}
}  // namespace

// m_size is set only once the array exists, so a size above 0 implies a valid m_bytes. A failed
// allocation leaves the same state as an empty blob; whoever must tell the two apart compares with
// the size asked for.
JexBlobData::JexBlobData(const uint8_t* bytes, uint32_t size) : m_bytes(nullptr), m_size(0) {
  if (!bytes || size == 0) return;
  m_bytes = new (std::nothrow) uint8_t[size];
  if (!m_bytes) return;
  memcpy(m_bytes, bytes, size);
  m_size = size;
}

// The bytes are indeterminate until the caller fills them, as createFromDataStream does before it
// hands the block out.
JexBlobData::JexBlobData(uint32_t size) : m_bytes(nullptr), m_size(0) {
  if (size == 0) return;
  m_bytes = new (std::nothrow) uint8_t[size];
  if (m_bytes) m_size = size;
}

JexBlobData::~JexBlobData() { delete[] m_bytes; }

JexObjectData* JexBlobData::clone() const { return new (std::nothrow) JexBlobData(m_bytes, getSize()); }

// Hashes the bytes in use and not a buffer's spare capacity, so a blob and a buffer that compare()
// finds equal also hash alike.
uint32_t JexBlobData::getHash() const { return JexsuperFastHash(m_bytes, static_cast<int32_t>(getSize())); }

// Tells equal from unequal but gives no order by length: differing sizes yield 1 whichever side is
// longer. The cast is unchecked, so the caller must pass a blob or buffer block.
int32_t JexBlobData::compare(const JexObjectData* other) const {
  const JexBlobData* o = static_cast<const JexBlobData*>(other);
  uint32_t size = getSize();
  if (size != o->getSize()) return 1;
  // Two empty values may have null arrays, which must not reach memcmp.
  if (size == 0) return 0;
  return memcmp(m_bytes, o->m_bytes, size);
}

// The length goes first and the raw bytes follow; an empty value is the length alone.
// createFromDataStream reads the same layout.
JexResult JexBlobData::serializeData(JexOutputStream* out) const {
  uint32_t size = getSize();
  JexResult r = out->writeInt(size);
  if (JexFailed(r) || size == 0) return r;
  return out->write(m_bytes, size);
}

JexResult JexBlobData::appendDataToString(JexString& text) const {
  // The test is on the array and not on the size: an empty blob has no array and prints as null,
  // while a buffer with capacity but no used bytes gets past it.
  if (!m_bytes) {
    text.append(u"<null>");
    return JEX_S_OK;
  }
  appendHex(text, m_bytes, getSize());
  return JEX_S_OK;
}

void JexBlobData::dump(JexWriter& writer) const {
  writer.openElement(u"blob", nullptr, true);
  writer.writeBytes(m_bytes, getSize());
  writer.closeElement(false);
}

JexBlobData* JexBlobData::createFromDataStream(JexInputStream* in, JexResult* result) {
  uint32_t length = 0;
  *result = in->readInt(&length);
  if (JexFailed(*result)) return nullptr;
  // The length alone never decides the allocation: it must fit in what the
  // stream still holds, or the bytes are read in bounded steps.
  uint32_t bound = in->remainingBound();
  // An unknown bound is 0xFFFFFFFF, which no length exceeds, so this refuses only when the stream
  // knows how much it holds.
  if (length > bound) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return nullptr;
  }
  // One exact allocation serves a length that the stream can vouch for, or one of at most 64 KiB.
  // A larger length from a stream of unknown extent takes the stepwise path below, where memory
  // grows only with bytes that really arrived.
  if (bound != 0xFFFFFFFFu || length <= kReadChunk) {
    JexBlobData* data = new (std::nothrow) JexBlobData(length);
    // For length 0 a missing array is right; for any other length it means that the allocation
    // failed.
    if (!data || (length && !data->m_bytes)) {
      if (data) data->release();
      *result = JEX_E_OUT_OF_MEMORY;
      return nullptr;
    }
    *result = length ? in->readAll(data->m_bytes, length) : JEX_S_OK;
    if (JexFailed(*result)) {
      data->release();
      return nullptr;
    }
    return data;
  }
  // On the stack, so its destructor frees the array on each way out. If the first 64 KiB cannot be
  // had, the capacity is 0 and ensureCapacity below tries again.
  JexBufferData staging(kReadChunk);
  uint32_t done = 0;
  uint8_t chunk[4096];
  while (done < length) {
    uint32_t step = length - done < sizeof(chunk) ? length - done : sizeof(chunk);
    *result = in->readAll(chunk, step);
    if (JexFailed(*result)) return nullptr;
    // Sixteen chunks of 4096 fill the first 64 KiB; the seventeenth asks for 69632 bytes and gets
    // the doubled 131072.
    JexResult r = staging.ensureCapacity(staging.m_used + step);
    if (JexFailed(r)) {
      *result = r;
      return nullptr;
    }
    memcpy(staging.m_bytes + staging.m_used, chunk, step);
    staging.m_used += step;
    done += step;
  }
  // Copies into an array of the exact size, so for a moment both arrays exist. The length is above
  // 64 KiB here, hence a null array can only be a failed allocation and needs no test for length
  // 0.
  JexBlobData* data = new (std::nothrow) JexBlobData(staging.m_bytes, staging.m_used);
  if (!data || !data->m_bytes) {
    if (data) data->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  return data;
}

// The base is built first, so m_used takes the size really allocated: 0 when the array could not
// be had.
JexBufferData::JexBufferData(const uint8_t* bytes, uint32_t size) : JexBlobData(bytes, size), m_used(m_size) {}

JexBufferData::JexBufferData(uint32_t capacity) : JexBlobData(capacity), m_used(0) {}

// Copies the used bytes only; the clone's capacity shrinks to m_used.
JexObjectData* JexBufferData::clone() const { return new (std::nothrow) JexBufferData(m_bytes, m_used); }

JexResult JexBufferData::ensureCapacity(uint32_t capacity) {
  if (capacity <= m_size) return JEX_S_OK;
  uint64_t doubled = 2ull * m_size;
  // Capacity 100 grows to 200 for a request of 101, and to 500 for a request of 500. The doubling
  // is done in 64 bits; where it no longer fits in 32, the request itself is taken.
  uint32_t target = doubled > capacity ? (doubled > 0xFFFFFFFFull ? capacity : static_cast<uint32_t>(doubled)) : capacity;
  uint8_t* grown = new (std::nothrow) uint8_t[target];
  if (!grown) return JEX_E_OUT_OF_MEMORY;
  // The old array is freed only after this copy. Bytes past m_used are not carried over and stay
  // indeterminate.
  if (m_used) memcpy(grown, m_bytes, m_used);
  delete[] m_bytes;
  m_bytes = grown;
  m_size = target;
  return JEX_S_OK;
}

JexBlob::JexBlob(const uint8_t* bytes, uint32_t size) : JexObject(new (std::nothrow) JexBlobData(bytes, size)) {}

JexBlob::JexBlob(uint32_t size) : JexObject(new (std::nothrow) JexBlobData(size)) {}

JexBlob& JexBlob::operator=(const JexBlob& other) {
  addObjectReference(other.m_data);
  return *this;
}

// getSize() of the block is virtual, so a blob handle on a buffer block reports the used bytes and
// not the capacity.
uint32_t JexBlob::getSize() const { return m_data ? static_cast<JexBlobData*>(m_data)->getSize() : 0; }

uint8_t* JexBlob::getData() const { return m_data ? static_cast<JexBlobData*>(m_data)->m_bytes : nullptr; }

JexBlob JexBlob::createFromDataStream(JexInputStream* in, JexResult* result) {
  return JexBlob(JexBlobData::createFromDataStream(in, result));
}

JexBuffer::JexBuffer(const uint8_t* bytes, uint32_t size) { m_data = new (std::nothrow) JexBufferData(bytes, size); }

JexBuffer::JexBuffer(uint32_t capacity) { m_data = new (std::nothrow) JexBufferData(capacity); }

JexBuffer& JexBuffer::operator=(const JexBuffer& other) {
  addObjectReference(other.m_data);
  return *this;
}

uint32_t JexBuffer::getSize() const { return m_data ? bufferData()->getSize() : 0; }

// A null buffer gets its block here. m_data is set only when the array exists too, so after a
// failure the buffer is still null; capacity 0 is allowed and makes a block without an array.
JexResult JexBuffer::ensureCapacity(uint32_t capacity) {
  if (m_data) return bufferData()->ensureCapacity(capacity);
  JexBufferData* data = new (std::nothrow) JexBufferData(capacity);
  if (!data || (capacity && !data->m_bytes)) {
    if (data) data->release();
    return JEX_E_OUT_OF_MEMORY;
  }
  m_data = data;
  return JEX_S_OK;
}

JexResult JexBuffer::append(const uint8_t* bytes, uint32_t count) {
  // Adding nothing succeeds and leaves a null buffer null.
  if (!bytes || count == 0) return JEX_S_OK;
  if (!m_data) {
    JexBufferData* data = new (std::nothrow) JexBufferData(bytes, count);
    if (!data || !data->m_bytes) {
      if (data) data->release();
      return JEX_E_OUT_OF_MEMORY;
    }
    m_data = data;
    return JEX_S_OK;
  }
  JexBufferData* data = bufferData();
  // The sum is formed in 64 bits so that the 32-bit sum on the next line cannot wrap to a small
  // capacity.
  if (static_cast<uint64_t>(data->m_used) + count > 0xFFFFFFFFull) return JEX_E_OVERFLOW;
  JexResult r = data->ensureCapacity(data->m_used + count);
  if (JexFailed(r)) return r;
  memmove(data->m_bytes + data->m_used, bytes, count);
  data->m_used += count;
  return JEX_S_OK;
}

JexResult JexBuffer::append(const JexBlob& blob) { return append(blob.getData(), blob.getSize()); }

// Unlike append, a count of 0 turns a null buffer into an empty one, because ensureCapacity(0)
// makes the block.
JexResult JexBuffer::appendRepeatedBytes(uint8_t value, uint32_t count) {
  if (!m_data) {
    JexResult r = ensureCapacity(count);
    if (JexFailed(r)) return r;
  }
  JexBufferData* data = bufferData();
  if (static_cast<uint64_t>(data->m_used) + count > 0xFFFFFFFFull) return JEX_E_OVERFLOW;
  JexResult r = data->ensureCapacity(data->m_used + count);
  if (JexFailed(r)) return r;
  // With count 0 the array may be null, which must not reach memset.
  if (count) memset(data->m_bytes + data->m_used, value, count);
  data->m_used += count;
  return JEX_S_OK;
}

JexBlob JexBlob::createFromBase64(const JexString& text) {
  JexNarrowString ascii;
  text.getNonUnicodeChars(&ascii, JexStringEncoding::ISO88591);
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(ascii.c_str() ? ascii.c_str() : ""), ascii.getLength());
  JexBase64InputStream decoder(&in);
  // Four characters carry three bytes, so 8 characters, worth at most 6 bytes, size the output at
  // 7.
  JexDynamicBufferOutputStream out(text.getLength() * 3 / 4 + 1);
  uint32_t total = 0;
  // Whatever the decoder delivers is kept; a decoding failure is not reported.
  out.writeAll(&decoder, &total);
  // The constructor copies, so the blob outlives the local output stream.
  return JexBlob(out.getBuffer(), out.getCount());
}

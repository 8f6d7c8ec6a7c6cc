#pragma once
// JexBinaryReader reads values of the binary object format with a cursor
// over bytes the input stream holds in memory (peekInPlace), instead of a
// stream call per field. It builds booleans, numbers, texts, lists and both
// record maps itself; a value of any other kind is read by its own type from
// the stream, brought up to the cursor first. It accepts and rejects exactly
// what the stream readers do, with the same results, and bounds counts by
// the bytes that are left. Made on the stack around one value; the bytes it
// used are consumed from the stream when it ends. One thread.

#include "JexObject.h"
#include "JexResult.h"
#include "JexTypes.h"
#include "JexValueSlot.h"

class JexInputStream;

class JexBinaryReader {
 public:
  JexBinaryReader(JexInputStream* in, const uint8_t* bytes, uint32_t count)
      : m_in(in), m_bytes(bytes), m_at(0), m_count(count) {}
  ~JexBinaryReader();
  JexBinaryReader(const JexBinaryReader&) = delete;
  JexBinaryReader& operator=(const JexBinaryReader&) = delete;

  // One complete value, as JexObject::createFromStream reads it.
  JexObject value(JexResult* result, uint32_t depth);

 private:
  uint32_t left() const { return m_count - m_at; }
  // The next size bytes, big-endian; false (with all bytes used, as a
  // stream's short read leaves it) when fewer are left.
  bool take(uint32_t size, uint64_t* value);
  // A boolean or number at the cursor read into the slot when it is held
  // in place (true), or false with nothing read.
  bool inPlace(JexValueSlot* slot);
  JexObject string(JexResult* result);
  JexObject list(JexResult* result, uint32_t depth);
  template <typename Map, typename K>
  JexObject map(JexResult* result, uint32_t depth, uint32_t minEntryBytes);
  void key(JexResult* result, uint32_t depth, int32_t* key);
  void key(JexResult* result, uint32_t depth, JexObject* key);
  // A value of the given tag read by its own type from the stream.
  JexObject byItsType(uint8_t tag, JexResult* result, uint32_t depth);
  // Consumes from the stream what the cursor has passed.
  void handBack();

  JexInputStream* m_in;
  const uint8_t* m_bytes;
  uint32_t m_at;
  uint32_t m_count;
};

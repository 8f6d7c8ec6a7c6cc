#pragma once
// The byte-input interface of every buffer, file, socket, codec and digest
// stream. A concrete stream supplies read, skip and the available-bytes
// queries; this base turns them into exact-length and big-endian typed reads.
// Owns nothing. Used on the caller's thread.

#include "JexResult.h"
#include "JexTypes.h"
#include "JexPooled.h"

class JexInputStream {
 public:
  JEX_POOLED_ALLOCATION
  virtual ~JexInputStream() {}

  // Copies up to count bytes and sets got. At the end of the input (count
  // above 0) got is 0 and the result JEX_S_END_OF_STREAM. A successful read
  // of a non-zero count delivers at least one byte.
  virtual JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) = 0;
  // Exactly count bytes; an early end gives JEX_E_NOT_ENOUGH_DATA.
  virtual JexResult readAll(uint8_t* buffer, uint32_t count);
  virtual JexResult read(int8_t* buffer, uint32_t count, uint32_t* got);
  virtual JexResult readAll(int8_t* buffer, uint32_t count);
  virtual JexResult readByte(int8_t* value);
  virtual JexResult readByte(uint8_t* value);
  // Big-endian; the output is written only when the read succeeded.
  virtual JexResult readShort(int16_t* value);
  virtual JexResult readShort(uint16_t* value);
  virtual JexResult readInt(int32_t* value);
  virtual JexResult readInt(uint32_t* value);
  virtual JexResult readLong(int64_t* value);
  virtual JexResult readLong(uint64_t* value);
  // True for any byte but 0; untouched when the read failed.
  virtual JexResult readBool(bool* value);
  // As read, passing over bytes instead of copying them.
  virtual JexResult skip(uint32_t count, uint32_t* skipped) = 0;
  virtual JexResult skipAll(uint32_t count);
  // Bytes that can be read now; exact remaining length when
  // supportsAccurateAvailableBytes() is true.
  virtual uint32_t getAvailableBytes() = 0;
  virtual bool supportsAccurateAvailableBytes() = 0;
  // The base supports no marks: all three return false.
  virtual bool mark(int32_t readLimit);
  virtual bool resetToMark();
  virtual bool supportsMark();

  // The next count bytes where the stream holds them in a buffer of its own,
  // consumed, for a reader that decodes in place; null, with nothing
  // consumed, when it has none (the default) or fewer than count remain.
  virtual const uint8_t* readInPlace(uint32_t count);
  // All the bytes from the current position to the end where the stream
  // holds them in memory, not consumed, with their count; null (the
  // default) when it does not. A stream that hands them out once does so at
  // every position.
  virtual const uint8_t* peekInPlace(uint32_t* count);

  // Value-returning readers; the result is dropped (0 / false on failure).
  uint8_t readByte();
  int16_t readShort();
  int32_t readInt();
  int64_t readLong();
  bool readBool();

  // Upper bound of bytes this stream can still deliver, for readers that
  // must not trust a count from the input: the exact remainder when known,
  // else UINT32_MAX.
  uint32_t remainingBound();
};

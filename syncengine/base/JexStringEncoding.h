#pragma once
// Converter between the engine's UTF-16 text and byte text, made by type
// number and deleted by the caller. Outputs are new arrays (new[]) with a
// terminator behind the counted units, freed by the caller with delete[].
// Counts of -1 mean "up to the terminating 0". One object per use; one thread.

#include "JexResult.h"
#include "JexTypes.h"
#include "JexPooled.h"

class JexOutputStream;

class JexStringEncoding {
 public:
  JEX_POOLED_ALLOCATION
  enum Type : int32_t { UTF8 = 1, UTF16LE = 2, UTF16BE = 3, ISO88591 = 4, PalmLatin1 = 5 };

  // A new encoding object for type 1 to 5, null for any other number.
  static JexStringEncoding* getStringEncoding(int32_t type);

  // UTF-16 to bytes into a new array.
  virtual JexResult encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) = 0;
  // UTF-16 to bytes onto a stream; only UTF-8 supports it.
  virtual JexResult encode(const char16_t* chars, int32_t count, JexOutputStream* stream, bool writeTerminator);
  // Bytes to UTF-16 into a new array. includePartial tells what happens to an
  // incomplete sequence at the end of a counted input; consumed receives the
  // number of bytes used. unitCount and consumed may be null.
  virtual JexResult decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount, bool includePartial,
                           int32_t* consumed) = 0;
  // Bytes needed for the encoded text plus its terminator; -1 for null.
  virtual int32_t getEncodedLength(const char16_t* chars, int32_t count) = 0;
  // Units needed for the decoded text plus its terminator; -1 for null.
  virtual int32_t getDecodedLength(const uint8_t* bytes, int32_t count) = 0;
  // Bytes of the terminator: 1, or 2 for the UTF-16 encodings.
  virtual int32_t getNullCharacterSize() = 0;
  virtual ~JexStringEncoding() {}

 protected:
  // The units of a UTF-16 input: count, or up to the first 0 unit when count
  // is -1; a positive count also stops at a 0 unit.
  static int32_t unitsUpToZero(const char16_t* chars, int32_t count);
  // The same for byte input.
  static int32_t bytesUpToZero(const uint8_t* bytes, int32_t count);
};

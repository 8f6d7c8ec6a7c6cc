// Reading one value of the binary object format: the tag byte, then the
// data part of that type. Containers read their elements through here, one
// nesting level deeper each time; past JEX_MAX_NESTING_DEPTH the input is
// rejected rather than followed.

#include <new>

#include "JexArrayMap.h"
#include "JexBinaryReader.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexInputStream.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObject.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexTimeZone.h"

JexObject JexObject::createFromStream(JexInputStream* in, JexResult* result) { return createFromStream(in, result, 0); }

JexObject JexObject::createFromStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  JexResult dummy;
  if (!result) result = &dummy;
  // Bytes held in memory are read with a cursor, without a stream call per
  // field.
  uint32_t held = 0;
  if (const uint8_t* bytes = in->peekInPlace(&held)) {
    JexBinaryReader reader(in, bytes, held);
    return reader.value(result, depth);
  }
  uint8_t tag = 0;
  *result = in->readByte(&tag);
  if (JexFailed(*result)) return JexObject();
  bool container = tag == 9 || tag == 10 || tag == 11 || tag == 12;
  if (container && depth >= JEX_MAX_NESTING_DEPTH) {
    *result = JEX_E_INVALID_DATA;
    return JexObject();
  }
  return createFromDataStream(tag, in, result, depth);
}

JexObject JexObject::createFromDataStream(uint8_t tag, JexInputStream* in, JexResult* result, uint32_t depth) {
  *result = JEX_S_OK;
  switch (tag) {
    case 0: return JexObject();
    case 1: return JexBoolean(true);
    case 2: return JexBoolean(false);
    case 3: return JexShort::createFromDataStream(in, result);
    case 4: return JexInteger::createFromDataStream(in, result);
    case 5: return JexLong::createFromDataStream(in, result);
    case 6: return JexString::createFromDataStream(in, result);
    case 7: return JexDateTime::createFromDataStream(in, result);
    case 8: return JexBlob::createFromDataStream(in, result);
    case 9: return JexObjectList::createFromDataStream(in, result, depth);
    case 10: return JexArrayMap::createFromDataStream(in, result, depth);
    case 11: return JexIntArrayMap::createFromDataStream(in, result, depth);
    case 12: return JexError::createFromDataStream(in, result, depth);
    case 13: return JexTimeZone::createFromDataStream(in, result);
    default: return JexObject();  // an unknown tag reads as the null object
  }
}

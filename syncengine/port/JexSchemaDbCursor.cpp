// Typed column reads of the engine's SQL cursors.

#include "JexDateTime.h"
#include "JexNumbers.h"
#include "JexSchemaDb.h"

JexResult JexSchemaDbCursor::getAtByType(JexSchemaDbCursor* cursor, long column, int type, JexObject& out) {
  if (type == JEX_TYPE_NULL || column < 0) return JEX_E_FAILED;
  JexResult result = JEX_S_OK;
  switch (type) {
    case JEX_TYPE_BOOLEAN:
    case JEX_TYPE_INT: {
      long value = 0;
      result = cursor->getAt(column, value);
      if (JexSucceeded(result)) {
        if (type == JEX_TYPE_BOOLEAN)
          out = JexBoolean(value != 0);
        else
          out = JexInteger(static_cast<int32_t>(value));
      }
      return result;
    }
    case JEX_TYPE_LONG:
    case JEX_TYPE_DATE_TIME: {
      long long value = 0;
      result = cursor->getAt(column, value);
      if (JexSucceeded(result)) {
        if (type == JEX_TYPE_LONG)
          out = JexLong(static_cast<int64_t>(value));
        else
          out = JexDateTime(static_cast<int64_t>(value));
      }
      return result;
    }
    case JEX_TYPE_STRING: {
      // Starts as the null string (no block): the read replaces it.
      JexString value(static_cast<JexStringData*>(nullptr));
      result = cursor->getAt(column, value);
      if (JexSucceeded(result)) out.swap(value);
      return result;
    }
    default: {
      JexObject value;
      result = cursor->getAt(column, value);
      if (JexSucceeded(result)) out = value;
      return result;
    }
  }
}

#pragma once
// Fixed-width types of the sync engine. Every number whose width a file or
// wire format depends on uses one of these; 16-bit text units are char16_t.

#include <cstddef>
#include <cstdint>

// A 32-bit result code: bits 31-30 severity, 29-16 facility, 15-0 code.
typedef uint32_t JexResult;

// The value type ids of the object model.
enum JexObjectType : int32_t {
  JEX_TYPE_NULL = 0,
  JEX_TYPE_BOOLEAN = 1,
  JEX_TYPE_SHORT = 2,
  JEX_TYPE_INT = 3,
  JEX_TYPE_LONG = 4,
  JEX_TYPE_STRING = 5,
  JEX_TYPE_DATE_TIME = 6,
  JEX_TYPE_BLOB = 7,
  JEX_TYPE_BUFFER = 8,
  JEX_TYPE_LIST = 9,
  JEX_TYPE_MAP = 10,
  JEX_TYPE_INT_MAP = 11,
  JEX_TYPE_ERROR = 12,
  JEX_TYPE_TIME_ZONE = 13,
  JEX_TYPE_ENTRY = 14,
};

// Nesting depth up to which readers of serialized values descend.
constexpr uint32_t JEX_MAX_NESTING_DEPTH = 64;

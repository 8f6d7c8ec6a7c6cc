#pragma once
// The built-in table of named time zones (constant data, any thread).

#include "JexTypes.h"

struct JexTimeZoneTableEntry {
  const char* name;
  int16_t fields[12];  // sb ssmo ssd ssdow ssh ssmin db dsmo dsd dsdow dsh dsmin
};

constexpr int32_t kJexTimeZoneCount = 86;
extern const JexTimeZoneTableEntry kJexTimeZoneTable[86];

#pragma once
// The fixed table that gives every known result code its text; read by
// getJexErrorString. Constant data, shared by everyone, no thread affinity.

#include "JexResult.h"

struct JexResultTableEntry {
  JexResult code;
  const char* text;
};

extern const JexResultTableEntry kJexResultTable[];
extern const uint32_t kJexResultTableSize;

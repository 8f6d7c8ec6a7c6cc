#pragma once
// The names of the well-known record keys (key = group * 1024 + number): a
// constant table sorted by key, the lookup of a key's name, and the lookup
// of a name's key in a name-to-key table that its owner fills from the
// constant one (the names in it are the table's own, not copies).

#include <cstdint>

#include "JexCollectionUtils.h"
#include "JexHashTable.h"

struct JexKeyNameEntry {
  uint32_t key;
  const char16_t* name;
};

constexpr uint32_t JEX_KEY_NAME_COUNT = 381;
// JEX_KEY_NAME_COUNT entries, ascending by key.
extern const JexKeyNameEntry* JEX_KEY_NAME_MAP;

// A name-to-key table keyed by UTF-16 text (exact, case-sensitive).
class JexKeyNameTable : public JexHashTable<const char16_t*, uint32_t> {
 public:
  JexKeyNameTable() : JexHashTable(JexwcharHashCodeFunction, JexwcharComparatorFunction) {}
};

// The key's name, or null when the table names no such key; valid for the
// life of the program.
const char16_t* JexGetKeyName(uint32_t key);
// The key stored under the name, or 0 when the table holds no such name.
uint32_t JexGetKeyValue(const char16_t* name, const JexKeyNameTable& table);
// Puts every (name, key) pair of the constant table, in table order; false
// when memory runs out.
bool JexFillKeyNameTable(JexKeyNameTable& table);

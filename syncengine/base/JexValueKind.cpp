// The classes' first words, taken from one block of each made once.

#include "JexValueKind.h"

#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexStringData.h"

namespace {
JexValueKind::Tables takeTables() {
  static const JexIntegerData integer(0);
  static const JexStringData string;
  static const JexLongData longNumber(0);
  static const JexBooleanData boolean(false);
  static const JexIntArrayMapData intMap;
  using JexValueKind::firstWord;
  return {firstWord(&integer), firstWord(&string), firstWord(&longNumber), firstWord(&boolean), firstWord(&intMap)};
}
}  // namespace

const JexValueKind::Tables& JexValueKind::tables() {
  static const Tables leaf = takeTables();
  return leaf;
}

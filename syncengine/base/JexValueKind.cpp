// The leaf classes' first words, taken from one block of each made once.

#include "JexValueKind.h"

#include "JexNumbers.h"
#include "JexStringData.h"

namespace {
const void* firstWord(const JexObjectData& data) {
  const void* word;
  std::memcpy(&word, static_cast<const void*>(&data), sizeof(word));
  return word;
}

JexValueKind::Tables takeTables() {
  static const JexIntegerData integer(0);
  static const JexStringData string;
  static const JexLongData longNumber(0);
  static const JexBooleanData boolean(false);
  return {firstWord(integer), firstWord(string), firstWord(longNumber), firstWord(boolean)};
}
}  // namespace

const JexValueKind::Tables& JexValueKind::tables() {
  static const Tables leaf = takeTables();
  return leaf;
}

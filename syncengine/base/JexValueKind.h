#pragma once
// The kind of a value block without a virtual call for the classes that
// records are mostly made of: booleans, integers, longs, texts and the
// integer-keyed maps themselves. A block of a class with virtual functions
// begins with its class's table pointer in the layout of the compilers the
// engine is built with, so the block's first word is compared with that of
// one block of each of those classes; any other first word asks the
// block's getKind(). The answer is the same either way: a table pointer
// stands for one class only. Measured on a list of records, the call per
// value cost more than reading the values.

#include <cstring>

#include "JexObjectData.h"

namespace JexValueKind {
// The first words of those classes' blocks.
struct Tables {
  const void* integer;
  const void* string;
  const void* longNumber;
  const void* boolean;
  const void* intMap;
};
const Tables& tables();

// The block's first word.
inline const void* firstWord(const JexObjectData* data) {
  const void* word;
  std::memcpy(&word, static_cast<const void*>(data), sizeof(word));
  return word;
}

inline JexObjectData::Kind of(const JexObjectData* data, const Tables& leaf) {
  const void* word = firstWord(data);
  if (word == leaf.integer) return JexObjectData::Kind::Integer;
  if (word == leaf.string) return JexObjectData::Kind::String;
  if (word == leaf.longNumber) return JexObjectData::Kind::Long;
  if (word == leaf.boolean) return JexObjectData::Kind::Boolean;
  if (word == leaf.intMap) return JexObjectData::Kind::IntMap;
  return data->getKind();
}
}  // namespace JexValueKind

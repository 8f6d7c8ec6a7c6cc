#pragma once
// A key path names a field inside nested records: a sequence of unsigned
// 32-bit keys, the first one a key of the outer record. Its text form is an
// underscore before each key in decimal ("_1054725_1054740"); the object
// stores use it in their column and index names. JexKeyPathList owns a list
// of key paths. Values; main thread only.

#include <cstdint>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexString.h"

class JexKeyPath {
 public:
  JexKeyPath() {}
  explicit JexKeyPath(uint32_t key) : m_keys{key} {}
  JexKeyPath(uint32_t count, const uint32_t* keys) : m_keys(keys, keys + count) {}

  bool operator==(const JexKeyPath& other) const { return m_keys == other.m_keys; }
  bool operator!=(const JexKeyPath& other) const { return !(*this == other); }

  uint32_t getKeyCount() const { return static_cast<uint32_t>(m_keys.size()); }
  uint32_t getKeyAt(uint32_t index) const { return m_keys[index]; }
  bool isEmpty() const { return m_keys.empty(); }

  // "_k1_k2..." in decimal.
  JexString toString() const;
  // Splits at every underscore and reads each piece as a decimal number;
  // text before the first underscore is ignored.
  static JexKeyPath createFromString(const JexString& text);

  // The value at the path, walking down records (and lists, by index); the
  // null object when a level is missing.
  static JexObject extract(const JexObject& record, const JexKeyPath& path);
  // Stores value at the path, making (or replacing with) empty records on
  // the way down; an empty path does nothing. The record takes the value
  // itself, shared with the caller's handle (a value read fresh from a row
  // needs no copy; clone one that others hold before putting it).
  static void put(JexIntArrayMap& record, const JexKeyPath& path, const JexObject& value);

 private:
  std::vector<uint32_t> m_keys;
};

class JexKeyPathList {
 public:
  JexKeyPathList() {}
  void add(const JexKeyPath& path) { m_paths.push_back(path); }
  uint32_t getSize() const { return static_cast<uint32_t>(m_paths.size()); }
  const JexKeyPath& getAt(uint32_t index) const { return m_paths[index]; }

 private:
  std::vector<JexKeyPath> m_paths;
};

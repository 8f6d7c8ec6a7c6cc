#pragma once
// The values a contact is made of, after the vCard model: a parameter (the
// strings of one vCard parameter such as TYPE=HOME,VOICE), a parameter map
// (parameter key -> parameter; key 0 is TYPE) and a value list (the entries
// of one property, each a parameter map and a value in consecutive slots;
// entry 0 is the property's default).

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

using JexContactParameterKey = uint8_t;
constexpr JexContactParameterKey JEX_CONTACT_PARAMETER_TYPE = 0;

class JexContactParameter : public JexObjectList {
 public:
  JexContactParameter() {}
  explicit JexContactParameter(const JexString& value) { add(value); }
  explicit JexContactParameter(const JexObject& other) : JexObjectList(other) {}
  bool hasValue(const JexString& value) const;
  JexResult ensureValueExists(const JexString& value);
  // "Nothing to do" when the value is not there.
  JexResult removeValue(const JexString& value);
  // The same values in any order and number.
  bool equivalent(const JexContactParameter& other) const;
  bool isValidObject() const;
};

class JexContactParameterMap : public JexIntArrayMap {
 public:
  JexContactParameterMap() {}
  explicit JexContactParameterMap(const JexObject& other) : JexIntArrayMap(other) {}
  // A map {key: [value]}.
  JexContactParameterMap(JexContactParameterKey key, const JexString& value);
  JexResult setParameter(JexContactParameterKey key, const JexContactParameter& parameter);
  JexContactParameter getParameter(JexContactParameterKey key) const { return JexContactParameter(get(key)); }
  bool hasParameter(JexContactParameterKey key) const { return containsKey(key); }
  JexContactParameter accessParameter(JexContactParameterKey key);
  bool hasParameterWithValue(JexContactParameterKey key, const JexString& value) const;
  // The same keys, each with an equivalent parameter.
  bool matches(const JexContactParameterMap& other) const;
  bool isValidObject() const;
};

class JexContactValueList : public JexObjectList {
 public:
  JexContactValueList() {}
  explicit JexContactValueList(const JexObject& other) : JexObjectList(other) {}

  // Entries, not slots.
  int32_t getSize() const { return isNull() ? 0 : static_cast<int32_t>(JexObjectList::getSize() / 2); }
  JexResult add(const JexContactParameterMap& map, const JexObject& value);
  JexResult add(JexContactParameterKey key, const JexString& parameter, const JexObject& value);
  // "Nothing to do" out of range.
  JexResult removeAt(int32_t index);
  // -1 appends (map, null); out of range: "Utility error".
  JexResult setParameterMapAt(int32_t index, const JexContactParameterMap& map);
  JexResult setValueAt(int32_t index, const JexObject& value);
  JexContactParameterMap getParameterMapAt(int32_t index) const;
  JexObject getValueAt(int32_t index) const;
  bool hasAt(int32_t index) const { return index >= 0 && index < getSize(); }
  // Appends (empty map, fallback) until the entry exists; its value.
  JexObject accessValueAt(int32_t index, const JexObject& fallback);
  // Sets the entry's value, appending entries holding the value on the way.
  JexResult forceValueAt(int32_t index, const JexObject& value);
  JexContactParameterMap accessParameterMapAt(int32_t index, const JexContactParameterMap& map);
  // The first entry at or after start whose parameter key holds the value.
  int32_t indexOf(JexContactParameterKey key, const JexString& parameter, int32_t start) const;
  // The first entry at or after start whose map matches.
  int32_t indexOf(const JexContactParameterMap& map, int32_t start) const;
  JexObject getDefaultValue() const { return getValueAt(0); }
  JexResult setDefaultValue(const JexObject& value) { return setValueAt(0, value); }
  bool hasDefault() const { return hasAt(0); }
  JexObject accessDefaultValue(const JexObject& fallback) { return accessValueAt(0, fallback); }
  JexResult forceDefaultValue(const JexObject& value) { return forceValueAt(0, value); }
  bool isValidObject() const;
};

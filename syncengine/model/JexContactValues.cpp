/*
 * Gives generic lists and maps the meaning of contact values. Parameters are compared as sets of
 * strings, parameter maps by their keys and those sets, and a value list finds its entries through
 * such comparisons. Entry i of a value list occupies slot 2i (map) and slot 2i+1 (value), so
 * methods that grow or shrink it work on whole pairs. Validation descends from value list to map
 * to parameter.
 */
#include "JexContactValues.h"

#include "JexLogger.h"

namespace {
void logInvalid(const char* format, const char* name) {
  JexLogger::getLogger("appcommon.contact")->error(format, name);
}
}  // namespace

// Null and non-string elements are passed over, and a null parameter holds no value.
bool JexContactParameter::hasValue(const JexString& value) const {
  for (uint32_t i = 0; !isNull() && i < JexObjectList::getSize(); ++i) {
    JexObject element = getAt(i);
    if (!element.isNull() && element.getType() == JEX_TYPE_STRING && JexString(element).equals(value)) return true;
  }
  return false;
}

// Adding HOME twice this way stores it once; a plain add does not check for that.
JexResult JexContactParameter::ensureValueExists(const JexString& value) { return hasValue(value) ? JEX_S_OK : add(value); }

// Takes out the first occurrence only, so a repeated value is still present afterwards. Returning
// at once also avoids going on with shifted indexes.
JexResult JexContactParameter::removeValue(const JexString& value) {
  for (uint32_t i = 0; !isNull() && i < JexObjectList::getSize(); ++i) {
    JexObject element = getAt(i);
    if (!element.isNull() && element.getType() == JEX_TYPE_STRING && JexString(element).equals(value)) {
      JexObjectList::removeAt(i);
      return JEX_S_OK;
    }
  }
  return JEX_S_NOTHING_TO_DO;
}

// Tests inclusion both ways. HOME,VOICE and VOICE,HOME,HOME are equivalent; HOME and HOME,VOICE
// fail in the second direction. Null and empty parameters are equivalent, as neither has an
// element to miss.
bool JexContactParameter::equivalent(const JexContactParameter& other) const {
  auto within = [](const JexContactParameter& a, const JexContactParameter& b) {
    for (uint32_t i = 0; !a.isNull() && i < a.JexObjectList::getSize(); ++i) {
      JexObject element = a.getAt(i);
      // A null or non-string element makes the result false, even when a parameter is compared
      // with itself.
      if (element.isNull() || element.getType() != JEX_TYPE_STRING || !b.hasValue(JexString(element))) return false;
    }
    return true;
  };
  return within(*this, other) && within(other, *this);
}

// Null elements pass here, although equivalent() rejects them.
bool JexContactParameter::isValidObject() const {
  for (uint32_t i = 0; !isNull() && i < JexObjectList::getSize(); ++i) {
    JexObject element = getAt(i);
    if (!element.isNull() && element.getType() != JEX_TYPE_STRING) {
      logInvalid("The object '%s' is invalid type", "getAt( i )");
      return false;
    }
  }
  return true;
}

JexContactParameterMap::JexContactParameterMap(JexContactParameterKey key, const JexString& value) {
  setParameter(key, JexContactParameter(value));
}

JexResult JexContactParameterMap::setParameter(JexContactParameterKey key, const JexContactParameter& parameter) {
  put(key, parameter);
  return JEX_S_OK;
}

// Has a side effect: a missing key is stored with an empty parameter. That changes the map's size,
// so it may no longer match maps it matched before.
JexContactParameter JexContactParameterMap::accessParameter(JexContactParameterKey key) {
  if (!hasParameter(key)) setParameter(key, JexContactParameter());
  return getParameter(key);
}

bool JexContactParameterMap::hasParameterWithValue(JexContactParameterKey key, const JexString& value) const {
  return hasParameter(key) && getParameter(key).hasValue(value);
}

bool JexContactParameterMap::matches(const JexContactParameterMap& other) const {
  // Two null maps match, but a null map and an empty one do not.
  if (isNull() || other.isNull()) return isNull() == other.isNull();
  // With equal sizes, finding each key of the other map here proves the key sets are the same. It
  // also means a map without TYPE does not match one whose TYPE is empty.
  if (getSize() != other.getSize()) return false;
  for (int32_t i = 0; i < other.getSize(); ++i) {
    int32_t key = other.getKeyAt(i);
    if (!containsKey(key) || !JexContactParameter(get(key)).equivalent(JexContactParameter(other.getAt(i)))) return false;
  }
  return true;
}

// Null entries are accepted; others must be lists that are themselves valid parameters.
bool JexContactParameterMap::isValidObject() const {
  for (int32_t i = 0; !isNull() && i < getSize(); ++i) {
    JexObject entry = getAt(i);
    if (entry.isNull()) continue;
    if (entry.getType() != JEX_TYPE_LIST) {
      logInvalid("The object '%s' is invalid type", "getAt( i )");
      return false;
    }
    if (!JexContactParameter(entry).isValidObject()) return false;
  }
  return true;
}

JexResult JexContactValueList::add(const JexContactParameterMap& map, const JexObject& value) {
  JexResult r = JexObjectList::add(map);
  if (JexFailed(r)) return r;
  r = JexObjectList::add(value);
  // A map left without its value would shift the pairs: the next entry's map would be read as this
  // one's value, and so on for those behind it.
  if (JexFailed(r)) JexObjectList::remove();
  return r;
}

JexResult JexContactValueList::add(JexContactParameterKey key, const JexString& parameter, const JexObject& value) {
  return add(JexContactParameterMap(key, parameter), value);
}

// The value slot goes first. For entry 1, slot 3 is removed and then slot 2; in the reverse order
// the value would already have moved down to slot 2.
JexResult JexContactValueList::removeAt(int32_t index) {
  if (!hasAt(index)) return JEX_S_NOTHING_TO_DO;
  JexObjectList::removeAt(static_cast<uint32_t>(2 * index + 1));
  JexObjectList::removeAt(static_cast<uint32_t>(2 * index));
  return JEX_S_OK;
}

JexResult JexContactValueList::setParameterMapAt(int32_t index, const JexContactParameterMap& map) {
  if (index == -1) return add(map, JexObject());
  if (!hasAt(index)) return JEX_E_UTILITY_ERROR;
  return setAt(static_cast<uint32_t>(2 * index), map);
}

JexResult JexContactValueList::setValueAt(int32_t index, const JexObject& value) {
  if (!hasAt(index)) return JEX_E_UTILITY_ERROR;
  return setAt(static_cast<uint32_t>(2 * index + 1), value);
}

// Out of range gives a null map, which callers can tell from an entry whose map is empty.
JexContactParameterMap JexContactValueList::getParameterMapAt(int32_t index) const {
  return hasAt(index) ? JexContactParameterMap(getAt(static_cast<uint32_t>(2 * index))) : JexContactParameterMap(JexObject());
}

JexObject JexContactValueList::getValueAt(int32_t index) const {
  return hasAt(index) ? getAt(static_cast<uint32_t>(2 * index + 1)) : JexObject();
}

// With one entry present, index 3 appends entries 1, 2 and 3. A negative index appends nothing and
// gives null.
JexObject JexContactValueList::accessValueAt(int32_t index, const JexObject& fallback) {
  while (index >= 0 && !hasAt(index))
    if (JexFailed(add(JexContactParameterMap(), fallback))) return JexObject();
  return getValueAt(index);
}

// On an empty list, index 2 leaves entries 0, 1 and 2 all holding the value. Entries that already
// exist before the index keep theirs.
JexResult JexContactValueList::forceValueAt(int32_t index, const JexObject& value) {
  if (hasAt(index)) return setValueAt(index, value);
  accessValueAt(index, value);
  // Success is judged by whether the entry exists, because the returned value may itself be null.
  return hasAt(index) ? JEX_S_OK : JEX_E_UTILITY_ERROR;
}

// Each appended entry carries the given map and a null value; an existing entry keeps its own map,
// whatever was passed.
JexContactParameterMap JexContactValueList::accessParameterMapAt(int32_t index, const JexContactParameterMap& map) {
  while (index >= 0 && !hasAt(index))
    if (JexFailed(add(map, JexObject()))) return JexContactParameterMap(JexObject());
  return getParameterMapAt(index);
}

// A negative start searches from the first entry, and entries with a null map are skipped.
int32_t JexContactValueList::indexOf(JexContactParameterKey key, const JexString& parameter, int32_t start) const {
  for (int32_t i = start < 0 ? 0 : start; i < getSize(); ++i) {
    JexContactParameterMap map = getParameterMapAt(i);
    if (!map.isNull() && map.hasParameterWithValue(key, parameter)) return i;
  }
  return -1;
}

// Unlike the search by value, this one can find entries with a null map, namely when the given map
// is null as well.
int32_t JexContactValueList::indexOf(const JexContactParameterMap& map, int32_t start) const {
  for (int32_t i = start < 0 ? 0 : start; i < getSize(); ++i)
    if (getParameterMapAt(i).matches(map)) return i;
  return -1;
}

// A null list is valid, but an entry's map may not be null. The values themselves are not
// examined.
bool JexContactValueList::isValidObject() const {
  if (isNull()) return true;
  // An odd number of slots means some map or value lacks its partner.
  if (JexObjectList::getSize() % 2) return false;
  for (int32_t i = 0; i < getSize(); ++i) {
    JexObject map = getAt(static_cast<uint32_t>(2 * i));
    if (map.isNull() || map.getType() != JEX_TYPE_INT_MAP) {
      logInvalid("The object '%s' is NULL or invalid type", "JexObjectList::getAt( i )");
      return false;
    }
    if (!JexContactParameterMap(map).isValidObject()) return false;
  }
  return true;
}

// Key paths: text form, parsing, extraction and insertion.

#include "JexKeyPath.h"

#include "JexObjectList.h"

// Converts key paths to and from text and follows them through nested records. extract and put
// walk the keys in order, one level per key; extract stops with the null object where a level is
// missing, while put makes the missing records.
JexString JexKeyPath::toString() const {
  JexString text;
  for (uint32_t key : m_keys) text.formatAppend(u"_%u", key);
  return text;
}

JexKeyPath JexKeyPath::createFromString(const JexString& text) {
  JexKeyPath path;
  const char16_t* chars = text.c_str();
  uint32_t length = text.getLength();
  uint32_t i = 0;
  while (i < length && chars[i] != u'_') ++i;
  while (i < length) {
    ++i;  // the underscore
    // A piece reads as an optional minus sign and the digits up to the
    // first other character.
    bool negative = i < length && chars[i] == u'-';
    if (negative) ++i;
    uint32_t value = 0;
    // Larger numbers wrap modulo 2 to the 32nd.
    for (; i < length && chars[i] >= u'0' && chars[i] <= u'9'; ++i) value = value * 10 + (chars[i] - u'0');
    while (i < length && chars[i] != u'_') ++i;
    // A piece without digits still adds a key: "_5__7" gives 5, 0, 7. "_-3" gives 4294967293,
    // which extract and put cast back to the map key -3.
    path.m_keys.push_back(negative ? 0u - value : value);
  }
  return path;
}

JexObject JexKeyPath::extract(const JexObject& record, const JexKeyPath& path) {
  JexObject current(record);
  for (uint32_t key : path.m_keys) {
    if (current.getType() == JEX_TYPE_INT_MAP) {
      JexIntArrayMap map(current);
      if (!map.containsKey(static_cast<int32_t>(key))) return JexObject();
      current = map.get(static_cast<int32_t>(key));
    } else if (current.getType() == JEX_TYPE_LIST) {
      JexObjectList list(current);
      if (key >= list.getSize()) return JexObject();
      current = list.getAt(key);
    } else {
      return JexObject();
    }
  }
  return current;
}

void JexKeyPath::put(JexIntArrayMap& record, const JexKeyPath& path, const JexObject& value) {
  if (path.m_keys.empty()) return;
  // A handle on the same record, not a copy of its contents; the writes below reach the caller's
  // record through it.
  JexIntArrayMap current(record);
  size_t last = path.m_keys.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    int32_t key = static_cast<int32_t>(path.m_keys[i]);
    JexObject inner = current.get(key);
    if (!current.containsKey(key) || inner.getType() != JEX_TYPE_INT_MAP) {
      inner = JexIntArrayMap();
      // The new record is linked in before the walk enters it, so the final put lands inside the
      // outer record.
      current.put(key, inner);
    }
    current = JexIntArrayMap(inner);
  }
  current.put(static_cast<int32_t>(path.m_keys[last]), value);
}

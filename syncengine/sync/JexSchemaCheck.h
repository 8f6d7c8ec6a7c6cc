#pragma once
// The schema check of a record: walks its keys in a fixed order and stops
// at the first failure, which it logs once at error level on the named
// logger ("The object '%s' is NULL or invalid type" for a record that is no
// int-map or a required key that is absent or of another type, "... is
// invalid type" for an optional one).

#include <string>

#include "JexIntArrayMap.h"
#include "JexLogger.h"

class JexSchemaCheck {
 public:
  JexSchemaCheck(const JexIntArrayMap& map, const char* loggerName) : m_map(map), m_loggerName(loggerName) {
    if (map.isNull() || map.getType() != JEX_TYPE_INT_MAP) fail("The object '%s' is NULL or invalid type", "(*this)");
  }
  bool ok() const { return m_ok; }
  // A present key must hold the type; a required one must be present too.
  JexSchemaCheck& key(int32_t key, const char* name, JexObjectType type, bool required = false) {
    if (!m_ok) return *this;
    JexObject value = m_map.get(key);
    bool present = !value.isNull();
    if (!present && !required) return *this;
    if (present && value.isCompatibleType(type)) return *this;
    std::string argument = std::string("get(") + name + ")";
    fail(required ? "The object '%s' is NULL or invalid type" : "The object '%s' is invalid type", argument.c_str());
    return *this;
  }
  // Fails without a message (a nested check has logged its own).
  void fail() { m_ok = false; }
  // Fails with the message, its argument the text given.
  void fail(const char* format, const char* argument) {
    m_ok = false;
    if (JexLogger* logger = JexLogger::getLogger(m_loggerName)) logger->error(format, argument);
  }

 private:
  const JexIntArrayMap& m_map;
  const char* m_loggerName;
  bool m_ok = true;
};

// Checks the key under the name of its constant.
#define JEX_CHECK_KEY(check, constant, type, ...) (check).key(constant, #constant, type, ##__VA_ARGS__)

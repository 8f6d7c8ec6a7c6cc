#pragma once
// The accessor triples of record fields (getX, setX returning 0, hasX) that
// the typed records declare inside their class: a stored object (shared), a
// boolean, or a number stored as an Int or a Short and read back as its low
// 8 bits.

#include "JexResult.h"

#define JEX_RECORD_OBJECT(Name, Type, key)                  \
  Type get##Name() const { return Type(get(key)); }              \
  JexResult set##Name(const Type& value) {                       \
    put(key, value);                                             \
    return JEX_S_OK;                                             \
  }                                                              \
  bool has##Name() const { return containsKey(key); }
#define JEX_RECORD_FLAG(Name, getter, key)                  \
  bool getter() const { return getBoolean(key, false); }         \
  JexResult set##Name(bool value) {                              \
    putBoolean(key, value);                                      \
    return JEX_S_OK;                                             \
  }                                                              \
  bool has##Name() const { return containsKey(key); }
#define JEX_RECORD_NUMBER(Name, key, fallback)                                         \
  uint8_t get##Name() const { return static_cast<uint8_t>(getInt(key, fallback)); }         \
  JexResult set##Name(uint8_t value) {                                                      \
    putInt(key, value);                                                                     \
    return JEX_S_OK;                                                                        \
  }                                                                                         \
  bool has##Name() const { return containsKey(key); }


#define JEX_RECORD_SHORT_NUMBER(Name, key, fallback)                                        \
  uint8_t get##Name() const { return static_cast<uint8_t>(getShort(key, fallback)); }       \
  JexResult set##Name(uint8_t value) {                                                      \
    putShort(key, value);                                                                   \
    return JEX_S_OK;                                                                        \
  }                                                                                         \
  bool has##Name() const { return containsKey(key); }

// A 32-bit integer field, 0 when absent.
#define JEX_RECORD_INT(Name, key)                       \
  int32_t get##Name() const { return getInt(key, 0); }  \
  JexResult set##Name(int32_t value) {                  \
    putInt(key, value);                                 \
    return JEX_S_OK;                                    \
  }                                                     \
  bool has##Name() const { return containsKey(key); }

// A string field read with the map's string reader (null unless a string).
#define JEX_RECORD_STRING(Name, key)                            \
  JexString get##Name() const { return getString(key); }        \
  JexResult set##Name(const JexString& value) {                 \
    put(key, value);                                            \
    return JEX_S_OK;                                            \
  }                                                             \
  bool has##Name() const { return containsKey(key); }

#pragma once
// A list of mail addresses stored under one key of a record (a mail's To,
// Cc or Bcc, a voicemail's recipients): created when first added to,
// updated by address id.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexMailAddress.h"
#include "JexObjectList.h"

class JexMailAddressList {
 public:
  JexMailAddressList(JexIntArrayMap& record, int32_t key) : m_record(record), m_key(key) {}

  // Appends at -1 (or past the end), else inserts at the position.
  JexResult add(const JexMailAddress& address, int32_t position = -1);
  // Updates the first address with the same id (0 or more) in place, else
  // appends; a null address changes nothing.
  JexResult update(const JexMailAddress& address);
  // The stored list, null when absent or not a list.
  JexObjectList list() const;
  // A null address when absent or out of range.
  JexMailAddress at(uint32_t index) const;
  uint32_t count() const;

 private:
  JexIntArrayMap& m_record;
  int32_t m_key;
};

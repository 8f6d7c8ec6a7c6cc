#pragma once
// The records of directory searches and contact-details requests (relay
// requests of the contact-search content): the two requests with the id of
// the client task they answer, the two responses, and the view of a found
// contact. The requests' text forms mask the account password.

#include <cstdint>

#include "JexBlob.h"
#include "JexContact.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexRecordAccessors.h"
#include "JexString.h"

constexpr int32_t JEX_KEY_SEARCH_ACCOUNT_PASSWORD = 0x101007;

class JexContactRequestbase : public JexIntArrayMap {
 public:
  JexContactRequestbase() {}
  // A view starts without a task id: the id is not part of the record.
  explicit JexContactRequestbase(const JexObject& other) : JexIntArrayMap(other) {}
  JexResult setTaskId(uint32_t id) {
    m_taskId = id;
    return JEX_S_OK;
  }
  uint32_t getTaskId() const { return m_taskId; }
  bool hasTaskId() const { return m_taskId != 0; }
  JEX_RECORD_OBJECT(AccountPassword, JexString, JEX_KEY_SEARCH_ACCOUNT_PASSWORD)
  // The record's text with the password masked.
  JexString toString() const override;

 private:
  uint32_t m_taskId = 0;
};

class JexGALRequest : public JexContactRequestbase {
 public:
  JexGALRequest() {}
  explicit JexGALRequest(const JexObject& other) : JexContactRequestbase(other) {}
  JEX_RECORD_OBJECT(SearchFields, JexContact, 0x102064)
  JEX_RECORD_OBJECT(SearchString, JexString, 0x102065)
  JEX_RECORD_FLAG(PersonalContactSearch, getPersonalContactSearch, 0x102069)
  JEX_RECORD_OBJECT(ResultFields, JexIntArrayMap, 0x102066)
  JEX_RECORD_INT(ResultCount, 0x102067)
  JEX_RECORD_INT(StartIndex, 0x102068)
};

class JexGALResponse : public JexIntArrayMap {
 public:
  JexGALResponse() {}
  explicit JexGALResponse(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(ResultList, JexObjectList, 0x1020C8)
  JEX_RECORD_INT(ResultCount, 0x1020C9)
  JEX_RECORD_INT(StartIndex, 0x1020CA)
  JEX_RECORD_OBJECT(Error, JexError, 0x1020CB)
};

class JexContactDetailsRequest : public JexContactRequestbase {
 public:
  JexContactDetailsRequest() {}
  explicit JexContactDetailsRequest(const JexObject& other) : JexContactRequestbase(other) {}
  JEX_RECORD_OBJECT(ObjectIds, JexObjectList, 0x10212D)
  JEX_RECORD_OBJECT(ResultFields, JexIntArrayMap, 0x10212E)
};

class JexContactDetailsResponse : public JexIntArrayMap {
 public:
  JexContactDetailsResponse() {}
  explicit JexContactDetailsResponse(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(ResultList, JexObjectList, 0x102191)
  JEX_RECORD_OBJECT(Error, JexError, 0x102192)
};

// A contact found in the directory, with the server's id of it.
class JexContactEx : public JexContact {
 public:
  JexContactEx() {}
  explicit JexContactEx(const JexObject& other) : JexContact(other) {}
  JEX_RECORD_OBJECT(ContactId, JexBlob, 0x1000)
};

#pragma once
// The records of the resource service's exchange with the server, typed
// views of int-maps with small plain keys: one resource (ids, locale,
// content types, time stamp, data), the question about resources and the
// answer.

#include <cstdint>

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

// The list under one key of a record: counted, read, appended to and cut.
class JexRecordList {
 public:
  JexRecordList(const JexIntArrayMap& record, int32_t key) : m_record(const_cast<JexIntArrayMap&>(record)), m_key(key) {}
  // 0 unless a list is stored.
  uint32_t count() const;
  // The element when it has the type, else the null object.
  JexObject at(long index, JexObjectType type) const;
  // Stores an empty list first when none is stored.
  JexResult add(const JexObject& value);
  // "Not found" without a list or an element at the index.
  JexResult removeAt(long index);

 private:
  JexObjectList list() const;
  JexIntArrayMap& m_record;
  int32_t m_key;
};

class JexResourceObject : public JexIntArrayMap {
 public:
  JexResourceObject() {}
  explicit JexResourceObject(const JexObject& other) : JexIntArrayMap(other) {}

  JexString getResourceUniqueId() const { return getString(0x65); }
  JexResult setResourceUniqueId(const JexString& id) { return store(0x65, id); }
  bool hasResourceUniqueId() const { return containsKey(0x65); }
  JexString getResourceBaseId() const { return getString(0x66); }
  JexResult setResourceBaseId(const JexString& id) { return store(0x66, id); }
  bool hasResourceBaseId() const { return containsKey(0x66); }
  JexString getProvisioningId() const { return getString(0x67); }
  JexResult setProvisioningId(const JexString& id) { return store(0x67, id); }
  bool hasProvisioningId() const { return containsKey(0x67); }
  JexString getLocaleId() const { return getString(0x68); }
  JexResult setLocaleId(const JexString& id) { return store(0x68, id); }
  bool hasLocaleId() const { return containsKey(0x68); }
  JexObjectList getContentTypeList() const { return getList(0x69); }
  JexResult setContentTypeList(const JexObjectList& list) { return store(0x69, list); }
  bool hasContentTypeList() const { return containsKey(0x69); }
  uint32_t getContentTypeCount() const { return JexRecordList(*this, 0x69).count(); }
  JexString getContentType(long index) const { return JexString(JexRecordList(*this, 0x69).at(index, JEX_TYPE_STRING)); }
  JexResult addContentType(const JexString& type) { return JexRecordList(*this, 0x69).add(type); }
  JexResult removeContentType(long index) { return JexRecordList(*this, 0x69).removeAt(index); }
  JexDateTime getTimestamp() const;
  JexResult setTimestamp(const JexDateTime& time) { return store(0x6A, time); }
  bool hasTimestamp() const { return containsKey(0x6A); }
  int32_t getDataSize() const { return getInt(0x6B, 0); }
  JexResult setDataSize(int32_t size);
  bool hasDataSize() const { return containsKey(0x6B); }
  JexBlob getData() const { return getBlob(0x6C); }
  JexResult setData(const JexBlob& data) { return store(0x6C, data); }
  bool hasData() const { return containsKey(0x6C); }

  // Whether an id can name a file of its own: not empty, no path
  // separator, no "..", no NUL. Ids come from the server.
  static bool isSafeFileName(const JexString& id);

 private:
  JexResult store(int32_t key, const JexObject& value) {
    put(key, value);
    return JEX_S_OK;
  }
};

// The resources of a question or an answer, under key 3.
class JexResourceList : public JexIntArrayMap {
 public:
  JexResourceList() {}
  explicit JexResourceList(const JexObject& other) : JexIntArrayMap(other) {}
  JexObjectList getResources() const { return getList(3); }
  JexResult setResources(const JexObjectList& list);
  bool hasResources() const { return containsKey(3); }
  uint32_t getResourceCount() const { return JexRecordList(*this, 3).count(); }
  JexResourceObject getResource(long index) const {
    return JexResourceObject(JexRecordList(*this, 3).at(index, JEX_TYPE_INT_MAP));
  }
  JexResult addResource(const JexResourceObject& resource) { return JexRecordList(*this, 3).add(resource); }
  JexResult removeResource(long index) { return JexRecordList(*this, 3).removeAt(index); }
};

class JexResourceInfoRequest : public JexResourceList {
 public:
  explicit JexResourceInfoRequest(long protocolVersion) { setProtocolVersion(static_cast<int32_t>(protocolVersion)); }
  explicit JexResourceInfoRequest(const JexObject& other) : JexResourceList(other) {}
  int32_t getProtocolVersion() const { return getInt(1, 0); }
  JexResult setProtocolVersion(int32_t version);
  bool hasProtocolVersion() const { return containsKey(1); }
  int32_t getMaximumResponseDataSize() const { return getInt(2, 0); }
  JexResult setMaximumResponseDataSize(int32_t size);
  bool hasMaximumResponseDataSize() const { return containsKey(2); }
};

class JexResourceInfoResponse : public JexResourceList {
 public:
  JexResourceInfoResponse() {}
  explicit JexResourceInfoResponse(const JexObject& other) : JexResourceList(other) {}
  JexError getErrorInformation() const { return getError(0); }
  JexResult setErrorInformation(const JexError& error);
  bool hasErrorInformation() const { return containsKey(0); }
};

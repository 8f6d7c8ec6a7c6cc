#pragma once
// The engine's plain HTTP requests as records: a transaction holds one
// request and, once answered, its response and result code; requests and
// responses are messages with a header list and a body. All are typed views
// of JexIntArrayMap (copies share the data; they serialise, compare and
// print like any record). Main thread only.

#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"

class JexHTTPMessageHeader : public JexIntArrayMap {
 public:
  JexHTTPMessageHeader(const JexString& name, const JexString& value);
  explicit JexHTTPMessageHeader(const JexObject& other) : JexIntArrayMap(other) {}

  JexString getName() const;
  void setName(const JexString& name);
  JexString getValue() const;
  void setValue(const JexString& value);
};

class JexHTTPMessage : public JexIntArrayMap {
 public:
  explicit JexHTTPMessage(const JexInteger& parentTransactionId);
  explicit JexHTTPMessage(const JexObject& other) : JexIntArrayMap(other) {}

  JexInteger getParentTransactionId() const;
  void setParentTransactionId(const JexInteger& id);
  JexString getMessageBody() const;
  void setMessageBody(const JexString& body);
  JexString getMessageBodyFileName() const;
  void setMessageBodyFileName(const JexString& name);
  JexObjectList getHeaderList() const;
  void setHeaderList(const JexObjectList& list);
  int32_t getHeaderCount() const;
  // Without a header list: a new header with empty name and value; past
  // the end: the null header.
  JexHTTPMessageHeader getHeaderAtIndex(int32_t index) const;
  // The first header of that name, ignoring case; the null header if none.
  JexHTTPMessageHeader getHeader(const JexString& name) const;
  // Replaces (moving it to the end) or appends; true when one was replaced.
  bool addHTTPHeader(const JexString& name, const JexString& value);
};

class JexHTTPRequest : public JexHTTPMessage {
 public:
  JexHTTPRequest(const JexString& targetUrl, const JexInteger& parentTransactionId);
  explicit JexHTTPRequest(const JexObject& other) : JexHTTPMessage(other) {}

  JexString getMethod() const;
  void setMethod(const JexString& method);
  JexString getTargetUrl() const;
  void setTargetUrl(const JexString& url);
};

class JexHTTPResponse : public JexHTTPMessage {
 public:
  explicit JexHTTPResponse(const JexInteger& parentTransactionId);
  explicit JexHTTPResponse(const JexObject& other) : JexHTTPMessage(other) {}

  // 200 when none is stored.
  int32_t getResponseStatusCode() const;
  void setResponseStatusCode(int32_t code);
};

class JexHTTPTransaction : public JexIntArrayMap {
 public:
  // Result code 0 and a request for the URL whose parent id is this id.
  JexHTTPTransaction(int32_t id, const JexString& url, unsigned long parentTaskId);
  explicit JexHTTPTransaction(const JexObject& other) : JexIntArrayMap(other) {}

  JexHTTPRequest getRequest() const;
  void setRequest(const JexHTTPRequest& request);
  // The null response before an answer.
  JexHTTPResponse getResponse() const;
  void setResponse(const JexHTTPResponse& response);
  unsigned long getParentTaskId() const;
  void setParentTaskId(unsigned long id);
  int32_t getTransactionId() const;
  void setTransactionId(int32_t id);
  JexResult getResultCode() const;
  void setResultCode(JexResult result);
};

// HTTP transaction records.

#include "JexHTTPTransaction.h"

namespace {
constexpr int32_t kHeaderName = 0x100001;
constexpr int32_t kHeaderValue = 0x100002;
constexpr int32_t kParentTransactionId = 0x100003;
constexpr int32_t kMessageBody = 0x100004;
constexpr int32_t kHeaderList = 0x100005;
constexpr int32_t kTargetUrl = 0x100006;
constexpr int32_t kStatusCode = 0x100007;
constexpr int32_t kParentTaskId = 0x100008;
constexpr int32_t kResultCode = 0x100009;
constexpr int32_t kTransactionId = 0x10000A;
constexpr int32_t kRequest = 0x10000B;
constexpr int32_t kResponse = 0x10000C;
constexpr int32_t kBodyFileName = 0x10000D;
constexpr int32_t kMethod = 0x10000E;

JexString nullString() { return JexString(JexObject()); }
}  // namespace

JexHTTPMessageHeader::JexHTTPMessageHeader(const JexString& name, const JexString& value) : JexIntArrayMap(2) {
  setName(name);
  setValue(value);
}

JexString JexHTTPMessageHeader::getName() const { return getString(kHeaderName, nullString()); }
void JexHTTPMessageHeader::setName(const JexString& name) { put(kHeaderName, name); }
JexString JexHTTPMessageHeader::getValue() const { return getString(kHeaderValue, nullString()); }
void JexHTTPMessageHeader::setValue(const JexString& value) { put(kHeaderValue, value); }

JexHTTPMessage::JexHTTPMessage(const JexInteger& parentTransactionId) : JexIntArrayMap(3) {
  setParentTransactionId(parentTransactionId);
}

JexInteger JexHTTPMessage::getParentTransactionId() const { return JexInteger(get(kParentTransactionId)); }
void JexHTTPMessage::setParentTransactionId(const JexInteger& id) { put(kParentTransactionId, id); }
JexString JexHTTPMessage::getMessageBody() const { return getString(kMessageBody, nullString()); }
void JexHTTPMessage::setMessageBody(const JexString& body) { put(kMessageBody, body); }
JexString JexHTTPMessage::getMessageBodyFileName() const { return getString(kBodyFileName, nullString()); }
void JexHTTPMessage::setMessageBodyFileName(const JexString& name) { put(kBodyFileName, name); }
JexObjectList JexHTTPMessage::getHeaderList() const { return getList(kHeaderList); }
void JexHTTPMessage::setHeaderList(const JexObjectList& list) { put(kHeaderList, list); }

int32_t JexHTTPMessage::getHeaderCount() const {
  JexObjectList list = getHeaderList();
  return list.isNull() ? 0 : static_cast<int32_t>(list.getSize());
}

JexHTTPMessageHeader JexHTTPMessage::getHeaderAtIndex(int32_t index) const {
  JexObjectList list = getHeaderList();
  if (list.isNull()) return JexHTTPMessageHeader(JexString(), JexString());
  if (index < 0 || static_cast<uint32_t>(index) >= list.getSize()) return JexHTTPMessageHeader(JexObject());
  return JexHTTPMessageHeader(list.getAt(static_cast<uint32_t>(index)));
}

JexHTTPMessageHeader JexHTTPMessage::getHeader(const JexString& name) const {
  JexObjectList list = getHeaderList();
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexHTTPMessageHeader header(list.getAt(i));
    if (header.getName().equalsIgnoreCase(name)) return header;
  }
  return JexHTTPMessageHeader(JexObject());
}

bool JexHTTPMessage::addHTTPHeader(const JexString& name, const JexString& value) {
  JexObjectList list = getHeaderList();
  if (list.isNull()) list = JexObjectList();
  bool replaced = false;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    if (JexHTTPMessageHeader(list.getAt(i)).getName().equalsIgnoreCase(name)) {
      list.removeAt(i);
      replaced = true;
      break;
    }
  }
  list.add(JexHTTPMessageHeader(name, value));
  setHeaderList(list);
  return replaced;
}

JexHTTPRequest::JexHTTPRequest(const JexString& targetUrl, const JexInteger& parentTransactionId)
    : JexHTTPMessage(parentTransactionId) {
  setTargetUrl(targetUrl);
}

JexString JexHTTPRequest::getMethod() const { return getString(kMethod, nullString()); }
void JexHTTPRequest::setMethod(const JexString& method) { put(kMethod, method); }
JexString JexHTTPRequest::getTargetUrl() const { return getString(kTargetUrl, nullString()); }
void JexHTTPRequest::setTargetUrl(const JexString& url) { put(kTargetUrl, url); }

JexHTTPResponse::JexHTTPResponse(const JexInteger& parentTransactionId) : JexHTTPMessage(parentTransactionId) {}

int32_t JexHTTPResponse::getResponseStatusCode() const { return getInt(kStatusCode, 200); }
void JexHTTPResponse::setResponseStatusCode(int32_t code) { putInt(kStatusCode, code); }

JexHTTPTransaction::JexHTTPTransaction(int32_t id, const JexString& url, unsigned long parentTaskId)
    : JexIntArrayMap(5) {
  setTransactionId(id);
  setParentTaskId(parentTaskId);
  setResultCode(JEX_S_OK);
  setRequest(JexHTTPRequest(url, JexInteger(id)));
}

JexHTTPRequest JexHTTPTransaction::getRequest() const { return JexHTTPRequest(get(kRequest)); }
void JexHTTPTransaction::setRequest(const JexHTTPRequest& request) { put(kRequest, request); }
JexHTTPResponse JexHTTPTransaction::getResponse() const { return JexHTTPResponse(get(kResponse)); }
void JexHTTPTransaction::setResponse(const JexHTTPResponse& response) { put(kResponse, response); }
unsigned long JexHTTPTransaction::getParentTaskId() const {
  return static_cast<uint32_t>(getInt(kParentTaskId, 0));
}
void JexHTTPTransaction::setParentTaskId(unsigned long id) { putInt(kParentTaskId, static_cast<int32_t>(id)); }
int32_t JexHTTPTransaction::getTransactionId() const { return getInt(kTransactionId, 0); }
void JexHTTPTransaction::setTransactionId(int32_t id) { putInt(kTransactionId, id); }
JexResult JexHTTPTransaction::getResultCode() const {
  return static_cast<JexResult>(static_cast<uint64_t>(getLong(kResultCode, 0)) & 0xFFFFFFFFu);
}
void JexHTTPTransaction::setResultCode(JexResult result) { putLong(kResultCode, static_cast<int64_t>(result)); }

// The XML RPC server and its connections: documents split at each zero
// byte, checked, routed to the handler of their account and content, and
// answered at once when they cannot be routed; pending requests kept until
// their final answer, through the task map while they are "Queued".

#include "JexXMLAsyncDeviceServer.h"

#include <memory>

#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTask.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexStringEncoding.h"
#include "JexXMLElement.h"
#include "JexXMLParser.h"

namespace {
// A request for which no handler is registered.
constexpr JexResult kNoHandler = 0xC0010016u;
// How long a failed start waits before the start task runs again.
constexpr uint32_t kRestartDelayMs = 3000;
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

JexLogger* xmlLog() { return JexLogger::getLogger("qxapi.xmlipc"); }

unsigned handleOf(const void* object) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)); }

std::unique_ptr<JexStringEncoding> utf8() {
  return std::unique_ptr<JexStringEncoding>(JexStringEncoding::getStringEncoding(JexStringEncoding::UTF8));
}

// The element as text for the trace log.
JexString textOf(const JexXMLElement& element) {
  JexResult r = JEX_S_OK;
  return element.toJexString(&r, 0, 0, false);
}

bool named(const JexXMLElement& element, const char16_t* name, bool ignoreCase) {
  return ignoreCase ? element.getName().equalsIgnoreCase(JexString(name)) : element.getName().equals(JexString(name));
}

// An id attribute read whole: a decimal number with an optional sign (a
// value past kIdCeiling counts as kIdCeiling, out of every id's range);
// 0 when it is missing. False when it is there and is not such a number
// ("1x", ""), which names no id at all. An id is read whole, not as the
// 32 bits of its low end: "4294967297" is not 1.
constexpr int64_t kIdCeiling = int64_t(1) << 40;
bool idOf(const JexXMLElement& element, const char16_t* name, int64_t* id) {
  *id = 0;
  if (!element.hasAttribute(name)) return true;
  const JexString text = element.getAttributeString(name);
  const char16_t* c = text.c_str();
  const bool negative = *c == u'-';
  if (*c == u'-' || *c == u'+') ++c;
  if (*c == 0) return false;
  for (; *c; ++c) {
    if (*c < u'0' || *c > u'9') return false;
    if (*id < kIdCeiling) *id = *id * 10 + (*c - u'0');
  }
  if (*id > kIdCeiling) *id = kIdCeiling;
  if (negative) *id = -*id;
  return true;
}

// The "rc" of a result answered at once.
int32_t answerCode(JexResult result) {
  if (result == JEX_E_INVALID_DATA) return 5001;
  if (result == JEX_E_INVALID_PARAMETER || result == kNoHandler) return 5003;
  return 5002;
}

// Two sends' results combined: the later one when both succeeded or both
// failed, "Partial success" when one did and one did not.
JexResult combined(JexResult first, JexResult later) {
  return JexSucceeded(first) == JexSucceeded(later) ? later : JEX_S_PARTIAL_SUCCESS;
}
}  // namespace

// ---- the connection ----

JexResult JexXMLServerAsyncDeviceConnection::OnCommandReceived(JexInputStream& document) {
  JexLogger* log = xmlLog();
  if (log)
    log->debug("JexXMLServerAsyncDeviceConnection::OnCommandReceived - connection object %08x, stream len=%d",
               handleOf(this), static_cast<int>(document.getAvailableBytes()));
  const std::unique_ptr<JexStringEncoding> encoding = utf8();
  JexXMLParser parser(&document, encoding.get(), false, false, false);
  const JexXMLElement* root = parser.failed() ? nullptr : parser.getRootElement();
  JexResult result = JEX_E_INVALID_DATA;
  if (!root) {
    if (log) log->error("JexXMLServerAsyncDeviceConnection::OnCommandReceived: NULL XML root element");
  } else {
    result = isXMLValidRequest(*root);
    if (result == JEX_S_OK) result = m_server->dataReceived(this, *root);
  }
  // 0: the handler answers. Anything else is answered now; the connection
  // stays.
  if (result != JEX_S_OK) answerAtOnce(root, result);
  return JEX_S_OK;
}

JexResult JexXMLServerAsyncDeviceConnection::OnDocumentTooLong() {
  if (JexLogger* log = xmlLog())
    log->warning("connection object %08x: a document longer than %u bytes or than the server holds, skipped", handleOf(this),
                 kMaxDocumentBytes);
  answerAtOnce(nullptr, JEX_E_INVALID_DATA);
  return JEX_S_OK;
}

JexResult JexXMLServerAsyncDeviceConnection::isXMLValidRequest(const JexXMLElement& root) const {
  JexLogger* log = xmlLog();
  if (!named(root, u"req", true) && !named(root, u"evt", true)) {
    if (log) log->error("JexXMLServerAsyncDeviceConnection::isXMLValidRequest: Request XML element tag not \"req\" nor \"evt\"");
    return JEX_E_INVALID_DATA;
  }
  if (!root.hasAttribute(u"cid") || !root.hasAttribute(u"cmd")) {
    if (log) log->error("JexXMLServerAsyncDeviceConnection::isXMLValidRequest: Content ID or command not found in request XML");
    return JEX_E_INVALID_DATA;
  }
  int64_t content = 0, command = 0;
  const bool numbers = idOf(root, u"cid", &content) && idOf(root, u"cmd", &command);
  if (!numbers || content < 0 || command < 0 || command > UINT32_MAX) {
    if (log)
      log->error("JexXMLServerAsyncDeviceConnection::isXMLValidRequest: Invalid content ID or command: %ws/%ws",
                 root.getAttributeString(u"cid").c_str(), root.getAttributeString(u"cmd").c_str());
    return JEX_E_INVALID_DATA;
  }
  return JEX_S_OK;
}

void JexXMLServerAsyncDeviceConnection::answerAtOnce(const JexXMLElement* root, JexResult result) {
  JexXMLElement answer(JexString(u"resp"));
  // The request's ids as read (0 for one missing or not a number).
  for (const char16_t* name : {u"cid", u"cmd"}) {
    int64_t id = 0;
    if (!root || !idOf(*root, name, &id)) id = 0;
    answer.addAttributeLong(JexString(name), id, true);
  }
  answer.addAttributeInt(JexString(u"rc"), answerCode(result), true);
  answer.addAttribute(JexString(u"ver"), JexString(u"1.0"), false, true);
  if (root && root->hasAttribute(u"tkn")) answer.addAttribute(JexString(u"tkn"), root->getAttributeString(u"tkn"), true, true);
  sendData(answer);
}

JexResult JexXMLServerAsyncDeviceConnection::sendData(JexXMLElement& element, bool event) {
  if (!m_socket || !m_socket->isConnected()) return JEX_S_OK;
  JexLock lock(m_context ? m_context->getGlobalLockPtr() : nullptr);
  if (event && hasTooMuchUnsolicitedOutput()) {
    // A client this far behind, taking nothing, would never catch up: what
    // it left unread goes with its connection. Answers it asked for (one it is reading
    // among them) are bounded by the requests read and count for nothing.
    if (JexLogger* log = xmlLog())
      log->warning("closing xml rpc connection object %08x: %llu bytes of events wait for it unread (%u bytes in all)",
                   handleOf(this), static_cast<unsigned long long>(m_stream.getQueuedUnsolicitedBytes()),
                   m_stream.getQueuedOutputBytes());
    closeConnection();
    return JEX_E_NO_CONNECTION;
  }
  if (JexLogger* log = xmlLog())
    if (log->isTraceEnabled())
      log->trace("sending xml on connection object %08x:\r\n%ws", handleOf(this), textOf(element).c_str());
  const std::unique_ptr<JexStringEncoding> encoding = utf8();
  m_stream.setUnsolicited(event);
  JexResult r = m_stream.write(reinterpret_cast<const uint8_t*>(kDeclaration), sizeof kDeclaration - 1);
  if (JexSucceeded(r)) r = element.writeDataToStream(&m_stream, encoding.get(), 0, 0, false);
  if (JexSucceeded(r)) r = m_stream.writeByte(static_cast<uint8_t>(0));
  if (JexSucceeded(r)) r = m_stream.flush();
  m_stream.setUnsolicited(false);
  return r;
}

void JexXMLServerAsyncDeviceConnection::OnConnect(JexResult result) {
  if (result != JEX_S_OK || !m_context) return;
  if (JexClientObserver* observer = m_context->getObserver())
    observer->handleClientNotification(JEX_NOTIFICATION_IPC_CLIENT_ACCEPTED, JexObject());
}

void JexXMLServerAsyncDeviceConnection::OnDisconnect() {
  if (!m_context) return;
  if (JexClientObserver* observer = m_context->getObserver())
    observer->handleClientNotification(JEX_NOTIFICATION_IPC_CLIENT_CLOSED, JexObject());
}

// ---- the server ----

JexXMLAsyncDeviceServer::JexXMLAsyncDeviceServer(JexClientContext* context, uint16_t port)
    : JexAsyncDeviceServer(port, context, JexString()) {}

JexXMLAsyncDeviceServer::~JexXMLAsyncDeviceServer() {
  for (JexXMLPendingRequestState* state : m_pending) delete state;
  m_pending.clear();
  m_tasks.clear();
}

JexResult JexXMLAsyncDeviceServer::start(uint32_t) { return JexAsyncDeviceServer::start(kLoopback); }

bool JexXMLAsyncDeviceServer::admitPeer(JexAsyncSocket* socket) {
  JexSockAddrIN peer;
  if (JexFailed(socket->getSocketPeerAddress(peer))) return false;
  if ((peer.getIPAddr() >> 24) == 127) return true;
  if (JexLogger* log = xmlLog()) log->warning("refusing xml rpc client from %ws", peer.ntoa().c_str());
  return false;
}

JexAsyncDeviceConnection* JexXMLAsyncDeviceServer::CreateConnectionContext(JexAsyncSocket* socket) {
  return new JexXMLServerAsyncDeviceConnection(socket, this, m_context);
}

void JexXMLAsyncDeviceServer::handleSocketError(JexResult) {
  if (!m_context || m_context->getLiveTaskByType(JEX_TASK_START_ASYNC_SERVER)) return;
  m_context->addLocalAsyncTask(JEX_TASK_START_ASYNC_SERVER, JexObject(), kRestartDelayMs, false);
}

void JexXMLAsyncDeviceServer::cleanupDeadConnections() {
  std::vector<JexAsyncDeviceConnection*> dead;
  size_t kept = 0;
  for (JexAsyncDeviceConnection* connection : m_connections) {
    bool waiting = false;
    for (const JexXMLPendingRequestState* state : m_pending) waiting = waiting || state->getConnection() == connection;
    if (connection->isConnected() || waiting) m_connections[kept++] = connection;
    else dead.push_back(connection);
  }
  m_connections.resize(kept);
  for (JexAsyncDeviceConnection* connection : dead) delete connection;
}

JexResult JexXMLAsyncDeviceServer::dataReceived(JexXMLServerAsyncDeviceConnection* connection, const JexXMLElement& element) {
  JexLogger* log = xmlLog();
  if (log) {
    log->debug("JexXMLServerAsyncDeviceConnection::dataReceived - connection object %08x", handleOf(connection));
    if (log->isTraceEnabled()) log->trace("received xml request:\r\n%ws", textOf(element).c_str());
  }
  const bool request = named(element, u"req", false);
  if (!request && !named(element, u"evt", false)) {
    if (log) log->warning("Received unknown XML element '%ws', ignoring", element.getName().c_str());
    return JEX_E_INVALID_DATA;
  }
  int64_t accountNumber = 0, contentNumber = 0, commandNumber = 0;
  if (!idOf(element, u"iid", &accountNumber) || !idOf(element, u"cid", &contentNumber) ||
      !idOf(element, u"cmd", &commandNumber) || commandNumber < 0 || commandNumber > UINT32_MAX) {
    if (log) log->warning("Received an account id, content id or command id that is not a number, ignoring");
    return JEX_E_INVALID_DATA;
  }
  const uint32_t command = static_cast<uint32_t>(commandNumber);
  // An account or content id out of range names no handler (cut to its
  // low bits it would name another's).
  const bool inRange = accountNumber >= 0 && accountNumber <= UINT8_MAX && contentNumber >= 0 &&
                       contentNumber <= UINT16_MAX;
  const uint8_t account = static_cast<uint8_t>(accountNumber);
  const uint16_t content = static_cast<uint16_t>(contentNumber);
  auto found = inRange ? m_handlers.find(routeOf(account, content)) : m_handlers.end();
  if (found == m_handlers.end() || !found->second) {
    if (log)
      log->warning("Received request for account id %lld, content id %lld and command id %u but no handler was registered",
                   static_cast<long long>(accountNumber), static_cast<long long>(contentNumber), command);
    return kNoHandler;
  }
  JexResult result;
  if (request) {
    const bool tokened = element.hasAttribute(u"tkn");
    const JexString token = tokened ? element.getAttributeString(u"tkn") : JexString();
    auto* state = new JexXMLPendingRequestState(connection, tokened ? &token : nullptr, command);
    m_pending.insert(state);
    result = found->second->requestReceived(account, content, command, state, element);
    // A request the handler did not take is answered at once by the
    // connection: it is pending no more (nothing else would ever free it).
    if (result != JEX_S_OK && m_pending.count(state)) forget(state);
  } else {
    result = found->second->eventReceived(account, content, command, element);
  }
  if (log) log->debug("JexXMLAsyncDeviceServer::dataReceived - returning %d", static_cast<int>(result));
  return result;
}

JexResult JexXMLAsyncDeviceServer::sendResponse(uint8_t account, uint16_t content, uint32_t command, JexResult result,
                                                uint32_t taskId, JexXMLPendingRequestState* state, JexXMLElement& element) {
  if (!state && taskId > 99) state = getPendingXMLRequestState(taskId);
  else if (state && result == JEX_S_QUEUED && taskId > 99) m_tasks[taskId] = state;
  if (!state || !m_pending.count(state)) return JEX_E_INVALID_PARAMETER;
  element.setName(JexString(u"resp"));
  if (account) element.addAttributeInt(JexString(u"iid"), account, true);
  if (content) element.addAttributeInt(JexString(u"cid"), content, true);
  element.addAttributeUint(JexString(u"cmd"), command, true);
  element.addAttributeUint(JexString(u"rc"), result, true);
  if (taskId > 99) element.addAttributeUint(JexString(u"tid"), taskId, true);
  if (state->hasToken()) element.addAttribute(JexString(u"tkn"), state->getToken(), true, true);
  const JexResult sent = state->getConnection()->sendData(element);
  if (result != JEX_S_QUEUED) forget(state);
  if (JexLogger* log = xmlLog()) log->debug("JexXMLAsyncDeviceServer::sendResponse - returning %d", static_cast<int>(sent));
  return sent;
}

void JexXMLAsyncDeviceServer::forget(JexXMLPendingRequestState* state) {
  for (auto it = m_tasks.begin(); it != m_tasks.end();) it = it->second == state ? m_tasks.erase(it) : std::next(it);
  m_pending.erase(state);
  delete state;
}

JexResult JexXMLAsyncDeviceServer::sendEvent(uint8_t account, uint16_t content, uint32_t eventId, JexXMLElement& element) {
  JexLogger* log = xmlLog();
  if (log) log->debug("JexXMLAsyncDeviceServer::sendEvent() - enter");
  element.setName(JexString(u"evt"));
  element.addAttributeInt(JexString(u"iid"), account, true);
  element.addAttributeInt(JexString(u"cid"), content, true);
  element.addAttributeUint(JexString(u"eid"), eventId, true);
  element.addAttributeUint(JexString(u"tkn"), ++m_eventCounter, true);
  if (log && log->isTraceEnabled()) log->trace("broadcasting xml event:\r\n%ws", textOf(element).c_str());
  JexResult result = JEX_S_NOTHING_TO_DO;
  int sent = 0;
  for (JexAsyncDeviceConnection* connection : m_connections) {
    if (!connection->isConnected()) continue;
    const JexResult r = static_cast<JexXMLServerAsyncDeviceConnection*>(connection)->sendData(element, true);
    result = sent++ == 0 ? r : combined(result, r);
  }
  if (log) log->debug("JexXMLAsyncDeviceServer::sendEvent() - sent event to %d connection", sent);
  return result;
}

void JexXMLAsyncDeviceServer::registerRPCHandler(uint8_t account, uint16_t content, JexXMLRPCHandler* handler) {
  m_handlers[routeOf(account, content)] = handler;
}

void JexXMLAsyncDeviceServer::unregisterRPCHandler(uint8_t account, uint16_t content) {
  m_handlers.erase(routeOf(account, content));
}

JexXMLPendingRequestState* JexXMLAsyncDeviceServer::getPendingXMLRequestState(uint32_t taskId) const {
  auto found = m_tasks.find(taskId);
  return found == m_tasks.end() ? nullptr : found->second;
}

int JexXMLAsyncDeviceServer::updatePendingXMLRequestTaskId(uint32_t oldTaskId, uint32_t newTaskId) {
  auto found = m_tasks.find(oldTaskId);
  if (found == m_tasks.end()) return 0;
  JexXMLPendingRequestState* state = found->second;
  m_tasks.erase(found);
  m_tasks[newTaskId] = state;
  return 1;
}

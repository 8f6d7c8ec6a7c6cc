#include "JexDeviceIPCConnection.h"

#include <memory>
#include <string>

#include "JexArrayMap.h"
#include "JexAsyncDeviceServer.h"
#include "JexClientContext.h"
#include "JexDeviceSettingsAPI.h"
#include "JexKeyNames.h"
#include "JexNumbers.h"
#include "JexStringEncoding.h"
#include "JexXMLSerializer.h"

namespace {
// Keys whose String values are secrets, wherever they stand in a packet:
// the provisioning password (with and without its key group), the SMTP
// password and the IM password.
constexpr int32_t kSecretKeys[] = {0x10080F, 15, 0x101008, 0x107425};
const char16_t kMask[] = u"*****";

std::map<uint32_t, JexDeviceIPCConnection*>& registry() {
  static std::map<uint32_t, JexDeviceIPCConnection*> connections;
  return connections;
}
uint32_t g_lastHandle = 0;

JexLogger* coreLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("ipc.core", slot);
}

bool isSecretKey(int32_t key) {
  for (int32_t secret : kSecretKeys)
    if (key == secret) return true;
  return false;
}

// Masks secrets in a deep copy, in place; true when anything changed.
bool maskSecrets(JexObject& value, uint32_t depth) {
  if (value.isNull() || depth > JEX_MAX_NESTING_DEPTH) return false;
  bool changed = false;
  switch (value.getType()) {
    case JEX_TYPE_INT_MAP: {
      JexIntArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexObject entry = map.getAt(i);
        if (isSecretKey(map.getKeyAt(i)) && entry.getType() == JEX_TYPE_STRING) {
          map.putAt(i, JexString(kMask));
          changed = true;
        } else if (maskSecrets(entry, depth + 1)) {
          changed = true;
        }
      }
      break;
    }
    case JEX_TYPE_LIST: {
      JexObjectList list(value);
      for (uint32_t i = 0; i < list.getSize(); ++i) {
        JexObject element = list.getAt(i);
        changed = maskSecrets(element, depth + 1) || changed;
      }
      break;
    }
    case JEX_TYPE_MAP: {
      JexArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexObject entry = map.getAt(i);
        changed = maskSecrets(entry, depth + 1) || changed;
      }
      break;
    }
    default:
      break;
  }
  return changed;
}

// The value of a secret setting in the arguments of a settings write:
// (account, service, property, value), or (account, service, values).
bool maskSecretSettings(JexObjectList& args, bool several) {
  if (args.getSize() < 3 || args.getAt(1).getType() != JEX_TYPE_SHORT) return false;
  const uint16_t service = static_cast<uint16_t>(JexShort(args.getAt(1)).getValue());
  if (!several) {
    if (args.getSize() < 4 || args.getAt(2).getType() != JEX_TYPE_INT || args.getAt(3).isNull()) return false;
    if (!JexIsSecretSetting(service, static_cast<uint32_t>(JexInteger(args.getAt(2)).getValue()))) return false;
    args.setAt(3, JexString(kMask));
    return true;
  }
  if (args.getAt(2).getType() != JEX_TYPE_INT_MAP) return false;
  JexIntArrayMap values(args.getAt(2));
  bool changed = false;
  for (int32_t i = 0; i < values.getSize(); ++i) {
    if (!JexIsSecretSetting(service, static_cast<uint32_t>(values.getKeyAt(i))) || values.getAt(i).isNull()) continue;
    values.putAt(i, JexString(kMask));
    changed = true;
  }
  return changed;
}

class KeyNames : public JexKeyNameLookupInterface {
 public:
  const char16_t* getKeyName(uint32_t key) override { return JexGetKeyName(key); }
  uint32_t getKeyValue(const char16_t*) override { return 0; }
};
}  // namespace

JexDeviceIPCConnection::JexDeviceIPCConnection(JexAsyncSocket* socket, JexDeviceIPCDispatcher* dispatcher,
                                               JexDeviceIPCPacketSerializer* serializer, JexClientContext* context, bool trusted)
    : JexAsyncDeviceConnection(socket), m_dispatcher(dispatcher), m_serializer(serializer), m_context(context),
      m_filters(context), m_handle(++g_lastHandle == 0 ? ++g_lastHandle : g_lastHandle), m_trusted(trusted) {
  if (m_serializer) m_serializer->addRef();
  registry()[m_handle] = this;
}

JexDeviceIPCConnection::~JexDeviceIPCConnection() {
  registry().erase(m_handle);
  if (m_dispatcher) m_dispatcher->forgetHandler(this);
  if (m_serializer) m_serializer->release();
}

JexDeviceIPCConnection* JexDeviceIPCConnection::fromHandle(uint32_t handle) {
  auto it = registry().find(handle);
  return it == registry().end() ? nullptr : it->second;
}

JexResult JexDeviceIPCConnection::OnDataReceived() {
  JexLogger* log = coreLog();
  if (log && log->isTraceEnabled()) log->trace("JexDeviceIPCConnection::OnDataReceived");
  JexResult result = JEX_S_OK;
  while (!m_closing && m_serializer && m_stream.getAvailableBytes() > 0 && result == JEX_S_OK && !isBackedUp()) {
    // Null until the serializer hands over a whole packet's record (an
    // empty record made for every read would only be dropped).
    JexDeviceIPCPacket packet{JexObject()};
    result = m_serializer->readPacketFromStream(m_stream, packet);
    if (result == JEX_S_OK) processReceivedPacket(packet);
  }
  if (JexFailed(result) && !m_closing) {
    // A broken frame leaves no way to find the next packet: the
    // connection closes, its neighbours carry on.
    if (log) log->warning("closing ipc connection %u after a framing error 0x%x", m_handle, static_cast<unsigned>(result));
    m_closing = true;
    closeConnection();
  }
  if (log && log->isFineTraceEnabled()) log->fineTrace("JexDeviceIPCConnection::OnDataReceived [exit]");
  return m_closing ? JEX_E_SOCKET_NOT_CONNECTED : result;
}

JexResult JexDeviceIPCConnection::processReceivedPacket(JexDeviceIPCPacket& packet) {
  JexLogger* log = coreLog();
  if (log && log->isTraceEnabled()) log->trace("JexDeviceIPCConnection::processReceivedPacket");
  // The handle is always the engine's own: a client's value is replaced.
  if (packet.getPacketType() == JEX_IPC_PACKET_REQUEST) packet.putInt(JEX_IPC_KEY_CONNECTION, static_cast<int32_t>(m_handle));
  else packet.remove(JEX_IPC_KEY_CONNECTION);
  logPacket(JEX_LOG_TRACE, "ipc.core", packet);
  JexDeviceIPCConnectionObserver::onPacketReceived(this, packet);
  if (!m_dispatcher) return JEX_E_INVALID_STATE;
  return m_dispatcher->queuePacketForDispatch(packet, this);
}

void JexDeviceIPCConnection::onIPCPacketDispatchComplete(JexDeviceIPCPacket& request, const JexError& error, const JexObject& data) {
  if (request.getPacketType() != JEX_IPC_PACKET_REQUEST) return;
  JexDeviceIPCPacket response;
  response.put(JEX_IPC_KEY_CMD, request.getCommandName());
  response.putInt(JEX_IPC_KEY_TYPE, JEX_IPC_PACKET_RESPONSE);
  for (int32_t key : {JEX_IPC_KEY_ID, JEX_IPC_KEY_TOKEN, JEX_IPC_KEY_ECHO})
    if (request.containsKey(key)) response.putInt(key, request.getInt(key, 0));
  if (!error.isNull() && error.getCode() == 0 && error.getResult() == JEX_S_QUEUED) {
    const JexError nested = error.getNestedError();
    if (!nested.isNull()) {
      m_pending[static_cast<uint32_t>(nested.getCode())] = response;
      return;
    }
  }
  response.setPacketResult(error);
  response.setPacketData(data);
  const JexResult result = sendPacket(response);
  if (JexFailed(result))
    if (JexLogger* log = coreLog()) log->debug("failed to send response pakcet. Err=%d", static_cast<int>(result));
}

JexResult JexDeviceIPCConnection::updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data) {
  auto it = m_pending.find(taskId);
  if (it == m_pending.end()) return JEX_E_NOT_FOUND;
  JexDeviceIPCPacket response = it->second;
  m_pending.erase(it);
  const JexError outcome = error.isNull() ? JexError::ok() : error;
  if (outcome.getCode() == 0 && outcome.getResult() == JEX_S_QUEUED) {
    // The task was replaced by another: the answer waits for that one.
    const JexError nested = outcome.getNestedError();
    if (!nested.isNull()) m_pending[static_cast<uint32_t>(nested.getCode())] = response;
    return JEX_S_OK;
  }
  response.setPacketResult(outcome);
  response.setPacketData(data);
  return sendPacket(response);
}

JexResult JexDeviceIPCConnection::sendPacket(JexDeviceIPCPacket& packet) {
  const bool event = packet.getPacketType() != JEX_IPC_PACKET_RESPONSE;
  if (isConnected() && event && hasTooMuchUnsolicitedOutput()) {
    // Answers are bounded by the requests read, and one being read counts
    // for nothing here; events are not: a peer that left this many unread
    // while it took nothing would never catch up.
    if (JexLogger* log = coreLog())
      log->warning("closing ipc connection %u: %llu bytes of events wait for it unread (%u bytes in all)", m_handle,
                   static_cast<unsigned long long>(m_stream.getQueuedUnsolicitedBytes()), m_stream.getQueuedOutputBytes());
    m_closing = true;
    closeConnection();
  }
  JexResult result = JEX_E_SOCKET_NOT_CONNECTED;
  if (m_serializer && isConnected()) {
    m_stream.setUnsolicited(event);
    result = m_serializer->writePacketToStream(packet, m_stream);
    m_stream.setUnsolicited(false);
  }
  if (packet.getPacketType() == JEX_IPC_PACKET_RESPONSE) logPacket(JEX_LOG_TRACE, "ipc.core", packet);
  JexDeviceIPCConnectionObserver::onPacketSent(this, packet);
  return result;
}

void JexDeviceIPCConnection::OnConnect(JexResult result) {
  if (result == JEX_S_OK) JexDeviceIPCConnectionObserver::onConnect(this);
}

void JexDeviceIPCConnection::OnDisconnect() {
  m_closing = true;
  // Answers parked for tasks have nobody to go to.
  m_pending.clear();
  if (m_context)
    if (JexClientObserver* observer = m_context->getObserver())
      observer->handleClientNotification(JEX_NOTIFICATION_IPC_CLIENT_CLOSED, JexObject());
  JexDeviceIPCConnectionObserver::onDisconnect(this);
}

JexDeviceIPCPacket JexDeviceIPCConnection::createLogSafePacket(const JexDeviceIPCPacket& packet) {
  JexObject copy = JexIntArrayMap(packet).deepClone();
  bool changed = maskSecrets(copy, 0);
  JexDeviceIPCPacket safe(copy);
  if (packet.getPacketType() == JEX_IPC_PACKET_REQUEST) {
    const std::u16string command(packet.getCommandName().c_str());
    JexObjectList args(safe.get(JEX_IPC_KEY_DATA));
    if (command == u"Provision.UpdatePassword" && args.getType() == JEX_TYPE_LIST && args.getSize() > 1 &&
        args.getAt(1).getType() == JEX_TYPE_STRING) {
      args.setAt(1, JexString(kMask));
      changed = true;
    }
    if ((command == u"Settings.SetValue" || command == u"Settings.SetValues") && args.getType() == JEX_TYPE_LIST)
      changed = maskSecretSettings(args, command == u"Settings.SetValues") || changed;
  }
  return changed ? safe : packet;
}

void JexDeviceIPCConnection::logPacket(JexLogLevel level, const char* category, const JexDeviceIPCPacket& packet) {
  JexLogger* root = JexLogger::getRootLogger();
  if (!root || !root->isLevelEnabled(level)) return;
  JexLogger* log = JexLogger::getLogger(category);
  if (!log || !log->isLevelEnabled(level)) return;
  KeyNames names;
  JexXMLSerializer serializer(false);
  serializer.setKeyNameLookupInterface(&names);
  std::unique_ptr<JexXMLElement> element(serializer.jexobjectToXMLElement(createLogSafePacket(packet)));
  if (!element) {
    if (JexLogger* core = coreLog()) core->error("*** error: could not deserialize packet");
    return;
  }
  JexResult result = JEX_S_OK;
  const JexString text = element->toJexString(&result, 0, 4, true);
  if (level >= JEX_LOG_TRACE) log->trace("\r\n%ws\r\n\r\n", text.c_str());
  else log->debug("\r\n%ws\r\n\r\n", text.c_str());
}

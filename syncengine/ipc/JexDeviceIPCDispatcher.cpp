#include "JexDeviceIPCDispatcher.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
// The adapter of the name (up to its first NUL, as a text of the packet
// ends there), compared in place.
JexDeviceIPCAdapter* findAdapter(const std::vector<JexDeviceIPCAdapter*>& adapters, std::u16string_view wanted) {
  for (JexDeviceIPCAdapter* adapter : adapters)
    if (wanted == adapter->getName().c_str()) return adapter;
  return nullptr;
}

// The units compared as bytes (a unit by unit compare costs more than the
// text it saves making).
bool sameUnits(std::u16string_view text, const char16_t* units, size_t count) {
  return text.size() == count && (count == 0 || memcmp(text.data(), units, count * sizeof(char16_t)) == 0);
}

JexLogger* coreLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("ipc.core", slot);
}
}  // namespace

JexDeviceIPCDispatcher::~JexDeviceIPCDispatcher() {
  for (JexDeviceIPCAdapter* adapter : m_adapters) delete adapter;
}

void JexDeviceIPCDispatcher::removeAdapter(JexDeviceIPCAdapter* adapter) {
  auto it = std::find(m_adapters.begin(), m_adapters.end(), adapter);
  if (it != m_adapters.end()) m_adapters.erase(it);
}

JexDeviceIPCAdapter* JexDeviceIPCDispatcher::getAdapter(const JexString& name) const {
  return findAdapter(m_adapters, name.c_str());
}

bool JexDeviceIPCDispatcher::enumAdapter(long& index, JexDeviceIPCAdapter*& adapter) const {
  adapter = index >= 0 && static_cast<size_t>(index) < m_adapters.size() ? m_adapters[static_cast<size_t>(index)] : nullptr;
  ++index;
  return adapter != nullptr;
}

JexResult JexDeviceIPCDispatcher::queuePacketForDispatch(JexDeviceIPCPacket& packet, JexDeviceIPCDispatcherCompletionHandler* handler) {
  if (JexLogger* log = coreLog())
    if (log->isTraceEnabled()) log->trace("JexDeviceIPCDispatcher::queuePacketForDispatch");
  if (!m_queued) {
    JexObject out;
    const JexError error = dispatchIPCPacket(packet, out);
    if (handler) handler->onIPCPacketDispatchComplete(packet, error, out);
    return JEX_S_OK;
  }
  try {
    m_queue.push_back({packet, handler});
  } catch (const std::bad_alloc&) {
    return JEX_E_OUT_OF_MEMORY;
  }
  if (m_context && !m_context->getTaskByType(JEX_TASK_PROCESS_QUEUED_IPC_PACKETS, JEX_TASK_STATE_NEW))
    m_context->addLocalAsyncTask(JEX_TASK_PROCESS_QUEUED_IPC_PACKETS, JexObject(), 0, false);
  return JEX_S_OK;
}

void JexDeviceIPCDispatcher::dispatchQueuedPackets() {
  if (JexLogger* log = coreLog()) log->debug("JexDeviceIPCDispatcher::dispatchQueuedPackets");
  while (!m_queue.empty()) {
    QueueEntry entry = m_queue.front();
    m_queue.erase(m_queue.begin());
    JexObject out;
    const JexError error = dispatchIPCPacket(entry.packet, out);
    if (entry.handler) entry.handler->onIPCPacketDispatchComplete(entry.packet, error, out);
  }
}

void JexDeviceIPCDispatcher::forgetHandler(JexDeviceIPCDispatcherCompletionHandler* handler) {
  m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [&](const QueueEntry& e) { return e.handler == handler; }),
                m_queue.end());
}

JexString JexDeviceIPCDispatcher::functionOf(std::u16string_view command, size_t dot) {
  // A text's copies share its units and a copy may be changed in place: the
  // kept function is used only while it still reads as the command's.
  const std::u16string_view function = dot == std::u16string_view::npos ? std::u16string_view() : command.substr(dot + 1);
  if (sameUnits(command, m_lastCommand.data(), m_lastCommand.size()) && !m_lastFunction.isNull() &&
      sameUnits(function, m_lastFunction.c_str(), m_lastFunction.getLength()))
    return m_lastFunction;
  m_lastFunction = JexString(function.data() ? function.data() : u"", static_cast<int32_t>(function.size()));
  m_lastCommand.assign(command);
  return m_lastFunction;
}

JexError JexDeviceIPCDispatcher::dispatchIPCPacket(JexDeviceIPCPacket& packet, JexObject& out) {
  // "Group.Function": the group names the adapter, the rest its function.
  const JexString name = packet.getCommandName();
  const std::u16string_view command(name.c_str());
  const size_t dot = command.find(u'.');
  const std::u16string_view group = command.substr(0, dot);
  // A copy: a handler may dispatch another packet, which may replace the
  // kept one.
  const JexString function = functionOf(command, dot);
  JexLogger* log = coreLog();
  if (log && log->isDebugEnabled()) log->debug(">>> dispatching ipc packet: %ws", name.c_str());
  JexError result;
  JexDeviceIPCAdapter* adapter = findAdapter(m_adapters, group);
  if (!adapter) {
    const JexString adapterName(group.data(), static_cast<int32_t>(group.size()));
    JexString text(u"");
    text.format(u"No registered interface for function group '%ws'", adapterName.c_str());
    result = JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, text);
  } else {
    switch (packet.getPacketType()) {
      case JEX_IPC_PACKET_RESPONSE:
        adapter->handleResponse(function, packet.getError(JEX_IPC_KEY_RESULT), packet.get(JEX_IPC_KEY_DATA),
                                static_cast<uint32_t>(packet.getInt(JEX_IPC_KEY_ID, 0)),
                                static_cast<uint32_t>(packet.getInt(JEX_IPC_KEY_TOKEN, 0)));
        result = JexError::ok();
        break;
      case JEX_IPC_PACKET_REQUEST:
        adapter->setCurrentConnection(static_cast<uint32_t>(packet.getInt(JEX_IPC_KEY_CONNECTION, 0)));
        result = adapter->handleRequest(function, packet.get(JEX_IPC_KEY_DATA), out);
        adapter->setCurrentConnection(0);
        break;
      case JEX_IPC_PACKET_EVENT:
        adapter->handleEvent(function, packet.get(JEX_IPC_KEY_DATA));
        result = JexError::ok();
        break;
      default:
        result = JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER);
        break;
    }
  }
  if (log && log->isDebugEnabled()) {
    const JexString text = result.isNull() ? JexString(u"(null)") : result.toString();
    log->debug("<<< ipc packet dispatch completed. Returning err %ws", text.c_str());
  }
  return result;
}

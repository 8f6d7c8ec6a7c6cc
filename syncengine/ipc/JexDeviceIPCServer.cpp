#include "JexDeviceIPCServer.h"

#include <algorithm>
#include <new>

#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceIPCXMLPacketSerializer.h"
#include "JexIPCPeerCredentials.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* ipcServerLog() { return JexLogger::getLogger("ipc.server"); }
}  // namespace

JexDeviceIPCServer::JexDeviceIPCServer(JexClientContext* context, JexDeviceIPCDispatcher* dispatcher, uint16_t port,
                                       const JexString& host)
    : JexAsyncDeviceServer(port, context, host), m_dispatcher(dispatcher) {}

JexDeviceIPCConnection* JexDeviceIPCServer::getConnection(size_t index) const {
  return index < m_connections.size() ? static_cast<JexDeviceIPCConnection*>(m_connections[index]) : nullptr;
}

bool JexDeviceIPCServer::admitPeer(JexAsyncSocket* socket) {
  uint8_t verdict = 0;
  admitPeers(&socket, 1, &verdict);
  return verdict != 0;
}

void JexDeviceIPCServer::admitPeers(JexAsyncSocket* const* sockets, uint32_t count, uint8_t* verdicts) {
  // Each socket's addresses are asked for once, for both checks.
  std::vector<JexIPCConnectionEnds> ends;
  std::vector<uint32_t> asked;
  ends.reserve(count);
  asked.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    verdicts[i] = 0;
    JexSockAddrIN peer, local;
    if (JexFailed(sockets[i]->getSocketPeerAddress(peer)) || !admitPeerAddress(peer)) continue;
    if (JexFailed(sockets[i]->getSocketAddress(local))) continue;
    ends.push_back({peer.getIPAddr(), peer.getPort(), local.getIPAddr(), local.getPort()});
    asked.push_back(i);
  }
  std::vector<int64_t> uids(ends.size());
  JexIPCLookupPeerUids(ends.data(), ends.size(), uids.data());
  const int64_t own = JexIPCOwnUid();
  for (size_t k = 0; k < asked.size(); ++k) {
    const int64_t uid = uids[k];
    if (uid >= 0 && uid == own) {
      verdicts[asked[k]] = kAdmittedTrusted;
      continue;
    }
    if (m_manager && uid >= 0) {
      const std::vector<int64_t>& allowed = m_manager->getPolicy().allowedUids;
      if (std::find(allowed.begin(), allowed.end(), uid) != allowed.end()) {
        verdicts[asked[k]] = 1;
        continue;
      }
    }
    if (JexLogger* log = ipcServerLog())
      log->warning("refusing ipc client of user %d on port %d", static_cast<int>(uid), static_cast<int>(m_port));
  }
}

JexAsyncDeviceConnection* JexDeviceIPCServer::CreateConnectionContext(JexAsyncSocket* socket) {
  JexDeviceIPCPacketSerializer* serializer = createPacketSerializer();
  if (!serializer) return nullptr;
  if (m_manager) serializer->setMaxPacketBytes(m_manager->getPolicy().maxPacketBytes);
  auto* connection = new (std::nothrow) JexDeviceIPCConnection(socket, m_dispatcher, serializer, m_context, m_admission == kAdmittedTrusted);
  serializer->release();
  if (!connection) return nullptr;
  if (m_manager && isObservedByManager()) connection->addObserver(m_manager);
  return connection;
}

void JexDeviceIPCServer::handleSocketError(JexResult result) {
  if (!JexFailed(result) || !m_manager) return;
  const uint32_t n = m_retryCount++;
  const uint32_t delay = m_manager->getIPCServerRetryInterval(static_cast<int>(n));
  if (JexLogger* log = ipcServerLog())
    log->info("Restart async server (%d retry): %d within %d milliseconds", static_cast<int>(n), static_cast<int>(m_port),
              static_cast<int>(delay));
  if (!m_context) return;
  JexObjectList request;
  request.add(JexShort(static_cast<int16_t>(m_port)));
  request.add(m_host);
  m_context->addLocalAsyncTask(JEX_TASK_START_ASYNC_SERVER, request, delay, false);
}

JexResult JexDeviceIPCServer::broadcastPacket(JexDeviceIPCPacket& packet) {
  const JexString signature = JexDeviceIPCConnection::getEventSignature(packet);
  JexLogger* log = ipcServerLog();
  if (log && !signature.isEmpty() && log->isFineTraceEnabled()) log->fineTrace("event signature: '%ws'", signature.c_str());
  bool logged = false;
  // A delivery may close a connection; the list itself changes only on
  // accept and stop.
  for (size_t i = 0; i < m_connections.size(); ++i) {
    JexDeviceIPCConnection* connection = getConnection(i);
    if (!connection->isConnected()) continue;
    if (!signature.isEmpty() && connection->filtered(signature)) {
      if (log && log->isTraceEnabled()) log->trace("event filtered out: '%ws'", signature.c_str());
      continue;
    }
    if (!logged) {
      JexDeviceIPCConnection::logPacket(JEX_LOG_TRACE, "ipc.server", packet);
      logged = true;
    }
    const JexResult result = connection->sendPacket(packet);
    if (JexFailed(result) && log) log->warning("failed to broadcast packet to connection. Err=%d", static_cast<int>(result));
  }
  return JEX_S_OK;
}

JexResult JexDeviceIPCServer::updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data) {
  for (size_t i = 0; i < m_connections.size(); ++i) getConnection(i)->updatePendingResponsePacket(taskId, error, data);
  return JEX_S_OK;
}

void JexDeviceIPCServer::reapplyEventFilters() {
  for (size_t i = 0; i < m_connections.size(); ++i) getConnection(i)->reapplyFilters();
}

JexDeviceIPCPacketSerializer* JexDeviceIPCBinaryObjectServer::createPacketSerializer() {
  return new (std::nothrow) JexDeviceIPCBinaryPacketSerializer();
}

JexDeviceIPCPacketSerializer* JexDeviceIPCXMLObjectServer::createPacketSerializer() {
  return new (std::nothrow) JexDeviceIPCXMLPacketSerializer(false);
}

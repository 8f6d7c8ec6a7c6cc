#include "JexDeviceIPCPacketObserverServer.h"

#include <new>

#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCServerManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"

JexDeviceIPCPacketObserverServer::~JexDeviceIPCPacketObserverServer() {
  if (m_observing && m_manager) m_manager->removeObserver(this);
}

JexResult JexDeviceIPCPacketObserverServer::start(uint32_t address) {
  if (!m_manager || !m_manager->getPolicy().observerEnabled) {
    if (JexLogger* log = JexLogger::getLogger("ipc.server")) log->debug("packet observer server is switched off");
    return JEX_S_NOTHING_TO_DO;
  }
  const JexResult result = JexDeviceIPCServer::start(address);
  if (result == JEX_S_OK && !m_observing) {
    m_manager->addObserver(this);
    m_observing = true;
  }
  return result;
}

JexResult JexDeviceIPCPacketObserverServer::stop() {
  const JexResult result = JexDeviceIPCServer::stop();
  if (result == JEX_S_OK && m_observing && m_manager) {
    m_manager->removeObserver(this);
    m_observing = false;
  }
  return result;
}

JexDeviceIPCPacketSerializer* JexDeviceIPCPacketObserverServer::createPacketSerializer() {
  return new (std::nothrow) JexDeviceIPCBinaryPacketSerializer();
}

void JexDeviceIPCPacketObserverServer::observe(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet, int32_t direction) {
  if (m_connections.empty()) return;
  JexIntArrayMap record;
  record.putInt(JEX_IPC_OBSERVED_DIRECTION, direction);
  // Observers see what the log would: secrets masked.
  record.put(JEX_IPC_OBSERVED_PACKET, JexDeviceIPCConnection::createLogSafePacket(packet));
  if (JexAsyncSocket* socket = connection ? connection->getSocket() : nullptr) {
    JexSockAddrIN peer, local;
    if (!JexFailed(socket->getSocketPeerAddress(peer))) record.put(JEX_IPC_OBSERVED_ADDRESS, peer.ntoa());
    if (!JexFailed(socket->getSocketAddress(local))) record.putShort(JEX_IPC_OBSERVED_PORT, static_cast<int16_t>(local.getPort()));
  }
  JexDeviceIPCPacket event = JexDeviceIPCPacket::makeEvent(JexString(u"PacketObserved"), record);
  JexDeviceIPCServer::broadcastPacket(event);
}

#pragma once
// An IPC server: a device server whose connections speak IPC packets with
// the serializer the subclass makes, admitted only when the peer runs as
// the engine's own user or as a user the settings allow. It restarts itself
// after a socket failure with a growing back-off, sends events to every
// connection that does not filter them and offers finished tasks' answers
// to every connection. The binary (port 4005), XML (4006) and packet
// observer (4050) servers derive from it. Main thread only.

#include <cstdint>

#include "JexAsyncDeviceServer.h"
#include "JexDeviceIPCDispatcher.h"
#include "JexDeviceIPCPacket.h"
#include "JexDeviceIPCPacketSerializer.h"

class JexDeviceIPCConnection;
class JexDeviceIPCServerManager;

class JexDeviceIPCServer : public JexAsyncDeviceServer {
 public:
  JexDeviceIPCServer(JexClientContext* context, JexDeviceIPCDispatcher* dispatcher, uint16_t port, const JexString& host);

  virtual JexDeviceIPCPacketSerializer* createPacketSerializer() = 0;
  virtual JexResult broadcastPacket(JexDeviceIPCPacket& packet);
  JexResult updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data);
  void reapplyEventFilters();
  uint32_t getRetryCount() const { return m_retryCount; }
  void setManager(JexDeviceIPCServerManager* manager) { m_manager = manager; }
  JexDeviceIPCConnection* getConnection(size_t index) const;

 protected:
  JexAsyncDeviceConnection* CreateConnectionContext(JexAsyncSocket* socket) override;
  void handleSocketError(JexResult result) override;
  // Peers on the device that run as the engine's user (verdict
  // kAdmittedTrusted) or as an allowed one (1); the users of a burst are
  // asked of the kernel together.
  void admitPeers(JexAsyncSocket* const* sockets, uint32_t count, uint8_t* verdicts) override;
  bool admitPeer(JexAsyncSocket* socket) override;
  static constexpr uint8_t kAdmittedTrusted = 2;
  // Whether the manager observes this server's connections.
  virtual bool isObservedByManager() const { return true; }

  JexDeviceIPCDispatcher* m_dispatcher;
  JexDeviceIPCServerManager* m_manager = nullptr;
  uint32_t m_retryCount = 1;
};

class JexDeviceIPCBinaryObjectServer : public JexDeviceIPCServer {
 public:
  JexDeviceIPCBinaryObjectServer(JexClientContext* context, JexDeviceIPCDispatcher* dispatcher, uint16_t port = 4005,
                                 const JexString& host = JexString(u"current"))
      : JexDeviceIPCServer(context, dispatcher, port, host) {}
  JexDeviceIPCPacketSerializer* createPacketSerializer() override;
};

class JexDeviceIPCXMLObjectServer : public JexDeviceIPCServer {
 public:
  JexDeviceIPCXMLObjectServer(JexClientContext* context, JexDeviceIPCDispatcher* dispatcher, uint16_t port = 4006,
                              const JexString& host = JexString())
      : JexDeviceIPCServer(context, dispatcher, port, host) {}
  JexDeviceIPCPacketSerializer* createPacketSerializer() override;
};

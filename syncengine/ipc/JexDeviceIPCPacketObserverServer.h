#pragma once
// The packet observer server (port 4050): while it runs, every packet a
// client of the binary or XML server sends or receives reaches its own
// clients as an Event.PacketObserved event, with every secret masked. It
// runs only when the debug settings switch it on; ordinary events never
// reach its clients. Main thread only.

#include "JexDeviceIPCConnectionObserver.h"
#include "JexDeviceIPCServer.h"

constexpr int32_t JEX_IPC_OBSERVED_DIRECTION = 0;
constexpr int32_t JEX_IPC_OBSERVED_PACKET = 1;
constexpr int32_t JEX_IPC_OBSERVED_ADDRESS = 2;
constexpr int32_t JEX_IPC_OBSERVED_PORT = 3;

class JexDeviceIPCPacketObserverServer : public JexDeviceIPCServer, public JexDeviceIPCConnectionObserver {
 public:
  JexDeviceIPCPacketObserverServer(JexClientContext* context, JexDeviceIPCDispatcher* dispatcher, uint16_t port = 4050,
                                   const JexString& host = JexString())
      : JexDeviceIPCServer(context, dispatcher, port, host) {}
  ~JexDeviceIPCPacketObserverServer() override;

  JexResult start(uint32_t address) override;
  JexResult stop() override;
  JexDeviceIPCPacketSerializer* createPacketSerializer() override;
  // Ordinary events are not for observer clients.
  JexResult broadcastPacket(JexDeviceIPCPacket&) override { return JEX_S_OK; }
  void onPacketSent(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet) override { observe(connection, packet, 0); }
  void onPacketReceived(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet) override {
    observe(connection, packet, 1);
  }
  void onConnect(JexDeviceIPCConnection*) override {}
  void onDisconnect(JexDeviceIPCConnection*) override {}

 protected:
  bool isObservedByManager() const override { return false; }

 private:
  void observe(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet, int32_t direction);
  bool m_observing = false;
};

#pragma once
// The connection of one IPC client: reads packets with its server's
// serializer, stamps each request with the connection's handle and hands it
// to the dispatcher, sends the answer (or parks it until the task it
// started ends), sends the events its filters let through, logs packets
// with every secret masked and reports its packets to its observers. A
// framing or decoding error closes it. Main thread only.

#include <cstdint>
#include <map>

#include "JexAsyncDeviceConnection.h"
#include "JexDeviceIPCConnectionObserver.h"
#include "JexDeviceIPCDispatcher.h"
#include "JexDeviceIPCEventFilterMgr.h"
#include "JexDeviceIPCPacket.h"
#include "JexDeviceIPCPacketSerializer.h"
#include "JexLogger.h"

class JexClientContext;

class JexDeviceIPCConnection : public JexAsyncDeviceConnection,
                               public JexDeviceIPCConnectionObserver,
                               public JexDeviceIPCDispatcherCompletionHandler {
 public:
  // Takes the socket and one reference on the serializer. trusted: the
  // peer runs as the engine's own user.
  JexDeviceIPCConnection(JexAsyncSocket* socket, JexDeviceIPCDispatcher* dispatcher, JexDeviceIPCPacketSerializer* serializer,
                         JexClientContext* context, bool trusted = true);
  ~JexDeviceIPCConnection() override;

  JexResult OnDataReceived() override;
  void OnConnect(JexResult result) override;
  void OnDisconnect() override;

  JexResult sendPacket(JexDeviceIPCPacket& packet);
  JexResult processReceivedPacket(JexDeviceIPCPacket& packet);
  void onIPCPacketDispatchComplete(JexDeviceIPCPacket& request, const JexError& error, const JexObject& data) override;
  // Completes the response parked under the task id; 0xC0010005 when this
  // connection parked none.
  JexResult updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data);
  size_t getPendingResponseCount() const { return m_pending.size(); }

  JexResult updateFilter(const JexString& command) { return m_filters.updateFilter(command); }
  JexResult getFilter(JexObject& out) {
    out = m_filters.getFilter();
    return JEX_S_OK;
  }
  JexResult clearFilter() {
    m_filters.clearFilter();
    return JEX_S_OK;
  }
  JexResult reapplyFilters() {
    m_filters.reapplyFilters();
    return JEX_S_OK;
  }
  bool filtered(const JexString& signature) const { return m_filters.filtered(signature); }
  static JexString getEventSignature(const JexDeviceIPCPacket& packet) { return JexDeviceIPCEventFilterMgr::getEventSignature(packet); }

  uint32_t getHandle() const { return m_handle; }
  // The live connection with the handle, or null.
  static JexDeviceIPCConnection* fromHandle(uint32_t handle);
  // Whether the peer runs as the engine's own user (an allow-listed peer
  // does not, and is refused the destructive and secret-bearing functions).
  bool isTrustedPeer() const { return m_trusted; }

  // A copy of the packet fit for the log: every password anywhere in it
  // masked.
  static JexDeviceIPCPacket createLogSafePacket(const JexDeviceIPCPacket& packet);
  // Writes the log-safe packet as XML text, when the level is enabled.
  static void logPacket(JexLogLevel level, const char* category, const JexDeviceIPCPacket& packet);

 private:
  JexDeviceIPCDispatcher* m_dispatcher;
  JexDeviceIPCPacketSerializer* m_serializer;
  JexClientContext* m_context;
  std::map<uint32_t, JexDeviceIPCPacket> m_pending;
  JexDeviceIPCEventFilterMgr m_filters;
  uint32_t m_handle;
  bool m_trusted;
  bool m_closing = false;
};

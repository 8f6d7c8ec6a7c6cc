#pragma once
// Owns the engine's IPC servers: starts them (all on loopback unless the
// settings allow another address), re-binds the one on the device's current
// address when the network changes, broadcasts the adapters' events to
// every server and offers finished tasks' answers to every connection. Its
// observer list holds the packet observer server while that one runs. Made
// by the platform context; main thread only.

#include <cstdint>
#include <deque>
#include <vector>

#include "JexDeviceIPCConnectionObserver.h"
#include "JexDeviceIPCPacket.h"
#include "JexDeviceIPCPacketSerializer.h"
#include "JexError.h"
#include "JexString.h"

class JexClientContext;
class JexClientTask;
class JexDeviceIPCServer;

// What the settings allow the IPC servers.
struct JexDeviceIPCPolicy {
  // Users other than the engine's own whose clients are admitted (refused
  // the destructive and secret-bearing functions).
  std::vector<int64_t> allowedUids;
  uint32_t maxPacketBytes = JEX_IPC_DEFAULT_MAX_PACKET_BYTES;
  bool observerEnabled = false;
  // Servers may listen on an address other than loopback.
  bool allowNonLoopbackHost = false;
};

class JexDeviceIPCServerManager : public JexDeviceIPCConnectionObserver {
 public:
  explicit JexDeviceIPCServerManager(JexClientContext* context) : m_context(context) {}
  ~JexDeviceIPCServerManager() override;
  JexDeviceIPCServerManager(const JexDeviceIPCServerManager&) = delete;
  JexDeviceIPCServerManager& operator=(const JexDeviceIPCServerManager&) = delete;

  // Takes the server.
  void addServer(JexDeviceIPCServer* server);
  void removeServer(JexDeviceIPCServer* server);
  const std::vector<JexDeviceIPCServer*>& getServers() const { return m_servers; }

  // Starts the servers that port or host select (port 0 and a null host:
  // all), a server without host on defaultHost; the last start's result.
  JexResult startServers(const JexString& defaultHost, uint16_t port, const JexString& host);
  JexResult restartServersHostedOnCurrentIp();
  JexResult stopServers();
  // The start task: no data, or [Short port, String host].
  JexResult runStartTask(JexClientTask* task);

  // Sends the packet to every server's clients. One asked for while a
  // broadcast goes out (a client whose end it met tells of that end) goes
  // out after it, in the order asked, instead of inside it.
  JexResult broadcastPacket(JexDeviceIPCPacket& packet);
  JexResult updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data);
  void reapplyEventFilters();
  virtual uint32_t getIPCServerRetryInterval(int n);

  // The IPv4 address (host order) a server's host stands for; false when
  // there is none.
  bool resolveHost(const JexString& host, uint32_t& address);
  static uint32_t parseDottedAddress(const JexString& host);

  JexDeviceIPCPolicy& getPolicy() { return m_policy; }
  JexClientContext* getContext() const { return m_context; }

 private:
  JexClientContext* m_context;
  std::vector<JexDeviceIPCServer*> m_servers;
  JexDeviceIPCPolicy m_policy;
  bool m_broadcasting = false;
  std::deque<JexDeviceIPCPacket> m_laterBroadcasts;
};

#pragma once
// The engine's relay connection manager as far as the service needs it
// before the relay transport exists: the relay address (kept in the client
// configuration as rel_addr_info), the connection state (disconnected until
// a relay link is made), the data socket of a link, and the device
// information it owns. Owned by the client context; main thread only.

#include <cstdint>
#include <memory>

#include "JexDeviceInformation.h"
#include "JexResult.h"
#include "JexSocket.h"
#include "JexString.h"

class JexClientContext;

typedef uint8_t JexClientConnectionState;
constexpr JexClientConnectionState JEX_CONN_STATE_DISCONNECTED = 1;
constexpr JexClientConnectionState JEX_CONN_STATE_NETWORK_LINK_PENDING = 2;
constexpr JexClientConnectionState JEX_CONN_STATE_CONNECTING = 3;
constexpr JexClientConnectionState JEX_CONN_STATE_SOCKET_CONNECTED = 4;
constexpr JexClientConnectionState JEX_CONN_STATE_CONNECTED = 5;
constexpr JexClientConnectionState JEX_CONN_STATE_DISCONNECTING = 6;

class JexClientConnectionManager {
 public:
  // Takes the device information made by the context's hook (may be null).
  JexClientConnectionManager(JexClientContext* context, JexDeviceInformation* deviceInformation);
  ~JexClientConnectionManager();
  JexClientConnectionManager(const JexClientConnectionManager&) = delete;
  JexClientConnectionManager& operator=(const JexClientConnectionManager&) = delete;

  // The stored relay address; an empty host and port 0 when none is stored.
  JexString getConnectionHost() const;
  uint16_t getConnectionPort() const;
  bool isConnectionInfoSet() const { return !getConnectionHost().isEmpty(); }
  // host is 8-bit text (ISO-8859-1); stored and committed when it changed.
  JexResult setConnectionInfo(const char* host, uint16_t port);

  JexClientConnectionState getState() const { return m_state; }
  void setState(JexClientConnectionState state) { m_state = state; }
  // The socket of the relay link, null without one (not owned).
  JexAsyncSocket* getDataSocket() const { return m_dataSocket; }
  void setDataSocket(JexAsyncSocket* socket) { m_dataSocket = socket; }
  JexDeviceInformation* getDeviceInformation() const { return m_deviceInformation.get(); }
  JexClientContext* getContext() const { return m_context; }

  // Plans the next connect or disconnect; without a relay transport the
  // engine stays disconnected and only logs.
  void scheduleNextConnectionTransition();
  void onEstablishNetworkLinkComplete(JexResult result);
  void onCancelNetworkLinkComplete();
  // Coverage went away: the link is taken down.
  void onCoverageLost();
  // A wake-up trigger text; kept (the relay link that acts on it is not
  // built yet).
  JexResult processTrigger(const JexString& text);
  const JexString& getLastTrigger() const { return m_lastTrigger; }
  void setKeepAlivePercent(int percent) { m_keepAlivePercent = percent; }
  int getKeepAlivePercent() const { return m_keepAlivePercent; }
  JexResult getLastLinkResult() const { return m_lastLinkResult; }
  int getCoverageLossCount() const { return m_coverageLosses; }

 private:
  JexClientContext* m_context;
  std::unique_ptr<JexDeviceInformation> m_deviceInformation;
  JexClientConnectionState m_state;
  JexAsyncSocket* m_dataSocket;
  int m_keepAlivePercent;
  JexResult m_lastLinkResult;
  int m_coverageLosses;
  JexString m_lastTrigger;
};

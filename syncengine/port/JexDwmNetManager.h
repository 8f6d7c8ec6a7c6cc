#pragma once
// The engine's data link over the platform's data accounts and connection:
// Wi-Fi when allowed, activated and connected, else the application data
// account "SNS" or "EMail"; after a Wi-Fi attempt that never connected the
// next link skips Wi-Fi once. Also the factory of the engine's sockets and
// resolvers, which are built on the link. Owned by the client context; all
// outcomes arrive through listener calls on the main thread.

#include <memory>

#include "JexResult.h"
#include "JexSocket.h"
#include "Qel/Net/INetConnectionEventListener.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Net/NetConnection.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Net { namespace Wifi {
class WifiManager;
}}}  // namespace Qel::Net::Wifi

class JexNetworkLinkListener;

class JexDwmNetManager : public JexNetManager, public Qel::Net::INetConnectionEventListener {
 public:
  explicit JexDwmNetManager(Qel::Net::Wifi::WifiManager* wifiManager);
  // Deletes the connection objects without stopping them.
  ~JexDwmNetManager() override;

  JexResult initialize(JexNetworkLinkListener* listener);
  // The outcome arrives as onNetworkLinkEstablished.
  JexResult establishNetworkLink(bool allowWifi);
  JexResult teardownNetworkLink();

  JexResult resume() override;
  void cancelResume() override {}
  JexHostResolver* newResolver() override;
  JexAsyncSocket* newSocket(JexSocketType type) override;
  JexResult getCurrentAddress(JexHostAddress& out) override;

  Qel::Net::NetBearerType getPreviousFailedConnectBearer() const { return m_previousFailedBearer; }
  void setPreviousFailedConnectBearer(Qel::Net::NetBearerType bearer) { m_previousFailedBearer = bearer; }
  // The connection of the link, or null.
  Qel::Net::NetConnection* getNetConnection() const { return m_connectionReady ? m_connection.get() : nullptr; }
  // The link's bearer, NET_BEARER_NONE without connection information.
  Qel::Net::NetBearerType getBearerType() const;
  void setWifiManager(Qel::Net::Wifi::WifiManager* wifiManager) { m_wifiManager = wifiManager; }
  static const char16_t* getBearerTypeString(int bearer);
  // Whether the telephony network offers data (true when it cannot tell).
  static bool isDataServiceAvailable();

  void OnNetConnectionResumed(Qel::Net::NetConnection& connection) override;
  void OnNetConnectionStarted(Qel::Net::NetConnection& connection, result r) override;
  void OnNetConnectionStopped(Qel::Net::NetConnection& connection, result r) override;
  void OnNetConnectionSuspended(Qel::Net::NetConnection& connection) override;

 private:
  JexResult resetNetConnection(bool allowWifi);
  void cleanupNetConnection();

  std::unique_ptr<Qel::Net::NetAccountManager> m_accountManager;
  std::unique_ptr<Qel::Net::NetConnection> m_connection;
  bool m_connectionReady;
  bool m_linkInProgress;
  JexNetworkLinkListener* m_linkListener;
  bool m_shuttingDownConnection;
  Qel::Net::Wifi::WifiManager* m_wifiManager;
  Qel::Net::NetBearerType m_previousFailedBearer;
};

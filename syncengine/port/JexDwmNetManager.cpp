// The data link of the engine.

#include "JexDwmNetManager.h"

#include <new>

#include "JexDwmAsyncSocket.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmHostResolver.h"
#include "JexDwmValueConversions.h"
#include "JexDwmPortLog.h"
#include "QelObject.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetConnectionInfo.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "Qel/Telephony/NetworkManager.h"
#include "Qel/Telephony/NetworkStatus.h"

using namespace Qel::Net;

namespace {
// Brings up, watches and tears down one platform data connection and tells a link listener how it
// went. establishNetworkLink picks an account through resetNetConnection, starts the connection
// and returns; the outcome comes later through OnNetConnectionStarted or OnNetConnectionStopped,
// except that a connection already started is answered inside the call. m_connectionReady says
// that m_connection is constructed and has this object as its listener, m_linkInProgress that a
// caller waits for an outcome, and m_shuttingDownConnection that a stop was requested here.
// Outcomes reach nobody until initialize has set the link listener.
JexLogger* log() { return jexPortLog(); }

template <typename... Args>
void info(const char* format, Args... args) {
  // jexPortLog can return null; the line is then dropped.
  if (JexLogger* l = log()) l->info(format, args...);
}

// A telephony listener that ignores what it hears: the status is only read.
class StatusReader : public Qel::Telephony::ITelephonyNetworkEventListener {
 public:
  void OnTelephonyNetworkStatusChanged(const Qel::Telephony::NetworkStatus&) override {}
};
}  // namespace

JexDwmNetManager::JexDwmNetManager(Wifi::WifiManager* wifiManager)
    : m_connectionReady(false), m_linkInProgress(false), m_linkListener(nullptr), m_shuttingDownConnection(false),
      m_wifiManager(wifiManager), m_previousFailedBearer(NET_BEARER_NONE) {}

JexDwmNetManager::~JexDwmNetManager() {
  // Only a ready connection has this object registered. Without the removal the platform could
  // still call back into a destroyed manager.
  if (m_connection && m_connectionReady) m_connection->RemoveNetConnectionListener(*this);
}

JexResult JexDwmNetManager::initialize(JexNetworkLinkListener* listener) {
  m_linkListener = listener;
  return JEX_S_OK;
}

const char16_t* JexDwmNetManager::getBearerTypeString(int bearer) {
  switch (bearer) {
    case NET_BEARER_NONE: return u"NET_BEARER_NONE";
    case NET_BEARER_PS: return u"NET_BEARER_PS";
    case NET_BEARER_CS: return u"NET_BEARER_CS";
    case NET_BEARER_WIFI: return u"NET_BEARER_WIFI";
    default: return u"<unknown>";
  }
}

NetBearerType JexDwmNetManager::getBearerType() const {
  NetConnection* connection = getNetConnection();
  const NetConnectionInfo* info = connection ? connection->GetNetConnectionInfo() : nullptr;
  return info ? info->GetBearerType() : NET_BEARER_NONE;
}

bool JexDwmNetManager::isDataServiceAvailable() {
  StatusReader listener;
  Qel::Telephony::NetworkManager manager;
  result r = manager.Construct(listener);
  if (r != E_SUCCESS) {
    info("failed to construct NetworkManager (%d, %s)", static_cast<int>(r), GetErrorMessage(r));
    // Nothing is known about the network here, so the answer is true and resetNetConnection goes
    // on to construct the connection.
    return true;
  }
  Qel::Telephony::NetworkStatus status;
  r = manager.GetNetworkStatus(status);
  if (r == E_SUCCESS) return status.IsDataServiceAvailable();
  info("failed to get network status (%d, %s)", static_cast<int>(r), GetErrorMessage(r));
  const uint32_t code = static_cast<uint32_t>(r);
  // Four result codes count as no data service; any other failure still answers true and lets the
  // caller try.
  return !(code == 0xA0000961u || code == 0xA0000B5Au || code == 0xA0000B61u || code == 0xA000057Eu);
}

JexResult JexDwmNetManager::establishNetworkLink(bool allowWifi) {
  JexResult reset = resetNetConnection(allowWifi);
  if (JexFailed(reset)) {
    if (m_listener) m_listener->netManagerResumed(this, reset);
    return reset;
  }
  // After a successful reset m_connection is set, either kept because it was starting or started,
  // or newly built, so it needs no null check.
  NetConnectionState state = m_connection->GetConnectionState();
  // A second call while the first still waits is refused, since one started event answers one
  // caller.
  if (state == NET_CONNECTION_STATE_STARTING && m_linkInProgress) {
    info("JexDwmNetManager multiple Start() calls");
    return JEX_E_INVALID_STATE;
  }
  if (state == NET_CONNECTION_STATE_STARTING) {
    // A start nobody waits for any more: its started event answers this one.
    m_linkInProgress = true;
    return JEX_S_OK;
  }
  if (state == NET_CONNECTION_STATE_STARTED) {
    // The data connection outlived the link made on it (a socket that the
    // peer or the network closed): it serves the next link as it stands.
    info("JexDwmNetManager connection already started");
    // The listener runs before this method returns, so a caller must be ready for the outcome
    // inside its own call.
    if (m_linkListener) m_linkListener->onNetworkLinkEstablished(JEX_S_OK);
    return JEX_S_OK;
  }
  // Set before Start, so that an event arriving during the call would count as this link's
  // outcome. A refused Start clears it again.
  m_linkInProgress = true;
  result r = m_connection->Start();
  info("JexDwmNetManager starting connection (result=%d)", static_cast<int>(r));
  if (r != E_SUCCESS) {
    m_linkInProgress = false;
    return qelResultToJexResult(r);
  }
  return JEX_S_OK;
}

JexResult JexDwmNetManager::resetNetConnection(bool allowWifi) {
  // A connection that is starting or started stays: its state answers.
  if (m_connectionReady) {
    NetConnectionState state = m_connection->GetConnectionState();
    if (state == NET_CONNECTION_STATE_STARTING || state == NET_CONNECTION_STATE_STARTED) return JEX_S_OK;
  }
  cleanupNetConnection();
  // The new pair stays in locals until the listener is registered. A failure on the way deletes
  // both and leaves the manager without a connection and m_connectionReady false.
  std::unique_ptr<NetAccountManager> accounts(new (std::nothrow) QelObject<NetAccountManager>());
  std::unique_ptr<NetConnection> connection(new (std::nothrow) QelObject<NetConnection>());
  result r = accounts && connection ? accounts->Construct() : E_OUT_OF_MEMORY;
  bool wifiAvailable = false, dataAvailable = false;
  NetAccountId account = INVALID_HANDLE;
  result last = E_SUCCESS;
  if (r == E_SUCCESS) {
    bool tryWifi = allowWifi;
    info("checking for wifi failover, previous bearer was %d", static_cast<int>(m_previousFailedBearer));
    // The mark works once: it is cleared here, even when Wi-Fi was not allowed for this link
    // anyway, so a later link may try Wi-Fi again.
    if (m_previousFailedBearer == NET_BEARER_WIFI) {
      info("previous wifi connection failed, trying 3g...");
      m_previousFailedBearer = NET_BEARER_NONE;
      info("failover to 3g, skipping wifi step");
      tryWifi = false;
    } else if (!allowWifi) {
      info("wi-fi not allowed for this connection");
    }
    if (tryWifi) {
      account = accounts->GetNetAccountId(NET_BEARER_WIFI);
      // Having a Wi-Fi account is not enough; Wi-Fi must also be switched on and connected.
      // Otherwise last stays E_SUCCESS and the search goes on with the application accounts.
      if (account != INVALID_HANDLE && m_wifiManager && m_wifiManager->IsActivated() && m_wifiManager->IsConnected()) {
        last = connection->Construct(account);
        wifiAvailable = last == E_SUCCESS;
      }
    }
    if (!wifiAvailable) {
      info("WiFi is not available (result=%d), trying 3G network...", static_cast<int>(last));
      account = accounts->GetAppNetAccountId(Qel::Base::String(u"SNS"));
      if (account == INVALID_HANDLE) account = accounts->GetAppNetAccountId(Qel::Base::String(u"EMail"));
      if (account != INVALID_HANDLE) {
        if (!isDataServiceAvailable()) {
          info("3g is available but there is no data service");
        } else {
          info("Calling pNetConnection->Construct()");
          last = connection->Construct(account);
          dataAvailable = last == E_SUCCESS;
          if (!dataAvailable) info("pNetConnection->Construct() returns %d", static_cast<int>(last));
        }
      }
    }
    info("Account Id = %d, IsWifiAvailable(%d), Is3GAvailable(%d)", account, wifiAvailable ? 1 : 0,
         dataAvailable ? 1 : 0);
    // last holds the result of the latest Construct. If none was tried, for example because no
    // account was found, it is still E_SUCCESS, and 0x80000000 takes its place so that the failure
    // is not returned as a success. If Wi-Fi failed to construct and there is no data service, the
    // Wi-Fi error is returned.
    if (!wifiAvailable && !dataAvailable)
      r = last != E_SUCCESS ? last : static_cast<result>(0x80000000u);
    else
      r = connection->AddNetConnectionListener(*this);
  }
  if (r == E_SUCCESS) {
    m_accountManager = std::move(accounts);
    m_connection = std::move(connection);
    m_connectionReady = true;
    return JEX_S_OK;
  }
  info("Failed to reset net connection (result=%d).", static_cast<int>(r));
  return qelResultToJexResult(r);
}

void JexDwmNetManager::cleanupNetConnection() {
  if (!m_connectionReady) return;
  // The listener goes first, so that Close cannot call back while the connection is taken apart.
  // The connection is then deleted before the account manager that supplied its account.
  m_connection->RemoveNetConnectionListener(*this);
  m_connection->Close();
  m_connection.reset();
  m_accountManager.reset();
  m_connectionReady = false;
}

JexResult JexDwmNetManager::teardownNetworkLink() {
  if (!m_connectionReady) return JEX_E_INVALID_STATE;
  // From here on a late started event finds nobody waiting and is not passed on.
  m_linkInProgress = false;
  result r = m_connection->Stop();
  info("teardownNetworkLink Stop() returns %d", static_cast<int>(r));
  // Only an accepted Stop sets the mark, by which OnNetConnectionStopped releases the connection
  // without reporting a lost link.
  m_shuttingDownConnection = r == E_SUCCESS;
  return JEX_S_OK;
}

JexResult JexDwmNetManager::resume() {
  // There is nothing to wait for: the listener is told inside the call.
  if (m_listener) m_listener->netManagerResumed(this, JEX_S_OK);
  return JEX_S_OK;
}

JexHostResolver* JexDwmNetManager::newResolver() { return new (std::nothrow) JexDwmHostResolver(this); }

JexAsyncSocket* JexDwmNetManager::newSocket(JexSocketType) { return new (std::nothrow) JexDwmAsyncSocket(this); }

JexResult JexDwmNetManager::getCurrentAddress(JexHostAddress& out) {
  NetConnection* connection = getNetConnection();
  const NetConnectionInfo* connectionInfo = connection ? connection->GetNetConnectionInfo() : nullptr;
  if (!connectionInfo) return JEX_E_FAILED;
  if (connectionInfo->GetBearerType() != NET_BEARER_WIFI) {
    info("current ip is only available for wifi");
    return JEX_E_FAILED;
  }
  const IpAddress* local = connectionInfo->GetLocalAddress();
  if (!local || local->GetNetAddressFamily() != NET_AF_IPV4) {
    info("JexDwmNetManager::getCurrentAddress failed");
    return JEX_E_FAILED;
  }
  // The cast holds only because the address family was checked above.
  out = JexHostAddress(static_cast<const Ip4Address*>(local)->GetValue());
  info("JexDwmNetManager::getCurrentAddress successful");
  return JEX_S_OK;
}

void JexDwmNetManager::OnNetConnectionStarted(NetConnection&, result r) {
  info("JexDwmNetManager::OnNetConnectionStarted(%d)", static_cast<int>(r));
  m_shuttingDownConnection = false;
  if (!m_linkInProgress) return;
  // Cleared before the listener runs, because the listener may ask for a new link at once, and
  // clearing afterwards would wipe the flag of that new attempt.
  m_linkInProgress = false;
  if (m_linkListener) m_linkListener->onNetworkLinkEstablished(qelResultToJexResult(r));
}

void JexDwmNetManager::OnNetConnectionStopped(NetConnection&, result r) {
  info("JexDwmNetManager::OnNetConnectionStopped(%d) LinkInProgress=%d m_bShuttingDownNetConnection=%d "
       "m_pNetworkLinkListener=%x",
       static_cast<int>(r), m_linkInProgress ? 1 : 0, m_shuttingDownConnection ? 1 : 0,
       static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_linkListener)));
  // A stop is read in three ways: requested by teardownNetworkLink, it releases the connection
  // silently; while a link is awaited, it is a failed attempt; otherwise an established link was
  // lost.
  if (m_shuttingDownConnection) {
    m_shuttingDownConnection = false;
    m_linkInProgress = false;
    cleanupNetConnection();
  } else if (m_linkInProgress) {
    m_linkInProgress = false;
    JexResult converted = qelResultToJexResult(r);
    // A stop that carries success still means that no link came up, so success becomes
    // JEX_E_FAILED while error codes pass through.
    if (m_linkListener) m_linkListener->onNetworkLinkEstablished(JexSucceeded(converted) ? JEX_E_FAILED : converted);
  } else {
    // Released before the notice, so that a listener asking for a new link at once gets a fresh
    // connection.
    cleanupNetConnection();
    if (m_linkListener) m_linkListener->onNetworkLinkLost();
  }
}

void JexDwmNetManager::OnNetConnectionSuspended(NetConnection&) { info("JexDwmNetManager::OnNetConnectionSuspended"); }

void JexDwmNetManager::OnNetConnectionResumed(NetConnection&) { info("JexDwmNetManager::OnNetConnectionResumed"); }

#pragma once
// The platform half of the engine's HTTP client: for the transaction at the
// head of the queue it brings up a data connection of its own (Wi-Fi when
// allowed and connected, else the "SNS" or "EMail" data account; number
// validation never travels over Wi-Fi), opens a new platform session and
// transaction, fills the transaction's response (status, headers, the whole
// body) and reports completion to the queue. Owned by the client platform
// context; main thread only; all log lines go to "plat.dwm".

#include <memory>

#include "JexCommonClientHTTPClient.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/INetConnectionEventListener.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Net/NetConnection.h"

namespace Qel { namespace Net { namespace Wifi {
class WifiManager;
}}}  // namespace Qel::Net::Wifi

class JexClientContext;

class JexDwmHTTPClient : public JexCommonClientHTTPClient,
                         public Qel::Net::Http::IHttpTransactionEventListener,
                         public Qel::Net::INetConnectionEventListener {
 public:
  JexDwmHTTPClient(JexClientContext* context, Qel::Net::Wifi::WifiManager* wifiManager);
  ~JexDwmHTTPClient() override;

  JexResult makeRequestPlat(const JexHTTPTransaction& transaction) override;
  JexResult cancelRequestPlat() override;
  // Sends the current transaction on the existing connection.
  virtual JexResult executeNextTransation();
  // False only for a number validation (parent task type 310).
  bool canUseWifi(const JexHTTPTransaction& transaction) const;
  bool isUsingWifi() const { return m_usingWifi; }
  bool hasConnection() const { return m_connection != nullptr; }
  void setWifiManager(Qel::Net::Wifi::WifiManager* wifiManager) { m_wifiManager = wifiManager; }

  void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                int availableBodyLen) override;
  void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                            result r) override;
  void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                 int recommendedChunkSize) override;
  void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                    int headerLen, bool authRequired) override;
  void OnTransactionCompleted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction) override;
  void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession& session,
                                              Qel::Net::Http::HttpTransaction& transaction,
                                              Qel::Base::String* cert) override;
  void OnNetConnectionResumed(Qel::Net::NetConnection& connection) override {}
  void OnNetConnectionStarted(Qel::Net::NetConnection& connection, result r) override;
  void OnNetConnectionStopped(Qel::Net::NetConnection& connection, result r) override;
  void OnNetConnectionSuspended(Qel::Net::NetConnection& connection) override {}

 private:
  JexResult initConnection();
  // Drops the current transaction; with force, or when the queue is empty,
  // also the session, the connection and the account manager.
  void cleanup(bool force);
  // The response the current transaction is filling, made on first use.
  JexHTTPResponse currentResponse(Qel::Net::Http::HttpTransaction& transaction);

  JexClientContext* m_context;
  JexHTTPTransaction m_current;
  std::unique_ptr<Qel::Net::Http::HttpSession> m_session;
  std::unique_ptr<Qel::Net::Http::HttpTransaction> m_transaction;
  std::unique_ptr<Qel::Net::NetAccountManager> m_accountManager;
  std::unique_ptr<Qel::Net::NetConnection> m_connection;
  bool m_usingWifi;
  Qel::Net::Wifi::WifiManager* m_wifiManager;
  bool m_connectionStarting;
};

#pragma once
// Watches the phone's Wi-Fi and finds out whether a newly connected access
// point really reaches the store's hub server (and is not caught by a login
// page): 500 ms after a connection it POSTs a fixed countrySearch probe to
// the hub service address; a 200 answer of type text/xml makes the access
// point routable, and 500 ms later the owner is notified. Keeps the
// settings' using-Wi-Fi flag in step. Owned by the HTTP connection; main
// thread (Wi-Fi, HTTP and timer callbacks arrive on its loop).

#include <memory>

#include "MirelTypes.h"
#include "net/IMirelNetWifiMgrNotifier.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "Qel/Net/Wifi/WifiManager.h"

class CMirelNetWifiMgr : public Qel::Net::Wifi::IWifiManagerEventListener,
                         public Qel::Base::Runtime::ITimerEventListener,
                         public Qel::Net::Http::IHttpTransactionEventListener {
public:
    enum State : byte { STATE_IDLE = 0, STATE_CHECKING = 1, STATE_ROUTABLE = 2 };
    static const char* const PROBE_BODY;
    static constexpr long CONNECT_DELAY_MS = 500;
    static constexpr long SESSION_RETRY_MS = 2000;

    explicit CMirelNetWifiMgr(IMirelNetWifiMgrNotifier* notifier);
    ~CMirelNetWifiMgr() override;
    CMirelNetWifiMgr(const CMirelNetWifiMgr&) = delete;
    CMirelNetWifiMgr& operator=(const CMirelNetWifiMgr&) = delete;

    MIResult Construct();
    MIResult StartCheckingIpRoutable();
    MIResult CreateHttpSession();

    State GetState() const { return state_; }
    bool IsConnected() const { return connected_; }
    bool IsActivated() const { return activated_; }

    void OnWifiActivated(result r) override;
    void OnWifiDeactivated(result r) override;
    void OnWifiConnected(const Qel::Base::String& ssid, result r) override;
    void OnWifiDisconnected() override;
    void OnWifiRssiChanged(long) override {}
    void OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result r) override;

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int,
                                      bool) override {}
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* pCert) override {
        delete pCert;
    }
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    static MIString HubServiceUrl();
    void DropSession();
    void SetUsingWifi(bool on);

    bool connected_ = false;
    bool activated_ = false;
    bool scanCompleted_ = false;
    bool sessionRetryUsed_ = false;
    State state_ = STATE_IDLE;
    std::unique_ptr<Qel::Net::Wifi::WifiManager> wifi_;
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;   // the session's
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    IMirelNetWifiMgrNotifier* notifier_;
};

#pragma once
// The one web call of an operator-billing purchase: a plain HTTP GET of the
// operator's billing address that the store server handed out, over the
// data account (APN) that the server names, following redirects (at most
// MAX_REDIRECTS, so a loop ends). It tells its observer in one boolean
// whether the call reached a 200 answer; the page itself is not read. With
// the store client's debug level at 1 or more it keeps the raw answers in
// an owner-only file, Set-Cookie and Authorization values blanked. Owned by
// the direct-billing helper; the data connection lives as long as it does.
// Main thread.

#include <memory>

#include "MirelTypes.h"

#include "Qel/Net/INetConnectionEventListener.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Io { class File; } }
namespace Qel { namespace Net { class NetConnection; } }
namespace Qel { namespace Net { namespace Http { class HttpSession; class HttpTransaction; } } }

extern const char* const MIREL_DIRECTBILL_NET_CONNECTION_HTTP_BODY_STORE_PATH;

class IMirelDirectBillNetConnectionObserver {
public:
    virtual void NotifyDirectBillConnectionResult(bool succeeded) = 0;

protected:
    ~IMirelDirectBillNetConnectionObserver() = default;
};

class CMirelDirectBillNetConnection : public Qel::Net::Http::IHttpTransactionEventListener,
                                      public Qel::Net::INetConnectionEventListener {
public:
    static constexpr int MAX_REDIRECTS = 10;

    CMirelDirectBillNetConnection();
    ~CMirelDirectBillNetConnection() override;
    CMirelDirectBillNetConnection(const CMirelDirectBillNetConnection&) = delete;
    CMirelDirectBillNetConnection& operator=(const CMirelDirectBillNetConnection&) = delete;

    MIResult Construct(IMirelDirectBillNetConnectionObserver* observer);
    MIResult StartPurchase(MIString& url);
    MIResult StartPurchase(MIString& url, MIString& apnName);
    MIResult GetNetAccountId(Qel::Net::NetAccountId& accountId);
    MIResult SendHttpRequest();
    MIResult GetSpecificParamFromHeader(Qel::Net::Http::HttpTransaction* transaction, MIString& fieldName,
                                        MIString& value);

    void OnNetConnectionStarted(Qel::Net::NetConnection& connection, result r) override;
    void OnNetConnectionStopped(Qel::Net::NetConnection& connection, result r) override;
    void OnNetConnectionSuspended(Qel::Net::NetConnection& connection) override;
    void OnNetConnectionResumed(Qel::Net::NetConnection& connection) override;
    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int,
                                      bool) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override;

    int RedirectsFollowed() const { return redirects_; }

private:
    void Report(bool succeeded);
    bool DebugMode() const;
    void Capture(const std::string& bytes);

    MIString url_;
    MIString apnName_;
    std::unique_ptr<Qel::Net::NetConnection> netConnection_;
    std::unique_ptr<Qel::Net::Http::HttpSession> httpSession_;
    std::unique_ptr<Qel::Net::Http::HttpTransaction> transaction_;
    std::unique_ptr<Qel::Io::File> responseFile_;
    IMirelDirectBillNetConnectionObserver* observer_ = nullptr;
    int redirects_ = 0;
    bool reported_ = false;
};

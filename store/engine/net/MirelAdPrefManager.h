#pragma once
// Asks the ad service's opt-in server whether this device takes targeted
// advertising and sends the user's choice, each as one HTTPS GET carrying
// the device id; one answer per request reaches the observer (for a choice
// whose link broke, the server's state as a check reads it). Created and
// owned by the my-page list form; main thread.

#include <memory>

#include "MirelTypes.h"

#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

enum AdPrefStep : signed char { ADPREF_STEP_NONE = -1, ADPREF_STEP_CHECK = 0, ADPREF_STEP_OPT = 1 };

class IMirelCheckAdPrefEnableObserver {
public:
    virtual void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool result) = 0;

protected:
    ~IMirelCheckAdPrefEnableObserver() = default;
};

class MirelAdPrefManager : public Qel::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int CHOICE_OPT_IN = 6000;
    // The opt-in server of the ad service (a deployment setting).
    static const char* const DEFAULT_SERVER_URL;

    MirelAdPrefManager() = default;
    ~MirelAdPrefManager() override;
    MirelAdPrefManager(const MirelAdPrefManager&) = delete;
    MirelAdPrefManager& operator=(const MirelAdPrefManager&) = delete;

    MIResult Construct(IMirelCheckAdPrefEnableObserver* observer);
    void SetServerUrl(const MIString& url) { serverUrl_ = url; }
    MIString GetServerUrl() const { return serverUrl_; }
    MIResult MakeSendReqeustForOPT(int choice);
    MIResult MakeSendReqeustForCheckAdPref();
    MIResult GetDeviceId(MIString& out);
    MIResult SendHttpRequest(MIString& url);
    MIResult CheckResultCode(MIString& body);

    AdPrefStep GetStep() const { return step_; }
    bool IsServerOptIn() const { return serverOptIn_; }

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int,
                                      bool) override {}
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* pCert) override {
        delete pCert;   // not resumed: the transaction ends as aborted
    }

private:
    MIString Url(const char* pathAndQuery, const MIString& deviceId) const;
    void DropSession();

    IMirelCheckAdPrefEnableObserver* observer_ = nullptr;
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;   // the session's
    bool serverOptIn_ = false;
    AdPrefStep step_ = ADPREF_STEP_NONE;
    MIString serverUrl_ = MIString(DEFAULT_SERVER_URL);
};

#pragma once
// Fetches the download agent's own package over HTTP(S) when the agent is
// not installed (nothing else could fetch it), into
// "/Home/Share/Upgrade/Dravik.oap", and reports progress (0-100), failure
// (256) or completion (257) for the agent's application id to a progress
// observer (the view manager, which installs the package on 257). Completion
// is reported only after a status of 200 or 206, a server certificate the
// platform verified (HTTPS), and a body of the announced size written whole;
// after anything else the partial file is removed. One object per download,
// created and owned by the view manager; main thread.

#include <memory>

#include "IMirelEngInterfaceProgressObserver.h"
#include "MirelTypes.h"

#include "Qel/Io/File.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class CMirelEmergencyUpgrade : public Qel::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int RESULT_FAILED = 256;
    static constexpr int RESULT_COMPLETED = 257;
    static const char* const UPGRADE_FOLDER;   // "/Home/Share/Upgrade"
    static const char* const PACKAGE_PATH;     // "/Home/Share/Upgrade/Dravik.oap"

    explicit CMirelEmergencyUpgrade(IMirelEngInterfaceProgressObserver* observer);
    ~CMirelEmergencyUpgrade() override;
    CMirelEmergencyUpgrade(const CMirelEmergencyUpgrade&) = delete;
    CMirelEmergencyUpgrade& operator=(const CMirelEmergencyUpgrade&) = delete;

    MIResult SendUpgradeRequest(const MIString& url, double size);
    MIResult InitHttpHeader();
    MIResult SendHttpRequest();
    MIResult ReportUpgradeResult(int value);

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* pCert) override {
        // Refused by the platform's verification: not resumed, so aborted.
        delete pCert;
    }

private:
    // Ends the download: closes the transfer, removes a partial package and
    // reports `value` (256 or 257).
    void Finish(int value);

    IMirelEngInterfaceProgressObserver* observer_;
    std::unique_ptr<Qel::Io::File> file_;
    MIString url_;
    int expected_ = 0;
    int received_ = 0;
    MIString host_;
    std::unique_ptr<Qel::Net::Http::HttpHeader> header_;
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;   // the session's
    bool finished_ = false;
};

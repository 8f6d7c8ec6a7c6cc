#pragma once
// Fetches and installs a settings file that the store server names. The
// application shell creates one when the self-upgrade answer carries a
// configuration id; when the id differs from the stored one (key 45), the
// replacement asks the server for the file's address (getUxbConfiguration),
// downloads it over HTTP (over HTTPS when the store server speaks HTTPS;
// following at most MAX_REDIRECTS redirects, never from https to http),
// and when it is a settings file gives it every key of the shipped file
// that it lacks (with the working file's values), installs it with
// CMirelConfiguration::ReplaceMirelConfig and stores the new id in it. The outcome of a started
// replacement reaches the observer exactly once, as the last action of the
// callback that decides it; the observer may delete the object there.
//
// Owned by the application shell. Main thread: the engine delivers
// RequestComplete from its event handling, the HTTP session its callbacks
// through the event loop.

#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"

#include "Qel/Net/Http/IHttpTransactionEventListener.h"

namespace Qel { namespace Io { class File; } }
namespace Qel { namespace Net { namespace Http { class HttpSession; class HttpTransaction; } } }

class CMirelEngInterface;
class CMirelRespXmlGetUxbConfiguration;

// Where the downloaded body is collected (shared with the direct-billing
// connection of the purchase flows).
extern const char* const MIREL_CONFIGREPLACEMENT_HTTP_BODY_STORE_PATH;   // "/Home/Doc/DirectbillResponse.dat"

class IMirelConfigReplacementObserver {
public:
    virtual void NotifyReplacementResult(bool success) = 0;

protected:
    ~IMirelConfigReplacementObserver() = default;
};

class CMirelConfigReplacement : public Qel::Net::Http::IHttpTransactionEventListener, public IMirelEngInterfaceCb {
public:
    // Redirects followed for one download; one more ends it as a failure.
    static constexpr int MAX_REDIRECTS = 5;

    CMirelConfigReplacement();
    ~CMirelConfigReplacement() override;
    CMirelConfigReplacement(const CMirelConfigReplacement&) = delete;
    CMirelConfigReplacement& operator=(const CMirelConfigReplacement&) = delete;

    MIResult Construct(IMirelConfigReplacementObserver* observer, CMirelEngInterface* engine);
    // Success once the getUxbConfiguration request is on its way; E_FAILURE
    // for an empty id or the id already installed.
    MIResult StartReplacement(MIString& id);

    // Engine callbacks.
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList* jobs) override {}

    // HTTP callbacks.
    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                   int recommendedChunkSize) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override {}
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession& session,
                                                Qel::Net::Http::HttpTransaction& transaction,
                                                Qel::Base::String* pCert) override;
    void OnTransactionAuthRequired(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction) {}

    // The transaction id of the getUxbConfiguration request (0 before).
    int GetTransactionId() const { return transactionId_; }
    // The address being downloaded (after redirects, the latest), or empty.
    MIString GetConfigurationUrl() const;

private:
    MIResult SendGetConfiguration();
    MIResult SendHttpRequest();
    MIResult GetSpecificParamFromHeader(Qel::Net::Http::HttpTransaction* transaction, MIString& name, MIString& value);
    MIResult OpenDownloadFile();
    void CloseDownloadFile();
    void Notify(bool success);
    void FollowRedirect(Qel::Net::Http::HttpTransaction& transaction);
    void Install();
    static bool IsHttps(const MIString& url);
    static bool IsHttp(const MIString& url);

    MIString configurationId_;
    int transactionId_ = 0;
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    std::unique_ptr<Qel::Io::File> downloadFile_;
    CMirelEngInterface* engine_ = nullptr;
    std::unique_ptr<CMirelRespXmlGetUxbConfiguration> answer_;
    IMirelConfigReplacementObserver* observer_ = nullptr;
    int redirects_ = 0;
    bool notified_ = false;
};

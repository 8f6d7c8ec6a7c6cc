#pragma once
// The HTTP exchange of a friend recommendation: one signed POST of the
// request text to the service's "/buddy/list" at a time. The reply's status,
// header and body are kept until the next one, and the form shown hears
// 9961 when a response arrived (whatever its status) or 9960 when the
// exchange failed, was aborted or met a certificate that does not verify.

#include <memory>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpProgressEventListener.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class HttpCommandManager : public Qel::Net::Http::IHttpTransactionEventListener,
                           public Qel::Net::Http::IHttpProgressEventListener {
public:
    using String = Qel::Base::String;
    using HttpSession = Qel::Net::Http::HttpSession;
    using HttpTransaction = Qel::Net::Http::HttpTransaction;

    ~HttpCommandManager() override;

    // Failure, changing nothing, while an exchange runs.
    result SendHttpPost(const String& xmlText);
    bool IsBusy() const { return transaction_ != nullptr; }
    void GetResponseString(String& out) const { out = body_; }
    int GetStatusCode() const { return statusCode_; }

    void OnTransactionReadyToRead(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionAborted(HttpSession& session, HttpTransaction& transaction, result r) override;
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override {}
    void OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(HttpSession& session, HttpTransaction& transaction,
                                                String* cert) override;
    void OnHttpUploadInProgress(HttpSession&, HttpTransaction&, long long, long long) override {}
    void OnHttpDownloadInProgress(HttpSession&, HttpTransaction&, long long, long long) override {}

private:
    // Keeps what the response holds; false without a response.
    bool ReadResponse(HttpTransaction& transaction, const char* tag);
    void End(HttpSession& session, HttpTransaction& transaction, long event);

    std::unique_ptr<HttpTransaction> transaction_;
    std::unique_ptr<HttpSession> session_;
    int statusCode_ = 0;
    String statusText_;
    String body_;
    String rawHeader_;
};

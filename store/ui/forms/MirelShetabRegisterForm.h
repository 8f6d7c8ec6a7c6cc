#pragma once
// Form 1059: the debit-card registration on the payment side's web page
// (the configuration's iran-debit address) in an embedded web control. The
// page reports its outcome by navigating to an address ending in
// "Status=AUTHORIZED" or "Status=FAIL"; once that page has loaded, the
// message popup tells the user and closes the form with 7077 (registered,
// the card is no longer missing) or 7078; back closes it with 7079.
//
// An outcome is believed only from an https address whose host is the
// registration page's own or one of the configured payment hosts
// (CMirelConfiguration::GetPaymentHosts): any other page could claim a
// registration that never happened. Logs carry addresses without their
// query and header names without values. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Web/Controls/ILoadingListener.h"
#include "Qel/Web/Controls/IWebDownloadListener.h"

namespace Qel { namespace Web { namespace Controls { class Web; } } }

class MirelShetabRegisterForm : public MirelDetailFormBase,
                                public Qel::Web::Controls::ILoadingListener,
                                public Qel::Web::Controls::IWebDownloadListener {
public:
    static constexpr int RETURN_REGISTERED = 7077;
    static constexpr int RETURN_FAILED = 7078;
    static constexpr int RETURN_BACK = 7079;

    MirelShetabRegisterForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateDetail() override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;

    bool OnHttpAuthenticationRequestedN(const Qel::Base::String& host, const Qel::Base::String& realm,
                                        Qel::Web::Controls::AuthenticationChallenge* challenge) override;
    void OnHttpAuthenticationCanceled() override;
    void OnLoadingStarted() override;
    void OnLoadingCanceled() override;
    void OnLoadingErrorOccurred(Qel::Web::Controls::LoadingErrorType error, const Qel::Base::String& reason) override;
    void OnLoadingCompleted() override;
    void OnEstimatedProgress(int progress) override;
    void OnPageTitleReceived(const Qel::Base::String& title) override;
    bool OnLoadingRequested(const Qel::Base::String& url, Qel::Web::Controls::WebNavigationType type) override;
    Qel::Web::Controls::DecisionPolicy OnWebDataReceived(const Qel::Base::String& mime,
                                                         const Qel::Net::Http::HttpHeader& header) override;
    void OnWebChunkedDataReceived(Qel::Base::ByteBuffer& chunk) override;
    void OnWebDataDownloadCompleted() override;
    void OnWebDownloadFailed(Qel::Web::Controls::LoadingErrorType error) override;

    Qel::Web::Controls::Web* WebControl() const { return web_; }
    bool Succeeded() const { return succeeded_; }
    bool Failed() const { return failed_; }
    // The address as logged: without query, fragment or user info.
    static MIString LoggedUrl(const MIString& url);

private:
    // The address may carry an outcome: https from the page's own host or a configured one.
    bool IsTrustedOrigin(const MIString& url) const;

    Qel::Web::Controls::Web* web_ = nullptr;
    MIString pageHost_;
    bool succeeded_ = false;
    bool failed_ = false;
};

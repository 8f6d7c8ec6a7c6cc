#pragma once
// A web control's loading watched for failure: when a page cannot be
// loaded (no connection, an unknown host, an error status, a refused
// certificate), a readable notice takes the web control's place instead of
// a blank page; a later page that loads brings the web control back.

#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Container.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Web/Controls/ILoadingListener.h"
#include "Qel/Web/Controls/Web.h"

class WebPageNotice : public Qel::Web::Controls::ILoadingListener {
public:
    // The web control (deleted after this, with its form) tells nobody.
    ~WebPageNotice() override;
    // Listens to the web control; the notice is added to the container
    // (hidden), with the web control's bounds.
    void Attach(Qel::Web::Controls::Web& web, Qel::Ui::Container& container);
    // The web control and the notice take the new bounds.
    void SetBounds(const Qel::Graphics::Rectangle& bounds);
    bool IsShown() const { return notice_ != nullptr && notice_->GetShowState(); }

    bool OnHttpAuthenticationRequestedN(const Qel::Base::String&, const Qel::Base::String&,
                                        Qel::Web::Controls::AuthenticationChallenge*) override {
        return false;
    }
    void OnHttpAuthenticationCanceled() override {}
    void OnLoadingStarted() override;
    void OnLoadingCanceled() override {}
    void OnLoadingErrorOccurred(Qel::Web::Controls::LoadingErrorType error, const Qel::Base::String& reason) override;
    void OnLoadingCompleted() override;
    void OnEstimatedProgress(int) override {}
    void OnPageTitleReceived(const Qel::Base::String&) override {}
    bool OnLoadingRequested(const Qel::Base::String&, Qel::Web::Controls::WebNavigationType) override { return false; }
    Qel::Web::Controls::DecisionPolicy OnWebDataReceived(const Qel::Base::String&,
                                                          const Qel::Net::Http::HttpHeader&) override {
        return Qel::Web::Controls::WEB_DECISION_CONTINUE;
    }

private:
    void Show(bool failed);
    Qel::Web::Controls::Web* web_ = nullptr;
    Qel::Ui::Controls::Label* notice_ = nullptr;
};

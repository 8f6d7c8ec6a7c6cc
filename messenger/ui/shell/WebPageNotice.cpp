/*
 * Swaps a web control and a label that share one place, according to the loading events heard.
 * Attach registers this object as listener and adds the hidden label; from then on a load that
 * starts or completes shows the web control, and an error shows the label. Before Attach, Show and
 * SetBounds change nothing.
 */
#include "WebPageNotice.h"

#include "QMRSystemUtil.h"

using Qel::Base::String;

WebPageNotice::~WebPageNotice() {
    if (web_) web_->SetLoadingListener(nullptr);
}

void WebPageNotice::Attach(Qel::Web::Controls::Web& web, Qel::Ui::Container& container) {
    web_ = &web;
    web.SetLoadingListener(this);
    notice_ = new Qel::Ui::Controls::Label();
    notice_->Construct(web.GetBounds(), QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_PAGE_LOAD_FAILED")));
    notice_->SetName(String("IDC_WEB_NOTICE"));
    notice_->SetTextColor(Qel::Graphics::Color::COLOR_BLACK);
    notice_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    notice_->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    notice_->SetShowState(false);
    container.AddControl(*notice_);
}

void WebPageNotice::SetBounds(const Qel::Graphics::Rectangle& bounds) {
    if (web_) web_->SetBounds(bounds);
    if (notice_) notice_->SetBounds(bounds);
}

// The notice goes as soon as a new load begins, so a retry does not run behind the old failure.
void WebPageNotice::OnLoadingStarted() { Show(false); }

void WebPageNotice::OnLoadingCompleted() { Show(false); }

void WebPageNotice::OnLoadingErrorOccurred(Qel::Web::Controls::LoadingErrorType error, const String& reason) {
    QMRSystemUtil::WriteLog("[EXCEPTION] Web page not loaded (%d): %ls", static_cast<int>(error), reason.GetPointer());
    Show(true);
}

void WebPageNotice::Show(bool failed) {
    if (notice_ == nullptr || web_ == nullptr) return;
    // The two states are always opposite, so the controls never cover each other.
    web_->SetShowState(!failed);
    notice_->SetShowState(failed);
    notice_->RequestRedraw();
    web_->RequestRedraw();
}

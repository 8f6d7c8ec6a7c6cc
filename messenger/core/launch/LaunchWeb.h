#pragma once
// A web page of the first-run road (terms, privacy) over the whole client
// area; back pops it.

#include "BaseForm.h"
#include "WebPageNotice.h"

class LaunchWeb : public BaseForm {
public:
    void SetUrl(const Qel::Base::String& address) { address_ = address; }
    const Qel::Base::String& GetUrl() const { return address_; }
    bool Initialize() override;
    // The page keeps covering the client area.
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void LoadUrl();
    // True while the page that could not be loaded says so.
    bool IsFailureShown() const { return notice_.IsShown(); }

private:
    Qel::Base::String address_;
    Qel::Web::Controls::Web* web_ = nullptr;
    WebPageNotice notice_;
};

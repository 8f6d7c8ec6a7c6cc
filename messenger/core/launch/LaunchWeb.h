#pragma once
// A web page of the first-run road (terms, privacy) over the whole client
// area; back pops it.

#include "BaseForm.h"

namespace Qel { namespace Web { namespace Controls { class Web; } } }

class LaunchWeb : public BaseForm {
public:
    void SetUrl(const Qel::Base::String& address) { address_ = address; }
    const Qel::Base::String& GetUrl() const { return address_; }
    bool Initialize() override;
    // The page keeps covering the client area.
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void LoadUrl();

private:
    Qel::Base::String address_;
    Qel::Web::Controls::Web* web_ = nullptr;
};

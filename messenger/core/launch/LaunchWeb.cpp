#include "LaunchWeb.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Web/Controls/Web.h"

bool LaunchWeb::Initialize() {
    using namespace Qel::Ui::Controls;
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    if (Footer* bar = GetFooter()) bar->SetBackButton();
    SetFormBackEventListener(this);
    SetOrientationType();
    web_ = new Qel::Web::Controls::Web();
    Qel::Graphics::Dimension size = GetClientAreaBounds().GetSize();
    web_->Construct(Qel::Graphics::Rectangle(0, 0, size.width, size.height));
    web_->SetName(Qel::Base::String("IDC_WEB"));
    AddControl(*web_);
    notice_.Attach(*web_, *this);
    LoadUrl();
    return true;
}

void LaunchWeb::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    Qel::Graphics::Dimension size = GetClientAreaBounds().GetSize();
    notice_.SetBounds(Qel::Graphics::Rectangle(0, 0, size.width, size.height));
    Draw();
}

void LaunchWeb::LoadUrl() {
    if (web_ && address_.GetLength() > 0) web_->LoadUrl(address_);
}

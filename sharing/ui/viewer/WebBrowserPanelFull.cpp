/*
 * Shows a web page over the whole panel with a back button on top, and turns a press of that
 * button into a close request to the owner form. Both controls are created while the panel
 * initializes, so a page can be loaded only after that. Closing is left to the form, which gets a
 * user event.
 */
#include "viewer/WebBrowserPanelFull.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

result WebBrowserPanelFull::Construct(const Rectangle& bounds)
{
    return Panel::Construct(bounds, Qel::Ui::Controls::GROUP_STYLE_NONE);
}

result WebBrowserPanelFull::OnInitializing()
{
    result r = Panel::OnInitializing();
    if (IsFailed(r)) return r;
    const Rectangle bounds = GetBounds();
    auto* web = new Qel::Web::Controls::Web();
    // Until AddControl succeeds the control is deleted here on failure; web_ is set only
    // afterwards, so it does not point at a freed control.
    if (IsFailed(web->Construct(Rectangle(0, 0, bounds.width, bounds.height))) || IsFailed(AddControl(*web))) {
        delete web;
        return E_FAILURE;
    }
    web_ = web;
    web_->SetCompositeMode(Qel::Web::Controls::WEB_COMPOSITE_MODE_TRANSPARENT);
    web_->SetFocus();
    auto* back = new Qel::Ui::Controls::Button();
    // In a 480 by 800 panel this puts the button at (392, 710), 6 pixels from the right edge and
    // 26 from the bottom.
    if (IsFailed(back->Construct(Rectangle(bounds.width - 88, bounds.height - 90, 82, 64), String(L"")))) {
        delete back;
        return E_FAILURE;
    }
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    std::unique_ptr<Qel::Graphics::Bitmap> face(
        images->GetNinePatchedBitmapN(String(L"00_header_button_bg.9.png"), Qel::Graphics::Dimension(82, 64)));
    if (face) back->SetNormalBackgroundBitmap(*face);
    if (Qel::Graphics::Bitmap* icon = images->GetResource(String(L"00_footer_icon_back.png")))
        back->SetNormalBitmap(Qel::Graphics::Point(15, 6), *icon);
    if (Qel::Graphics::Bitmap* icon = images->GetResource(String(L"00_footer_icon_back_press.png")))
        back->SetPressedBitmap(Qel::Graphics::Point(15, 6), *icon);
    back->SetActionId(kActionBack);
    back->AddActionEventListener(*this);
    web_->SetBounds(Rectangle(0, 0, bounds.width, bounds.height));
    if (IsFailed(AddControl(*back))) {
        delete back;
        return E_FAILURE;
    }
    back_ = back;
    // The web control covers the whole panel, button included.
    SetControlAlwaysOnTop(*back_, true);
    web_->SetShowState(true);
    back_->SetShowState(true);
    return E_SUCCESS;
}

result WebBrowserPanelFull::LoadUrl(const String& url)
{
    return web_ ? web_->LoadUrl(url) : E_INVALID_STATE;
}

void WebBrowserPanelFull::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId == kActionBack && owner_) owner_->SendUserEvent(kCloseFullScreenView, nullptr);
}

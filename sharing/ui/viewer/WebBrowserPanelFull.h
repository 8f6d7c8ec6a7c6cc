#pragma once
// The full-screen map's panel: a web control over the whole panel and a
// back button in its lower right corner that asks the owner form to close.

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Web/Controls/Web.h"

class WebBrowserPanelFull : public Qel::Ui::Controls::Panel, public Qel::Ui::IActionEventListener {
public:
    static constexpr int kActionBack = 100;
    static constexpr long kCloseFullScreenView = 9000;

    explicit WebBrowserPanelFull(Qel::Ui::Controls::Form* owner) : owner_(owner) {}

    result Construct(const Qel::Graphics::Rectangle& bounds);
    result OnInitializing() override;
    result OnTerminating() override { return Panel::OnTerminating(); }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    result LoadUrl(const Qel::Base::String& url);

    Qel::Web::Controls::Web* GetWeb() const { return web_; }
    Qel::Ui::Controls::Button* GetBackButton() const { return back_; }

private:
    Qel::Ui::Controls::Form* owner_;
    Qel::Web::Controls::Web* web_ = nullptr;
    Qel::Ui::Controls::Button* back_ = nullptr;
};

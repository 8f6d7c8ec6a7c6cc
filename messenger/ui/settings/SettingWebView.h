#pragma once
// The help pages of the messenger's web site in a web control, with the
// settings header and a back button. Leaving the form empties the web
// control's cache and cookies.

#include "CommonPopup.h"
#include "SettingBase.h"
#include "WebPageNotice.h"

class SettingWebView : public SettingBase, public CommonPopup {
public:
    static constexpr int PAGE_HELP = 1007;

    void SetWebTitle(int pageId);
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnCallBack(bool, bool) override {}
    void LoadUrl(int pageId);
    // The address of a page; empty for an unknown page id.
    static Qel::Base::String PageUrl(int pageId);
    Qel::Web::Controls::Web* GetWeb() const { return __pWeb; }
    // True while the page that could not be loaded says so.
    bool IsFailureShown() const { return __notice.IsShown(); }

private:
    Qel::Web::Controls::Web* __pWeb = nullptr;
    WebPageNotice __notice;
    Qel::Base::String __title;
    int __nPageId = 0;
};

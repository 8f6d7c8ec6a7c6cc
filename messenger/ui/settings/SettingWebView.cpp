/*
 * Shows a web page chosen by page id inside a settings form. SetWebTitle has to run before
 * OnInitializing, which reads the stored title and id, builds the web control and starts the load.
 */
#include "SettingWebView.h"

#include "AesDecoder.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Web/Controls/Web.h"

using Qel::Base::String;

void SettingWebView::SetWebTitle(int pageId) {
    // Only the help page brings a title; another id is still stored but leaves the title as it
    // was.
    if (pageId == PAGE_HELP) __title = QMRSystemUtil::GetStringTableStr(String("IDS_SETTINGS_HELP"));
    __nPageId = pageId;
}

bool SettingWebView::Initialize() {
    using namespace Qel::Ui::Controls;
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingWebView"));
    SetOrientationType();
    return true;
}

result SettingWebView::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, __title);
    SetFooterStyle(FOOTER_BACK, String(), String());
    __pWeb = new Qel::Web::Controls::Web();
    __pWeb->Construct(GetClientRect());
    __pWeb->SetName(String("IDC_WEB"));
    AddControl(*__pWeb);
    // Attached before the first load, so that a failure of that load can already be shown.
    __notice.Attach(*__pWeb, *this);
    LoadUrl(__nPageId);
    return E_SUCCESS;
}

result SettingWebView::OnTerminating() {
    if (__pWeb) {
        __pWeb->ClearCache();
        __pWeb->ClearCookie();
    }
    return E_SUCCESS;
}

String SettingWebView::PageUrl(int pageId) {
    if (pageId != PAGE_HELP) return String();
    // The help address is a setting kept enciphered; the language code is
    // the value of its last query argument.
    return AesDecoder().URLDecode(InitConst::FAQ_U) + InitConst::LANGUAGE;
}

void SettingWebView::LoadUrl(int pageId) {
    // For an unknown id the control is given an empty address.
    if (__pWeb) __pWeb->LoadUrl(PageUrl(pageId));
    RequestRedraw(true);
}

void SettingWebView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    __notice.SetBounds(GetClientRect());
    Draw();
    Show();
}

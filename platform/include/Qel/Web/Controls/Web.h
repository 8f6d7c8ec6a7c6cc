#pragma once
// A web control that loads and shows pages, without scripts. http and
// https go through the platform's HTTP layer (certificates verified; a
// failed check is a loading error); the control follows redirects itself,
// at most 10, offering each hop to the loading listener. Pages in the host
// root load by virtual path ("/Home/page.html") or file URL
// ("file:///Home/page.html"); a path outside the root is refused. Other
// schemes are offered to the listener and then refused.
//
// HTML is parsed into text blocks, links, pictures (shown by their
// alternative text) and forms, and drawn into the frame: wrapped text,
// underlined links, boxed fields and buttons, scrolled by drags. A tap on
// a link follows it, on a button submits its form, on a field makes its
// form the one SubmitForm sends (UiDriver::WebSetField fills fields).
//
// Cookies are kept in "/Home/_WebPrivateData/Cookie", a cache folder
// beside it ("/Home/_WebPrivateData/Cache"), both readable by the owner
// only. Pages are read up to 4 MiB, downloads up to 64 MiB. The log holds
// addresses without their query; never header values, cookies or form
// values. Main thread only; the control may be deleted from inside its
// listeners' callbacks.

#include <memory>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Ui/Control.h"
#include "Qel/Web/Controls/ILoadingListener.h"
#include "Qel/Web/Controls/IWebDownloadListener.h"
#include "Qel/Web/Controls/WebSetting.h"
#include "Qel/Web/Controls/WebTypes.h"

namespace Qel { namespace Web { namespace Controls {

class WebPage;

class Web : public Ui::Control {
public:
    static constexpr int MAX_REDIRECTS = 10;
    static constexpr long long MAX_PAGE_BYTES = 4LL << 20;
    static constexpr long long MAX_DOWNLOAD_BYTES = 64LL << 20;

    Web();
    ~Web() override;

    result Construct(const Graphics::Rectangle& rect);
    // Starts loading (after OnLoadingRequested); E_INVALID_ARG for an empty address.
    result LoadUrl(const Base::String& url);
    // Ends the loading under way (OnLoadingCanceled); nothing when idle.
    result StopLoading();
    bool IsLoading() const;
    result SetSetting(const WebSetting& setting);
    WebSetting GetSetting() const { return setting_; }
    void SetLoadingListener(ILoadingListener* pLoadingListener) { loadingListener_ = pLoadingListener; }
    void SetDownloadListener(IWebDownloadListener* pDownloadListener) { downloadListener_ = pDownloadListener; }
    result SetCompositeMode(WebCompositeMode mode);
    WebCompositeMode GetCompositeMode() const { return compositeMode_; }
    // Deletes the cached files / the stored cookies.
    result ClearCache();
    result ClearCookie();

    // The address of the page shown (after redirects), its title and text.
    Base::String GetUrl() const;
    Base::String GetTitle() const;
    Base::String GetTextN() const;

    // ---- Host side (driver) ---------------------------------------------
    // Follows the first link whose text contains the text (E_OBJ_NOT_FOUND).
    result FollowLink(const Base::String& text);
    // Sets a form field by name (E_OBJ_NOT_FOUND).
    result SetFieldText(const Base::String& name, const Base::String& text);
    // Submits the form of the last field set, else the first form.
    result SubmitForm();
    int GetScrollPosition() const { return scroll_; }
    result SetScrollPosition(int position);
    int GetContentHeight() const;

    const char* GetTypeName() const override { return "Web"; }
    Base::String GetDisplayText() const override { return GetTitle(); }
    void DescribeState(std::string& out) const override;
    bool CanScroll(int dx, int dy) const override { return true; }

protected:
    void PaintSelf(Ui::UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(Ui::TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;

private:
    friend class WebPage;
    WebSetting setting_;
    ILoadingListener* loadingListener_ = nullptr;
    IWebDownloadListener* downloadListener_ = nullptr;
    WebCompositeMode compositeMode_ = WEB_COMPOSITE_MODE_NONE;
    std::unique_ptr<WebPage> page_;
    int scroll_ = 0;
    int pressScroll_ = 0;
    Graphics::Point pressPoint_;
    bool dragged_ = false;
    int lastForm_ = -1;
};

}}}  // namespace Qel::Web::Controls

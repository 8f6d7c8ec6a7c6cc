#pragma once
// Settings of a web control. The host control runs no scripts: the
// JavaScript switch is kept and reported, nothing more. Without automatic
// image loading pictures show only their alternative text (as they do
// anyway on the host).

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Web { namespace Controls {

class WebSetting : public Base::Object {
public:
    WebSetting() = default;
    ~WebSetting() override = default;
    WebSetting(const WebSetting&) = default;
    WebSetting& operator=(const WebSetting&) = default;

    void SetJavascriptEnabled(bool enable) { javascript_ = enable; }
    bool IsJavascriptEnabled() const { return javascript_; }
    void SetAutoImageLoadEnabled(bool enable) { autoImageLoad_ = enable; }
    bool IsAutoImageLoadEnabled() const { return autoImageLoad_; }
    // Sent as User-Agent; empty: the device's default user agent.
    void SetUserAgent(const Base::String& agent) { userAgent_ = agent; }
    Base::String GetUserAgent() const { return userAgent_; }
    // Text size of the page's paragraphs (headings are larger).
    void SetFontSize(int size) { fontSize_ = size < 12 ? 12 : (size > 60 ? 60 : size); }
    int GetFontSize() const { return fontSize_; }

private:
    bool javascript_ = true;
    bool autoImageLoad_ = true;
    Base::String userAgent_;
    int fontSize_ = 26;
};

}}}  // namespace Qel::Web::Controls

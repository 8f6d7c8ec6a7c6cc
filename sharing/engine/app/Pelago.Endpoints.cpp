// The content service's addresses and the header set of every request to
// it, and the static map image address of location contents.

#include "app/Pelago.h"

#include "Qel/App/AppRegistry.h"
#include "Qel/Base/Utility/UrlEncoder.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Locales/LocaleManager.h"

using Qel::Base::String;

namespace {

// Built-in defaults; the registry keys of the same names override them.
const wchar_t* const kDefaultServerHost = L"api.norwend-services.example";
const wchar_t* const kDefaultServerScheme = L"https";
const wchar_t* const kDefaultMapHost = L"maps.example.com";
const wchar_t* const kDefaultVideoHost = L"www.video.example.com";
const wchar_t* const kDefaultVideoMobileHost = L"m.video.example.com";
const wchar_t* const kDefaultStoreHost = L"apps.norwend-services.example";

String Setting(Qel::App::AppRegistry* registry, const wchar_t* key, const String& fallback)
{
    String value;
    if (registry != nullptr && !IsFailed(registry->Get(String(key), value))) {
        value.Trim();
        if (!value.IsEmpty() && value != String(L"-")) return value;
    }
    return fallback;
}

}  // namespace

String Pelago::GetQelServerHostName() const
{
    return Setting(GetAppRegistry(), L"SERVICE_HOST", String(kDefaultServerHost));
}

String Pelago::GetQelServerRootUrl() const
{
    // The scheme is a setting (HTTPS by default) so that a test can point
    // the application at a loopback service; the path never changes.
    String url = Setting(GetAppRegistry(), L"SERVICE_SCHEME", String(kDefaultServerScheme));
    url.Append(L"://");
    url.Append(Setting(GetAppRegistry(), L"SERVICE_ADDRESS", GetQelServerHostName()));
    return url;
}

String Pelago::GetAmbrelServiceUrl() const
{
    String url = GetQelServerRootUrl();
    url.Append(L"/lifeservice/ambrel");
    return url;
}

String Pelago::GetAmbrelRegistryUrl() const
{
    String url = GetAmbrelServiceUrl();
    url.Append(L"/registry");
    return url;
}

String Pelago::GetAmbrelContentPushUrl() const
{
    String url = GetAmbrelServiceUrl();
    url.Append(L"/data");
    return url;
}

String Pelago::GetBuddyRecommendationUrl() const
{
    String url = GetAmbrelServiceUrl();
    url.Append(L"/buddy/list");
    return url;
}

String Pelago::GetAmbrelContentRetrievalUrl(const String& contentId) const
{
    String url = GetAmbrelServiceUrl();
    url.Append(L"/");
    url.Append(contentId);
    return url;
}

String Pelago::GetUserAgent()
{
    String platform;
    GetPlatformAndDeviceModelName(platform);
    String agent(L"Ambrel/1.5.2.181 ");
    agent.Append(platform);
    agent.Append(L" ");
    Qel::Locales::LocaleManager manager;
    if (!IsFailed(manager.Construct())) {
        Qel::Locales::Locale locale = manager.GetSystemLocale();
        agent.Append(Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(locale.GetLanguageCode()));
        agent.Append(L"_");
        agent.Append(locale.GetCountryCodeString());
    }
    return agent;
}

void Pelago::FillHttpHeader(Qel::Net::Http::HttpHeader& header, const String& authorization, int contentLength)
{
    header.AddField(String(L"Authorization"), authorization);
    header.AddField(String(L"x-qel-appId"), GetAppId());
    header.AddField(String(L"x-qel-version"), String(L"v1"));
    header.AddField(String(L"Content-Type"), String(L"text/xml; charset=UTF-8"));
    header.AddField(String(L"Host"), GetQelServerHostName());
    header.AddField(String(L"User-Agent"), GetUserAgent());
    header.AddField(String(L"x-qel-deviceId"), GetDeviceId(true));
    header.AddField(String(L"x-qel-deviceType"), GetDeviceType());
    header.AddField(String(L"x-qel-platformType"), GetPlatformType());
    header.AddField(String(L"x-qel-serviceType"), GetServiceType());
    if (contentLength > 0) {
        String length;
        length.Append(contentLength);
        header.AddField(String(L"Content-Length"), length);
    }
}

result Pelago::GetLocationStaticMapImageUrl(double latitude, double longitude, int zoom, String& url)
{
    String out(L"https://");
    out.Append(Setting(GetAppRegistry(), L"MAP_HOST", String(kDefaultMapHost)));
    out.Append(L"/maps/api/staticmap?center=%s&zoom=%s&size=%s&sensor=false");
    String center(L"center=");
    center.Append(latitude);
    center.Append(L",");
    center.Append(longitude);
    String zoomText(L"zoom=");
    zoomText.Append(zoom);
    out.Replace(String(L"center=%s"), center);
    out.Replace(String(L"zoom=%s"), zoomText);
    out.Replace(String(L"size=%s"), String(L"size=456x370"));
    String marker(L"color:blue|label:S|");
    marker.Append(latitude);
    marker.Append(L",");
    marker.Append(longitude);
    String encoded;
    result r = Qel::Base::Utility::UrlEncoder::Encode(marker, String(L"UTF-8"), encoded);
    out.Append(L"&markers=");
    out.Append(encoded);
    DebugLog("Pelago::GetLocationStaticMapImageUrl", out, String());
    url = out;
    return r;
}

String Pelago::GetWebMapPageUrl() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"MAP_HOST", String(kDefaultMapHost)));
    url.Append(L"/maps");
    return url;
}

String Pelago::GetMapPlaceLink() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"MAP_HOST", String(kDefaultMapHost)));
    url.Append(L"/?q=");
    return url;
}

String Pelago::GetMapScriptUrl() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"MAP_HOST", String(kDefaultMapHost)));
    url.Append(L"/maps/api/js?sensor=false");
    return url;
}

String Pelago::GetMapStaticImagePrefix() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"MAP_HOST", String(kDefaultMapHost)));
    url.Append(L"/maps/api/staticmap?center=");
    return url;
}

String Pelago::GetVideoEmbedPrefix() const
{
    String prefix = Setting(GetAppRegistry(), L"VIDEO_HOST", String(kDefaultVideoHost));
    prefix.Append(L"/v/");
    return prefix;
}

String Pelago::GetVideoMobileWatchPrefix() const
{
    String prefix = Setting(GetAppRegistry(), L"VIDEO_MOBILE_HOST", String(kDefaultVideoMobileHost));
    prefix.Append(L"/?client=mv-norwend-lumora#/watch?v=");
    return prefix;
}

String Pelago::GetProductPageUrl() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"STORE_HOST", String(kDefaultStoreHost)));
    url.Append(L"/ambrel.html");
    return url;
}

String Pelago::GetDebugAccessCode() const
{
    String code;
    Qel::App::AppRegistry* registry = GetAppRegistry();
    if (registry != nullptr && !IsFailed(registry->Get(String(L"DEBUG_ACCESS_CODE"), code)) && !code.IsEmpty() &&
        code != String(L"-"))
        return code;
    return String(L"*#40718253*#");
}

String Pelago::GetPluginDownloadUrl() const
{
    String url(L"https://");
    url.Append(Setting(GetAppRegistry(), L"STORE_HOST", String(kDefaultStoreHost)));
    url.Append(L"/ambreldownload.html");
    return url;
}

// The phone and its packages, for MirelViewUtil: platform account, install
// location and free storage, installable counts, installed versions, the
// preloaded and postloaded store packages, the browser. Each function makes
// the platform object it needs for the one call and releases it.

#include "util/MirelViewUtil.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "util/CMirelUtil.h"
#include "util/MirelPlatformListenerDummies.h"
#include "view/MirelViewLog.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/DownloadUIManager.h"
#include "Qel/App/PackageInfo.h"
#include "Qel/App/PackageManager.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SettingInfo.h"

using Qel::Base::String;

bool MirelViewUtil::IsQelLoggedIn()
{
    String id, password;
    Qel::Security::Identity::IdentityInfo::GetValue(1, id);
    Qel::Security::Identity::IdentityInfo::GetValue(3, password);
    bool signedIn = !id.IsEmpty() && !password.IsEmpty();
    // Only presence matters; the password does not stay in memory.
    password.Clear();
    return signedIn;
}

MIResult MirelViewUtil::SetLoggingPermission()
{
    // The host has no life logger: nothing to switch on.
    MIREL_VIEW_FAILED(E_UNSUPPORTED_OPERATION);
    return E_UNSUPPORTED_OPERATION;
}

bool MirelViewUtil::GetLoggingPermission() { return false; }

bool MirelViewUtil::IsUsingExternalMemory()
{
    String value;
    return !IsFailed(Qel::System::SettingInfo::GetValue(String("AppInstallLocation"), value)) &&
           value == String("External");
}

MIResult MirelViewUtil::GetAvailableExternalStorage(long long& bytes)
{
    MIREL_VIEW_TRY(Qel::System::RuntimeInfo::GetValue(String("AvailableExternalStorage"), bytes));
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetAvailableInternalStorage(long long& bytes)
{
    MIREL_VIEW_TRY(Qel::System::RuntimeInfo::GetValue(String("AvailableInternalStorage"), bytes));
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetInstallableWidgetCount(int& count)
{
    MirelDownloadUIEventListenerDummy listener;
    Qel::App::DownloadUIManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    count = manager.GetAvailableWidgetCount();
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetInstallableAppCount(int& count)
{
    MirelDownloadUIEventListenerDummy listener;
    Qel::App::DownloadUIManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    count = manager.GetAvailableIconCount();
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetUpdateNotificationValue(MIString& value)
{
    MirelPackageEventListenerDummy listener;
    Qel::App::PackageManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    MIREL_VIEW_TRY(manager.AccessUpdateNotify(0, value));
    return E_SUCCESS;
}

MIResult MirelViewUtil::SetUpdateNotificationValue(const MIString& value)
{
    MirelPackageEventListenerDummy listener;
    Qel::App::PackageManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    String copy = value;
    MIREL_VIEW_TRY(manager.AccessUpdateNotify(1, copy));
    return E_SUCCESS;
}

int MirelViewUtil::PackageTypeOfContentType(int contentType)
{
    switch (contentType & 0xFF) {
    case 1: return Qel::App::PACKAGE_TYPE_WIDGET;
    case 2: return Qel::App::PACKAGE_TYPE_JAVA;
    case 4: return Qel::App::PACKAGE_TYPE_THEME;
    case 8: return Qel::App::PACKAGE_TYPE_FLASH;
    case 9: return Qel::App::PACKAGE_TYPE_WEBAPP;
    case 10:
    case 11: return Qel::App::PACKAGE_TYPE_CONTENT;
    default: return Qel::App::PACKAGE_TYPE_APP;
    }
}

MIResult MirelViewUtil::CheckAppInstalled(int contentType, const MIString& appId, bool& installed, MIString& version)
{
    MirelPackageEventListenerDummy listener;
    Qel::App::PackageManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    version = String();
    result r = manager.GetAppVersion(static_cast<Qel::App::PackageType>(PackageTypeOfContentType(contentType)),
                                     appId, version);
    installed = !IsFailed(r) && !version.IsEmpty();
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetAppString(const Qel::Base::Collection::IList& packages, MIString& text)
{
    text = String();
    for (int i = 0; i < packages.GetCount(); ++i) {
        const auto* info = dynamic_cast<const Qel::App::PackageInfo*>(packages.GetAt(i));
        if (info == nullptr) {
            MIREL_VIEW_NULL();
            return E_FAILURE;
        }
        text.Append(info->GetAppId());
        text.Append(String("@"));
        text.Append(info->GetVersion());
        text.Append(String("||"));
    }
    return E_SUCCESS;
}

namespace {

// The package text and count of one attribute.
result PackagesOf(Qel::App::PackageManager& manager, int attribute, String& text, int& count)
{
    Qel::Base::Collection::ArrayList list;
    list.Construct(10);
    result r = manager.GetAppPackageList(attribute, list);
    if (!IsFailed(r)) r = MirelViewUtil::GetAppString(list, text);
    count = list.GetCount();
    list.RemoveAll(true);
    return r;
}

}  // namespace

MIResult MirelViewUtil::GetPackageStringsAndCounts(MIString& preload, int& preloadCount, MIString& postload,
                                                   int& postloadCount)
{
    MirelPackageEventListenerDummy listener;
    Qel::App::PackageManager manager;
    MIREL_VIEW_TRY(manager.Construct(listener));
    const int attributes[4] = {2, 0x10010000, 0x100, 0x10020000};
    String texts[4];
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) MIREL_VIEW_TRY(PackagesOf(manager, attributes[i], texts[i], counts[i]));
    preload = texts[0] + texts[1];
    preloadCount = counts[0] + counts[1];
    postload = texts[2] + texts[3];
    postloadCount = counts[2] + counts[3];
    return E_SUCCESS;
}

MIResult MirelViewUtil::MakePurchaseListRequest(int startNum, int endNum, CMirelReqXmlUpgradeListEx& request)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util != nullptr ? util->Config() : nullptr;
    MIREL_VIEW_REQUIRE(config);
    String preload, postload;
    int preloadCount = 0, postloadCount = 0;
    MIREL_VIEW_TRY(GetPackageStringsAndCounts(preload, preloadCount, postload, postloadCount));
    request.SetFunctionId(EMirelXmlFunction_purchaseListEx);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetAlignType(EMirelXmlAlign_updated);
    String imei = config->GetImei();
    request.SetImei(imei);
    request.SetPreloadApp(preload);
    request.SetPreloadCount(preloadCount);
    request.SetpostloadApp(postload);
    request.SetPostloadCount(postloadCount);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(startNum);
    request.SetEndNum(endNum);
    return E_SUCCESS;
}

namespace {

// Whether `appId` is one whole entry ("id@version||") of a package text.
bool HasEntry(const String& text, const String& appId)
{
    String key = appId + String("@");
    int from = 0;
    while (from < text.GetLength()) {
        int at = -1;
        if (IsFailed(text.IndexOf(key, from, at)) || at < 0) return false;
        bool wholeStart = at == 0 || (at >= 2 && text[at - 1] == u'|' && text[at - 2] == u'|');
        if (wholeStart) return true;
        from = at + 1;
    }
    return false;
}

}  // namespace

bool MirelViewUtil::IsPreloadPostloadedApp(const MIString& appId)
{
    if (appId.EndsWith(String("+"))) return true;
    if (appId.IsEmpty()) return false;
    String preload, postload;
    int preloadCount = 0, postloadCount = 0;
    if (IsFailed(GetPackageStringsAndCounts(preload, preloadCount, postload, postloadCount))) return false;
    return HasEntry(preload, appId) || (!postload.IsEmpty() && HasEntry(postload, appId));
}

MIResult MirelViewUtil::OpenUrlInBrowser(const MIString& url)
{
    String argument = String("url:") + url;
    Qel::Base::Collection::ArrayList args;
    args.Construct(10);
    args.Add(&argument);
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    std::unique_ptr<Qel::App::AppControl> control(
        manager ? manager->FindAppControlN(String("qel.appcontrol.BROWSER"), String("")) : nullptr);
    if (!control) {
        args.RemoveAll(false);
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    result r = control->Start(&args, nullptr);
    args.RemoveAll(false);
    MIREL_VIEW_TRY(r);
    return E_SUCCESS;
}

MIResult MirelViewUtil::PrintAllocatedMemory()
{
    int bytes = 0;
    MIREL_VIEW_TRY(Qel::System::RuntimeInfo::GetValue(String("AllocatedMemory"), bytes));
    MIREL_LOG("[MirelView] Allocated memory: %d bytes", bytes);
    return E_SUCCESS;
}

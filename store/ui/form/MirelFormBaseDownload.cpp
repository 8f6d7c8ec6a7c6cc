// The form base's checks before an application download: the tariff notice
// of the Turkish store, the number of packages the phone can still install,
// the space on the phone and the memory card (offering the other place when
// only that one fits), and the size limit over the cellular network; and
// the requests that start a download or ask for its address.

#include "form/MirelFormBase.h"

#include <algorithm>
#include <cmath>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqXmlDownloadUri.h"
#include "protocol/CMirelReqXmlDownloadUriEx.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"

#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"

#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using Qel::Ui::Controls::MessageBox;

namespace {

constexpr long long MEGABYTE = 1048576;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

bool InPackageGroup(EMirelXmlContentTypeAttr type)
{
    switch (type) {
    case EMirelXmlContentType_application:
    case EMirelXmlContentType_java:
    case EMirelXmlContentType_agent:
    case EMirelXmlContentType_theme:
    case EMirelXmlContentType_flash:
    case EMirelXmlContentType_WebApp:
    case EMirelXmlContentType_font:
    case EMirelXmlContentType_tts: return true;
    default: return false;
    }
}

bool InWidgetGroup(EMirelXmlContentTypeAttr type)
{
    return type == EMirelXmlContentType_widget || type == EMirelXmlContentType_WAC;
}

// The error shown when no more packages of the type can be installed.
int NoRoomErrorCode(EMirelXmlContentTypeAttr type)
{
    if (InPackageGroup(type)) return 0xFF0C;
    if (InWidgetGroup(type)) return 0xFF0D;
    return 0;
}

MIResult AskModal(const String& text, Qel::Ui::Controls::MessageBoxStyle style, int& answer)
{
    MessageBox box;
    MIREL_VIEW_TRY(box.Construct(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"), text, style, 0));
    MIREL_VIEW_TRY(box.ShowAndWait(answer));
    return E_SUCCESS;
}

// Copies the local icon into the shared icon folder, where the download
// agent finds it; an empty path when there is no icon or the copy failed.
String ShareIcon(const String& iconPath)
{
    String name;
    if (iconPath.IsEmpty() || !Qel::Io::File::IsFileExist(iconPath)) return String();
    if (IsFailed(MirelViewUtil::GetFileNameFromPath(iconPath, name))) return String();
    String folder(MirelFormBase::SHARED_ICON_FOLDER);
    if (!Qel::Io::File::IsFileExist(folder)) Qel::Io::Directory::Create(folder, true);
    String target = folder + String("/") + name;
    if (IsFailed(Qel::Io::File::Copy(iconPath, target, false))) {
        MIREL_LOG("[MirelView] The icon could not be shared");
        return String();
    }
    return target;
}

}  // namespace

const char* const MirelFormBase::SHARED_ICON_FOLDER = "/Home/Share/Icons";

MIResult MirelFormBase::SendDownloadRequest(MIString appUri, double contentSize, double installSize,
                                            MIString productId, MIString, MIString appId, MIString orderId,
                                            MIString iconUrl, MIString iconPath, int loadType,
                                            EMirelXmlContentTypeAttr contentType, MIString appVersion)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(Config());
    if (appUri.IsEmpty() || !(contentSize > 0)) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    // A product already downloading is not asked for twice.
    if (manager->ContainsProductIdByTransactionId(productId)) return E_SUCCESS;
    String sharedIcon = ShareIcon(iconPath);
    String appName = CMirelWebOTAHelper::AppNameFor(appId, contentType);
    CMirelReqAppBase request;
    request.SetAppUri(appUri);
    request.SetProductId(productId);
    request.SetAppName(appName);
    request.SetContentSize(contentSize);
    request.SetAppId(appId);
    request.SetOrderId(orderId);
    request.SetIconUrl(iconUrl);
    request.SetIconPath(sharedIcon);
    request.SetLoadType(loadType);
    request.SetContentType(contentType);
    request.SetInstallSize(static_cast<long>(installSize));
    request.SetAppVersion(appVersion);
    MIREL_VIEW_TRY(SendRequest(EMirelInterface_App, &request));
    return Refresh();
}

MIResult MirelFormBase::SendDownloadUriRequest(MIString productId, MIString orderId, bool showProcessing)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlDownloadUri request;
    request.SetFunctionId(EMirelXmlFunction_download);
    String sequence("1"), imei = config->GetImei();
    request.SetOrderId(orderId);
    request.SetOrderItemSeq(sequence);
    request.SetProductId(productId);
    request.SetImei(imei);
    if (showProcessing) SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    // Nothing will answer a request that did not leave.
    if (IsFailed(r) && showProcessing) SetShowProcessing(false);
    return r;
}

MIResult MirelFormBase::SendDownloadUriExRequest(MIString productId, bool update, bool showProcessing)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlDownloadUriEx request;
    request.SetFunctionId(EMirelXmlFunction_downloadEx);
    String imei = config->GetImei(), type(update ? "update" : "new");
    request.SetProductId(productId);
    request.SetImei(imei);
    request.SetDownloadType(type);
    if (showProcessing) SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r) && showProcessing) SetShowProcessing(false);
    return r;
}

long long MirelFormBase::InstallSpaceWithoutInstallSize(double contentSize)
{
    return std::min(static_cast<long long>(std::trunc(contentSize * 2.5 + 1048576.0)),
                    static_cast<long long>(std::trunc(contentSize * 6.6)));
}

MIResult MirelFormBase::CheckSizeLimitation(long long contentSize, bool& overLimit)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    overLimit = false;
    if (config->GetUsingWifi()) return E_SUCCESS;
    long long limit = config->GetSizeLimitation();
    long long size = contentSize / MEGABYTE;
    overLimit = limit != 0 && size > limit;
    return E_SUCCESS;
}

MIResult MirelFormBase::CheckSizeAvailable(int location, long long contentSize, long long installSize, bool& fits)
{
    MIREL_LOG("[MIREL] CheckSizeAvailable() contentSize = %lld, installSize=%lld", contentSize, installSize);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    long long total = 0, largest = 0;
    MIREL_VIEW_TRY(manager->GetTotalAndMaxContentSize(total, largest));
    largest = std::max(largest, contentSize);
    long long download = largest + (largest / 100) * 5;
    long long install = installSize >= 1 ? total + MEGABYTE + installSize + (installSize / 100) * 5
                                         : total + InstallSpaceWithoutInstallSize(static_cast<double>(contentSize));
    long long internalFree = 0, externalFree = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetAvailableInternalStorage(internalFree));
    if (IsFailed(MirelViewUtil::GetAvailableExternalStorage(externalFree))) externalFree = 0;
    MIREL_LOG("[MIREL] maxContentSize = %lld", largest);
    MIREL_LOG("[MIREL] totalContentSize = %lld", total);
    MIREL_LOG("[MIREL] downloadSize = %lld", download);
    MIREL_LOG("[MIREL] installSize = %lld", install);
    MIREL_LOG("[MIREL] availableInternalStorage=[%lld]", internalFree);
    MIREL_LOG("[MIREL] availableExternalStorage=[%lld]", externalFree);
    long long needed = install + download;
    if (needed < (location == 1 ? externalFree : internalFree)) fits = true;
    return E_SUCCESS;
}

MIResult MirelFormBase::CheckSpaceAvailable(EMirelXmlContentTypeAttr contentType, bool& canInstall)
{
    int count = 0;
    if (InPackageGroup(contentType)) MIREL_VIEW_TRY(MirelViewUtil::GetInstallableAppCount(count));
    else if (InWidgetGroup(contentType)) MIREL_VIEW_TRY(MirelViewUtil::GetInstallableWidgetCount(count));
    if (count > 0) canInstall = true;
    return E_SUCCESS;
}

MIResult MirelFormBase::AskAboutSizeLimit(long long contentSize)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    bool over = false;
    MIREL_VIEW_TRY(CheckSizeLimitation(contentSize, over));
    if (!over) return E_SUCCESS;
    String text;
    MIREL_VIEW_TRY(text.Format(255,
                               MirelViewUtil::LocalizedString(
                                   "IDS_DELMA_POP_THIS_APPLICATION_IS_OVER_PD_MB_WI_FI_OR_HALDEN_DOWNLOAD_FASTER_TAP_YES_MSG")
                                   .GetPointer(),
                               config->GetSizeLimitation()));
    int answer = 0;
    MIREL_VIEW_TRY(AskModal(text, Qel::Ui::Controls::MSGBOX_STYLE_YESNO, answer));
    return answer == Qel::Ui::Controls::MSGBOX_RESULT_YES ? E_SUCCESS : E_FAILURE;
}

MIResult MirelFormBase::CheckSizeAndSpace(long long contentSize, long long installSize,
                                          EMirelXmlContentTypeAttr contentType, bool skipCount)
{
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    pendingContentSize_ = contentSize;
    if (MirelViewUtil::IsTurkishStore() && !config->GetUsingWifi()) {
        int answer = 0;
        MIREL_VIEW_TRY(AskModal(MirelViewUtil::LocalizedString("IDS_DELMA_POP_DEPENDING_ON_YOUR_TARIFF_MSG"),
                                Qel::Ui::Controls::MSGBOX_STYLE_OK, answer));
    }
    if (!skipCount) {
        bool canInstall = false;
        MIREL_VIEW_TRY(CheckSpaceAvailable(contentType, canInstall));
        if (!canInstall) {
            manager->OpenErrorMessageBox(NoRoomErrorCode(contentType), String());
            return E_FAILURE;
        }
    }
    int preferred = MirelViewUtil::IsUsingExternalMemory() ? 1 : 0;
    int other = 1 - preferred;
    bool fits = false;
    MIREL_VIEW_TRY(CheckSizeAvailable(preferred, contentSize, installSize, fits));
    if (!fits) {
        MIREL_VIEW_TRY(CheckSizeAvailable(other, contentSize, installSize, fits));
        if (fits) {
            MirelViewParam params;
            // true offers the phone, false the memory card.
            params.AddParam(100099, other == 0);
            manager->OpenPopup(2018, &params);
        } else {
            manager->OpenErrorMessageBox(0xFF0E, String());
        }
        return E_FAILURE;
    }
    return AskAboutSizeLimit(contentSize);
}

MIResult MirelFormBase::PostProcessCheckSizeAndSpace() { return AskAboutSizeLimit(pendingContentSize_); }

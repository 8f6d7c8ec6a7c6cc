#include "forms/MirelMiniProductListForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqSpecGetDownloadList.h"
#include "response/CMirelRespSpecGetDownloadElement.h"
#include "response/CMirelRespSpecGetDownloadList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/App/NotificationManager.h"

using Qel::Base::String;

namespace {

const char* const STORE_APP_ID = "q4mz7rk2wd";

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelMiniProductListForm::MirelMiniProductListForm()
{
    SetName(MIString("MirelMiniProductListForm"));
}

MIResult MirelMiniProductListForm::FillForm(CMirelRespSpecBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_purchaseListEx:
        // The purchased list fills no custom list, so every page asks (until
        // the badge has been handled once); the page is shown even when the
        // question cannot be sent.
        if (IsFailed(SendGetDownloadListRequest())) MIREL_LOG("[MirelView] getDownloadList was not sent");
        return MirelPurchasedListForm::FillForm(response);
    case EMirelXmlFunction_getDownloadList: return FillGetDownloadListForm(response);
    default: return MirelPurchasedListForm::FillForm(response);
    }
}

MIResult MirelMiniProductListForm::SendGetDownloadListRequest()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    if (config->GetBadgeIsUpdated()) return E_SUCCESS;
    CMirelReqSpecGetDownloadList request;
    request.SetFunctionId(EMirelXmlFunction_getDownloadList);
    request.startNum = 0;
    request.endNum = 0;
    request.imgWidth = 100;
    request.imgHeight = 70;
    String imei = config->GetImei();
    request.SetImei(imei);
    request.contentType = EMirelXmlContentType_all;
    request.alignOrder = EMirelXmlAlign_updated;
    MIREL_VIEW_TRY(SendRequest(EMirelInterface_Spec, &request));
    return E_SUCCESS;
}

MIResult MirelMiniProductListForm::FillGetDownloadListForm(CMirelRespSpecBase* response)
{
    auto* answer = dynamic_cast<CMirelRespSpecGetDownloadList*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(answer);
    MIREL_VIEW_REQUIRE(answer->GetList());
    MIREL_VIEW_REQUIRE(config);
    int count = 0;
    for (int i = 0; i < answer->GetList()->GetCount(); ++i) {
        auto* row = dynamic_cast<CMirelRespSpecGetDownloadElement*>(answer->GetList()->GetAt(i));
        if (row == nullptr) continue;
        bool installed = false;
        String version;
        if (MirelViewUtil::CheckAppInstalled(row->GetContentType(), row->GetGUID(), installed, version) != 0) continue;
        int order = 0;
        if (row->GetLoadType() == 1 && !installed) ++count;
        else if (installed && !IsFailed(MirelViewUtil::CompareVersionString(version, row->GetVersion(), order)) &&
                 order < 0)
            ++count;
    }
    MIREL_LOG("[MIREL] MINI: Upgrade Count = [%d]", count);
    upgradeCount_ = count;
    bool storeInstalled = false;
    String storeVersion;
    MirelViewUtil::CheckAppInstalled(0, String(STORE_APP_ID), storeInstalled,
                                     storeVersion);
    if (storeInstalled) {
        Qel::App::NotificationManager notifications;
        MIREL_VIEW_TRY(notifications.Construct());
        MIREL_VIEW_TRY(notifications.NotifyOnBehalf(Qel::App::AppId(STORE_APP_ID), count));
    }
    config->SetBadgeIsUpdated(true);
    return E_SUCCESS;
}

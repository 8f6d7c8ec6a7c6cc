#include "forms/MirelMiniProductListForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlGetDownloadList.h"
#include "response/CMirelRespXmlPurchaseProductElement.h"
#include "response/CMirelRespXmlGetDownloadElement.h"
#include "response/CMirelRespXmlGetDownloadList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"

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

MIResult MirelMiniProductListForm::FillForm(CMirelRespXmlBase* response)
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
    CMirelReqXmlGetDownloadList request;
    request.SetFunctionId(EMirelXmlFunction_getDownloadList);
    request.startNum = 0;
    request.endNum = 0;
    request.imgWidth = 100;
    request.imgHeight = 70;
    String imei = config->GetImei();
    request.SetImei(imei);
    request.contentType = EMirelXmlContentType_all;
    request.alignOrder = EMirelXmlAlign_updated;
    MIREL_VIEW_TRY(SendRequest(EMirelInterface_Xml, &request));
    return E_SUCCESS;
}

MIResult MirelMiniProductListForm::FillGetDownloadListForm(CMirelRespXmlBase* response)
{
    auto* answer = dynamic_cast<CMirelRespXmlGetDownloadList*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(answer);
    MIREL_VIEW_REQUIRE(answer->GetList());
    MIREL_VIEW_REQUIRE(config);
    int count = 0;
    for (int i = 0; i < answer->GetList()->GetCount(); ++i) {
        auto* row = dynamic_cast<CMirelRespXmlGetDownloadElement*>(answer->GetList()->GetAt(i));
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

MIResult MirelMiniProductListForm::CreateProductListItemFormat()
{
    using Qel::Graphics::Rectangle;
    using Qel::Ui::Controls::CustomListItemFormat;
    const int w = ClientRect().width;
    auto normal = std::make_unique<CustomListItemFormat>();
    auto update = std::make_unique<CustomListItemFormat>();
    result r = normal->Construct();
    if (!IsFailed(r)) r = normal->AddElement(10000, Rectangle(12, 10, 80, 80));
    if (!IsFailed(r)) r = normal->AddElement(10001, Rectangle(104, 10, w - 116, 44));
    if (!IsFailed(r)) r = normal->AddElement(10002, Rectangle(104, 54, w - 116, 36));
    if (!IsFailed(r)) r = normal->AddElement(10007, Rectangle(36, 62, 56, 28));
    if (!IsFailed(r)) r = update->Construct();
    if (!IsFailed(r)) r = update->AddElement(10000, Rectangle(12, 10, 80, 80));
    if (!IsFailed(r)) r = update->AddElement(10009, Rectangle(w - 132, 20, 120, 60));
    if (!IsFailed(r)) r = update->SetElementEventEnabled(10009, true);
    if (!IsFailed(r)) r = update->AddElement(10001, Rectangle(104, 10, w - 248, 44));
    if (!IsFailed(r)) r = update->AddElement(10002, Rectangle(104, 54, w - 248, 36));
    if (!IsFailed(r)) r = update->AddElement(10006, Rectangle(0, 0, 30, 30));
    if (!IsFailed(r)) r = update->AddElement(10007, Rectangle(36, 62, 56, 28));
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    delete productFormat_;
    productFormat_ = normal.release();
    updateFormat_ = std::move(update);
    return E_SUCCESS;
}

MIResult MirelMiniProductListForm::SetProductListItemExtendedElements(CMirelRespXmlProductElementBase* base,
                                                                      MirelCustomListItem* item)
{
    auto* element = dynamic_cast<CMirelRespXmlPurchaseProductElement*>(base);
    MIREL_VIEW_REQUIRE(element);
    MIREL_VIEW_REQUIRE(item);
    String version = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_VERSION");
    version.Append(String(" "));
    version.Append(element->GetVersion());
    MIREL_VIEW_TRY(item->SetMirelEnrichedTextListElement(10002, version, 30, Qel::Graphics::Color(192, 192, 192, 255),
                                                         Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                         Qel::Graphics::TEXT_ALIGNMENT_MIDDLE));
    if (updateFormat_ == nullptr || item->ItemFormat() != updateFormat_.get()) return E_SUCCESS;
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Qel::Graphics::Bitmap* mark = repository != nullptr ? repository->BitmapById(13025) : nullptr;
    MIREL_VIEW_REQUIRE(mark);
    MIREL_VIEW_REQUIRE(UpdateButtonNormal());
    MIREL_VIEW_TRY(item->SetElement(10006, *mark));
    return item->SetElement(10009, *UpdateButtonNormal(), UpdateButtonPressed());
}

#include "forms/MirelProductDetailVariants.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlGuidProductDetail.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

using Qel::Base::String;

namespace {

// A value this long is a product id; a shorter one a GUID.
constexpr int PRODUCT_ID_LENGTH = 12;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

template <typename Request>
void SetImageSizes(Request& request)
{
    request.productImgWidth = 256;
    request.productImgHeight = 256;
    request.screenImgWidth = 480;
    request.screenImgHeight = 800;
}

}  // namespace

MirelGuidProductDetailForm::MirelGuidProductDetailForm() { SetName(MIString("MirelGuidProductDetailForm")); }

MIResult MirelGuidProductDetailForm::SendGuidProductDetailRequest()
{
    String value;
    if (ViewParam().HasParam(100028)) MIREL_VIEW_TRY(ViewParam().GetParam(100028, value));
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String imei = config->GetImei();
    if (value.GetLength() >= PRODUCT_ID_LENGTH) {
        CMirelReqXmlProductDetails request;
        request.SetFunctionId(EMirelXmlFunction_guidProductDetailEx);
        request.SetProductId(value);
        request.SetImei(imei);
        SetImageSizes(request);
        return SendRequest(EMirelInterface_Xml, &request);
    }
    if (value.GetLength() > 0 && value[value.GetLength() - 1] == L'+') {
        String cut;
        MIREL_VIEW_TRY(value.SubString(0, value.GetLength() - 1, cut));
        value = cut;
    }
    CMirelReqXmlGuidProductDetail request;
    request.SetFunctionId(EMirelXmlFunction_guidProductDetailEx);
    request.SetGuid(value);
    request.SetImei(imei);
    SetImageSizes(request);
    return SendRequest(EMirelInterface_Xml, &request);
}

MirelMiniProductDetailForm::MirelMiniProductDetailForm() { SetName(MIString("MirelMiniProductDetailForm")); }

MIResult MirelMiniProductDetailForm::CreateDownloadButton()
{
    result r = MirelProductDetailFormBase::CreateDownloadButton();
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelMiniProductDetailForm::GetDownloadButtonTitleAndActionId(MIString& title, int& actionId)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(detail, installed, updatable));
    if (updatable) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_UPDATE");
        actionId = 4001;
    } else if (installed && (detail->GetContentType() == EMirelXmlContentType_widget ||
                             detail->GetContentType() == EMirelXmlContentType_java)) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INSTALLED_M_NOUN");
        actionId = -1;
    } else if (installed) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_LAUNCH");
        actionId = 4005;
    } else {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_GET");
        actionId = 4001;
    }
    return E_SUCCESS;
}

MIResult MirelMiniProductDetailForm::SendProductDetailsRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String imei = config->GetImei();
    CMirelReqXmlProductDetails request;
    request.SetFunctionId(EMirelXmlFunction_purchaseDetailEx);
    request.SetProductId(productId);
    request.SetImei(imei);
    SetImageSizes(request);
    return SendRequest(EMirelInterface_Xml, &request);
}

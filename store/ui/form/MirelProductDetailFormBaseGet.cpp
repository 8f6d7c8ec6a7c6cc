// The product page's get: by the page's order, by the order the purchased
// list holds for a bought product whose page names none, or as a purchase
// when the store holds none.

#include "form/MirelProductDetailFormBase.h"

#include "form/MirelListFormBase.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlPurchaseProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

MIResult MirelProductDetailFormBase::SendGetRequest(bool updatable, bool showProcessing)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    MIString productId = ProductId(), orderId = OrderId();
    if (detail->GetLoadType() != 2) return SendDownloadUriExRequest(productId, updatable, showProcessing);
    if (!orderId.IsEmpty()) return SendDownloadUriRequest(productId, orderId, showProcessing);
    // Bought, the order unknown: buying now would charge a second time.
    if (detail->GetAleadyPurchased()) return SendOrderLookup(1);
    return SendEasyBuyPurchaseRequest(true);
}

MIResult MirelProductDetailFormBase::SendOrderLookup(int startNum)
{
    CMirelReqXmlUpgradeListEx request;
    MIREL_VIEW_TRY(MirelViewUtil::MakePurchaseListRequest(startNum, startNum + MirelListFormBase::PAGE_SIZE - 1,
                                                          request));
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        SetShowProcessing(false);
        return r;
    }
    orderLookupStart_ = startNum;
    return E_SUCCESS;
}

MIResult MirelProductDetailFormBase::TakeOrderLookupPage(CMirelRespXmlBase* response)
{
    const int startNum = orderLookupStart_;
    if (startNum == 0) return E_SUCCESS;
    orderLookupStart_ = 0;
    auto* page = dynamic_cast<CMirelRespXmlPurchaseProductList*>(response);
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(manager);
    const MIString productId = ProductId();
    const int count = page != nullptr && page->GetList() != nullptr ? page->GetList()->GetCount() : -1;
    for (int i = 0; i < count; ++i) {
        auto* element = static_cast<CMirelRespXmlPurchaseProductElement*>(page->GetList()->GetAt(i));
        if (element == nullptr || !(element->GetProductId() == productId)) continue;
        // The store holds the purchase: its order, or, when the list does not
        // name it, a failure to tell (never a second purchase).
        if (element->GetOrderId().IsEmpty()) return manager->OpenErrorMessageBox(0xFF1F, MIString());
        detail->SetOrderId(element->GetOrderId());
        return SendDownloadUriRequest(productId, element->GetOrderId(), true);
    }
    if (count < 0) return manager->OpenErrorMessageBox(0xFF1F, MIString());
    if (count > 0 && startNum + count - 1 < page->GetTotalCount()) return SendOrderLookup(startNum + count);
    return SendEasyBuyPurchaseRequest(true);
}

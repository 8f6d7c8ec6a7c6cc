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
    // Buy only once the whole list was seen: a page the list does not end
    // with is followed by the next, and a list that cannot be walked to its
    // end is a failure to tell.
    switch (OrderLookupNext(startNum, count, page->GetStartNum(), page->GetTotalCount())) {
    case ORDER_LOOKUP_NEXT_PAGE: return SendOrderLookup(startNum + count);
    case ORDER_LOOKUP_NOT_HELD: return SendEasyBuyPurchaseRequest(true);
    default: return manager->OpenErrorMessageBox(0xFF1F, MIString());
    }
}

MirelProductDetailFormBase::OrderLookupStep MirelProductDetailFormBase::OrderLookupNext(int asked, int count,
                                                                                       int startNum, int totalCount)
{
    // Another page than the one asked for (the first again): no way on.
    if (startNum > 0 && startNum != asked) return ORDER_LOOKUP_UNSEEN;
    const int end = asked + count - 1;
    // A list without its length (totalCount left out, or 0 beside rows)
    // ends with a page that does not come full.
    const bool lengthNamed = totalCount > 0;
    if (lengthNamed && end >= totalCount) return ORDER_LOOKUP_NOT_HELD;
    if (count >= MirelListFormBase::PAGE_SIZE || (lengthNamed && count > 0))
        return end < ORDER_LOOKUP_MAX_ROWS ? ORDER_LOOKUP_NEXT_PAGE : ORDER_LOOKUP_UNSEEN;
    // A short page ends the list, unless the store named more than it gave.
    return lengthNamed ? ORDER_LOOKUP_UNSEEN : ORDER_LOOKUP_NOT_HELD;
}

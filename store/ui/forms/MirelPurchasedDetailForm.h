#pragma once
// Form 1018, the product page of one bought product (opened from the
// purchased list with the product id 100003 and the order id 100018): the
// product page's header, main button, progress and section buttons built
// from the order's purchaseDetail, with the price paid beside the struck
// normal price and a block of what was bought: version, compatible system,
// purchase date, payment method and voucher. Starting the download of an
// update that the server marked lowers the store's badge by one once.

#include <memory>

#include "form/MirelProductDetailFormBase.h"

namespace Qel { namespace Ui { namespace Controls { class TextBox; } } }
class CMirelRespXmlPurchaseDetail;

class MirelPurchasedDetailForm : public MirelProductDetailFormBase {
public:
    MirelPurchasedDetailForm();
    ~MirelPurchasedDetailForm() override;
    MIResult SendInitialRequest() override { return SendPurchaseDetailRequest(); }
    virtual MIResult SendPurchaseDetailRequest();
    virtual MIResult CreatePurchaseInfo();
    virtual bool IsUpdatedOnServer() const;
    MIResult GetPriceString(MIString& struckPrice, MIString& price) override;
    MIString ProductId() override;
    MIString OrderId() override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillDetailForm(CMirelRespXmlBase* response) override;
    MIResult GetDownloadButtonTitleAndActionId(MIString& title, int& actionId) override;
    void HandleButtonAction(int actionId) override;
    void HandleSoftkeyAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state) override;

    // The text of the purchase block (lines joined by "\n").
    MIString PurchaseInfoText() const;
    Qel::Ui::Controls::TextBox* PurchaseInfoBox() const { return info_; }
    CMirelRespXmlPurchaseDetail* Purchase() const { return purchase_.get(); }

private:
    MIString Param(int key) const;

    // The order's answer; the page's product detail is its product part.
    std::unique_ptr<CMirelRespXmlPurchaseDetail> purchase_;
    Qel::Ui::Controls::TextBox* info_ = nullptr;
};

#pragma once
// Form 1043, the purchase screen. The product page stacks it with the
// product's data and the payment methods it offers; it shows the product
// header, a grouped list (rental term, payment method, voucher,
// information) and a footer with Purchase and Cancel, follows every choice
// with the price to pay, and buys: by card (easy buy) and cyber cash itself,
// registration and card-code forms stacked when needed; by premium SMS,
// phone bill, prepaid card and operator billing through the payment helpers
// (MirelIntegratedBillingFormHelpers.cpp), one of each at most. A successful
// purchase hands order id, product id and download address to the form
// below and closes with the method's return value. A card or cyber-cash
// purchase that went out and got no whole answer is never sent again: the
// store is asked for its order (CMirelPurchaseVerifier) and a found one is
// handed over as a purchase; otherwise the user reads that it may have been
// done, and the form below reads the product again when this one closes.
// MirelIntegratedBillingForm.cpp: building, list, selection, header, footer,
// price label; MirelIntegratedBillingFormBuy.cpp: buying and the answers.
// The price rules are MirelPurchasePricing's. Main thread.

#include <memory>
#include <vector>

#include "form/MirelFormBases.h"
#include "forms/CMirelDirectBillHelper.h"
#include "forms/CMirelPrepaidCardHelper.h"
#include "forms/CMirelPsmsHelper.h"
#include "forms/CMirelPurchaseVerifier.h"
#include "forms/MirelKoreanPsmsHelper.h"
#include "forms/MirelPurchasePricing.h"

#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class Label; } } }
class CMirelRespXmlCouponList;

class MirelIntegratedBillingForm : public MirelDetailFormBase,
                                   public Qel::Ui::ICustomItemEventListener,
                                   public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                                   public Qel::Ui::Controls::IGroupedListViewItemProvider,
                                   public IMirelDirectBillHelperObserver,
                                   public IMirelPrepaidCardHelperObserver,
                                   public IMirelPsmsHelperObserver,
                                   public IMirelKoreanPsmsHelperObserver,
                                   public IMirelPurchaseVerifierObserver {
public:
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int ACTION_CANCEL = 4088;

    MirelIntegratedBillingForm();
    ~MirelIntegratedBillingForm() override;

    MIResult Load() override;
    MIResult CreateDetail() override;
    MIResult CreateFooterItem() override;
    MIResult SendInitialRequest() override { return SendCouponListRequest(); }
    virtual MIResult SendCouponListRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
    MIResult FillImage(CMirelRespImgBase* response) override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnUpperFormClosed(int formId, int returnValue) override;

    // ---- the list ----
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus) override {}
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, int, Qel::Ui::ItemStatus) override {}

    // ---- prices and rows ----
    MIResult GetPaymentAmountPrice(MIString& price);
    MIResult GetCouponAppliedPrice(int voucherRow, double& price);
    MIResult UpdatePriceLabel();
    MIResult UpdateFooter();
    MIResult UpdateInformation();
    MIString InformationText() const;
    MIResult OpenRentalPopup();

    // ---- buying ----
    MIResult ProceedToBuy();
    MIResult SendEasyBuyPurchaseRequest(bool showProcessing);
    MIResult SendCyberCashPurchaseRequest();
    MIResult StackPaymentInformationForm();
    MIResult StackCyberCashPurchaseForm();
    // The purchase under `transactionId` lost its answer: its order is looked for.
    MIResult VerifyLostPurchase();
    void NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase) override;
    void NotifyPurchaseUnverified(int transactionId) override;
    bool VerifyingPurchase() const { return verifier_ != nullptr && verifier_->Running(); }
    // Back on the wait: nothing is sent again and nothing more is waited
    // for. A card or cyber-cash purchase under way completes as of unknown
    // outcome (0xFF30); one being verified, and a helper's payment, are told
    // at once: "...may have been done" (0xFF30), or, once a helper's
    // payment went out, "not confirmed yet" (0xFF1B). The box's OK closes
    // the screen and the product page is read again.
    void StopWaiting() override;

    // ---- helper-run payments ----
    MIResult SendPsmsPurchaseRequest();
    MIResult SendKoreanPsmsPurchaseRequest();
    MIResult SendCheckPrepaidCardRequest();
    MIResult FillCheckPrepaidCardForm(CMirelRespXmlBase* response);
    MIResult StackPrepaidCardRegisterForm();
    MIResult SendPrepaidCardPurchaseRequest();
    MIResult StartDirectBillPurchase();
    MIResult OpenDirectBillPopup();
    void OnDirectBillPopupClosed(int value);
    void NotifyPsmsHelperStatus(EMirelPsmsHelperState state, CMirelRespBase* response) override;
    void NotifyPsmsHelperWaitRandomKey(MIString& randomKey) override;
    void NotifyPsmsHelperWaitUserConfirm(MIString& confirmMsg) override;
    void NotifyPsmsHelperWaitUserAgree(MIString& tncMsg) override;
    void NotifyKoreanPsmsHelperStatus(EMirelKoreanPsmsHelperState state, CMirelRespBase* response) override;
    void NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state, CMirelRespBase* response) override;
    void NotifyDirectBillHelperStatus(EMirelDirectBillHelperState state, CMirelRespBase* response) override;
    CMirelPsmsHelper* PsmsHelper() const { return psmsHelper_.get(); }
    CMirelDirectBillHelper* DirectBillHelper() const { return directBillHelper_.get(); }

    // For tests.
    Qel::Ui::Controls::GroupedListView* List() const { return list_; }
    Qel::Ui::Controls::Label* PriceLabel() const { return priceLabel_; }
    const MirelPurchasePricing& Pricing() const { return pricing_; }
    int SelectedPaymentMethod() const { return selectedMethod_; }
    int SelectedVoucher() const { return selectedVoucher_; }
    int RentalTermIndex() const { return rentalTerm_; }
    double PriceToPay() const { return priceToPay_; }
    int PaymentGroup() const { return paymentGroup_; }
    int VoucherGroup() const { return voucherGroup_; }
    int RentalGroup() const { return rentalGroup_; }
    int VoucherRowCount() const { return static_cast<int>(voucherRows_.size()); }
    int RentalRowCount() const { return static_cast<int>(rentalRows_.size()); }
    bool PurchaseEnabled() const;

protected:
    MIResult BuildScreen(CMirelRespXmlBase* vouchers);
    MIResult ReadOffer();
    MIResult CreateProductDetailHeader();
    MIResult SetVoucher(CMirelRespXmlBase* response);
    CMirelRespXmlCouponList* Vouchers() const;
    // The values of voucher row `row`, read from the kept list by its voucher.
    MirelVoucherValues VoucherOfRow(int row) const;
    MIString VoucherNameOfRow(int row, MIString& endDate, MIString& rateOrPrice, int& badgeId) const;
    Qel::Ui::Controls::ListItemBase* CreatePaymentMethod(int itemIndex, int itemWidth);
    Qel::Ui::Controls::ListItemBase* CreateVoucher(int itemIndex, int itemWidth);
    Qel::Ui::Controls::ListItemBase* CreateRentalTermPrice(int itemIndex, int itemWidth);
    Qel::Ui::Controls::ListItemBase* CreateInformation(int itemIndex, int itemWidth);
    MIResult UpdatePaymentMethod(int itemIndex);
    MIResult UpdateVoucher(int itemIndex);
    // Group roles of an index: 0 rental, 1 payment, 2 voucher, 3 information, -1 none.
    int RoleOf(int groupIndex) const;
    int SelectedTerm() const { return rentalTerm_ >= 0 ? rentalRows_[rentalTerm_] : -1; }
    MIString RentalTermText() const;
    // The purchase hand-off to the form below, closing with `value`.
    MIResult HandOver(CMirelRespXmlBase* response, int value);
    void SetPurchaseEnabled(bool enabled);
    // Forgets the secrets typed for a purchase once its request is built.
    void ForgetSecrets();
    // Sends the card or cyber-cash purchase and remembers it.
    MIResult SendPurchase(CMirelReqXmlBase& request, bool showProcessing);
    // The hand-off of a helper's purchase, or its server error shown.
    MIResult HelperResult(CMirelRespXmlBase* answer, const MIString& orderId, const MIString& productId,
                          const MIString& downloadUri, int value);
    MIString PhoneBillPriceText();

    MirelPurchasePricing pricing_;
    Qel::Ui::Controls::Button* iconButton_ = nullptr;
    Qel::Ui::Controls::Label* priceLabel_ = nullptr;
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    std::vector<std::pair<const char*, int>> paymentRows_;
    std::vector<int> voucherRows_;  // voucher index of each voucher row
    std::vector<int> rentalRows_;   // term index of each rental row
    int selectedPaymentRow_ = -1;
    int selectedMethod_ = -1;
    int selectedVoucher_ = -1;
    int rentalTerm_ = -1;           // rental row index
    int rentalGroup_ = -1, paymentGroup_ = -1, voucherGroup_ = -1, infoGroup_ = -1;
    double priceToPay_ = -1.0;
    MIString cardCode_;
    MIString currency_;
    bool requestRunning_ = false;
    std::unique_ptr<CMirelPsmsHelper> psmsHelper_;
    std::unique_ptr<MirelKoreanPsmsHelper> koreanHelper_;
    std::unique_ptr<CMirelPrepaidCardHelper> prepaidHelper_;
    std::unique_ptr<CMirelDirectBillHelper> directBillHelper_;
    // The card or cyber-cash purchase sent last, and its verification.
    int purchaseTransactionId_ = 0;
    EMirelXmlFunctionId purchaseFunction_ = EMirelXmlFunction_None;
    std::unique_ptr<CMirelPurchaseVerifier> verifier_;
    MIString randomKey_;
    int prepaidShortfall_ = 0;
    MIString directBillProvider_;
};

#pragma once
// The voucher lists. Form 1021 pages through the user's vouchers
// (`customerCouponList`, 25 a page) with their discount badge, name and
// validity, and leads to the voucher registration 1023. Form 1022 is the
// voucher choice of a prepaid-card purchase: a product header with the price
// after the chosen voucher, a not-apply row first and the vouchers usable for
// the product (`purchaseCouponList`) as a single choice; confirming hands the
// issued sequence and the price to the purchase screen below. One entry per
// row in row order (the not-apply row too), so a row index indexes the
// issued sequences (the list base's row keys), rates, amounts and rate flags.
// Main thread.

#include <vector>

#include "form/MirelListFormBase.h"

namespace Qel { namespace Ui { namespace Controls { class Button; } } }
class CMirelRespXmlCouponElement;
class MirelCustomListItem;
struct MirelVoucherValues;
class CMirelRespXmlCouponList;

class MirelCouponListForm : public MirelListFormBase {
public:
    static constexpr int ACTION_REGISTER = 4098;
    static constexpr int ROW_HEIGHT = 100;

    MirelCouponListForm();

    MIResult Clean() override;
    MIResult CreateFooterItem() override;
    // The form's style has no soft keys; the footer offers the actions.
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult CreateListItemFormat(int height) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int,
                            Qel::Ui::ItemStatus status) override
    {
        OnItemStateChanged(source, index, itemId, status);
    }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    MIResult SendInitialRequest() override { return SendCouponListRequest(); }
    virtual MIResult SendCouponListRequest();

    // A voucher row's badge, discount, name and validity (and check box).
    MIResult SetVoucherRowElements(const CMirelRespXmlCouponElement& voucher, const MirelVoucherValues& values,
                                   MirelCustomListItem& row);
    const CMirelRespXmlCouponElement* KeptVoucher(int index) const;
    const Qel::Ui::Controls::CustomListItemFormat* RowFormat() const { return rowFormat_; }

    int RowCount() const { return static_cast<int>(rates_.size()); }
    double RateAt(int row) const { return rates_.at(row); }
    double AmountAt(int row) const { return amounts_.at(row); }
    bool IsRateAt(int row) const { return rateFlags_.at(row); }

protected:
    // Keeps the first page or appends a later one to the kept list; `shown`
    // gets how many vouchers the kept list held before.
    MIResult KeepPage(const CMirelRespXmlCouponList& page, int& shown);
    // Adds the rows of the kept vouchers from `first` on.
    MIResult AddVoucherRows(int first);
    MIResult AddVoucherRow(const CMirelRespXmlCouponElement& voucher);
    // The choice list gives its voucher rows a check box.
    virtual bool RowsHaveCheckBox() const { return false; }
    // Width of a row's texts, right of the badge.
    int TextWidth() const;
    // The row entries of a row without voucher (the not-apply row).
    void AddEmptyRowEntries();

    std::vector<double> rates_;
    std::vector<double> amounts_;
    std::vector<bool> rateFlags_;
};

class MirelCouponSelectListForm : public MirelCouponListForm {
public:
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int HEADER_HEIGHT = 184;

    MirelCouponSelectListForm();

    MIResult Load() override;
    MIResult CreateFooterItem() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult CreateList() override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    MIResult FillImage(CMirelRespImgBase* response) override;
    MIResult SendCouponListRequest() override;

    virtual MIResult CreateProductDetailHeader();
    virtual MIResult AddNotApplyListItem();
    virtual MIResult UpdatePriceLabel();

    double PriceAfterVoucher() const { return priceAfterVoucher_; }
    Qel::Ui::Controls::Label* PriceLabel() const { return priceLabel_; }
    Qel::Ui::Controls::Label* BasePriceLabel() const { return basePriceLabel_; }

protected:
    bool RowsHaveCheckBox() const override { return true; }

private:
    // Hands the choice to the purchase screen below and closes.
    void Confirm();
    int CheckedRow() const;

    Qel::Ui::Controls::Panel* header_ = nullptr;
    Qel::Ui::Controls::Button* imageButton_ = nullptr;
    Qel::Ui::Controls::Label* priceLabel_ = nullptr;
    Qel::Ui::Controls::Label* basePriceLabel_ = nullptr;
    double priceAfterVoucher_ = 0.0;
};

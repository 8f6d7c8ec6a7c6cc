#pragma once
// Form 1007, the products of one category (keys 100000 id, 100002 name)
// with an All / Free / Paid bar under the header and a sort-by button in
// it, and form 1049, the same for a category the server configures for the
// featured tab (`flexibleCategoryProductList`; either key may be absent).
// Rows, paging, images and taps are the product list's. Main thread.

#include "form/MirelProductListFormBase.h"
#include "protocol/CMirelXmlAttrPicker.h"

namespace Qel { namespace Ui { namespace Controls { class Button; } } }

class MirelCategoryProductListForm : public MirelProductListFormBase {
public:
    static constexpr int ACTION_ALL = 4031;
    static constexpr int ACTION_FREE = 4032;
    static constexpr int ACTION_PAID = 4033;
    static constexpr int ACTION_SORT_BY = 4078;

    MirelCategoryProductListForm();

    MIResult Load() override;
    MIResult Clean() override;
    MIResult CreateHeaderItem() override;
    MIResult CreateCustomBar() override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult SendInitialRequest() override { return SendCategoryProductListRequest(); }
    virtual MIResult SendCategoryProductListRequest();
    MIResult SendBestSellingRequest() override { return SendSorted(EMirelXmlAlign_bestselling, 0); }
    MIResult SendLowPriceRequest() override { return SendSorted(EMirelXmlAlign_lowPrice, 1); }
    MIResult SendRecentRequest() override { return SendSorted(EMirelXmlAlign_recent, 2); }
    MIResult SendHighratingRequest() override { return SendSorted(EMirelXmlAlign_highRating, 3); }
    virtual MIResult SetPageButtonFocus(int page);

    int PageIndex() const { return pageIndex_; }
    int StatusFilter() const { return statusFilter_; }
    EMirelXmlAlignTypeAttr SortOrder() const { return sortOrder_; }
    Qel::Ui::Controls::Button* PageButton(int page) const { return buttons_[page - 1]; }

protected:
    // The flexible category's form: its own function, keys sent only when
    // present, an empty title kept, the sort choice kept over Clean, a
    // taller bar.
    explicit MirelCategoryProductListForm(bool flexible);

private:
    MIResult SendSorted(EMirelXmlAlignTypeAttr order, int index);

    bool flexible_ = false;

    EMirelXmlAlignTypeAttr sortOrder_ = EMirelXmlAlign_bestselling;
    int sortIndex_ = 0;
    int statusFilter_ = 0;
    int pageIndex_ = 1;
    // The buttons by page (1 All, 2 Free, 3 Paid) and their bar positions.
    Qel::Ui::Controls::Button* buttons_[3] = {nullptr, nullptr, nullptr};
    int positions_[3] = {0, 1, 2};
};

class MirelFlexibleCategoryProductListForm : public MirelCategoryProductListForm {
public:
    MirelFlexibleCategoryProductListForm();
    MIResult SendInitialRequest() override { return SendFlexibleCategoryProductListRequest(); }
    virtual MIResult SendFlexibleCategoryProductListRequest() { return SendCategoryProductListRequest(); }
};

#pragma once
// The two product-list bases of the catalogue. The pageable base shows one
// of up to four list pages, each a store list function, switched by a row
// of page buttons under the header or by header buttons; a switch drops the
// old page's answers and rows and asks for the first rows of the new one.
// The sortable base keeps a sort order for the deriving form's requests and
// puts a sort-by button at the left of the header. Main thread.

#include "form/MirelProductListFormBase.h"
#include "protocol/CMirelXmlAttrPicker.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class Panel; } } }

class MirelPageableProductListFormBase : public MirelProductListFormBase {
public:
    static constexpr int MAX_PAGES = 4;
    static constexpr int ACTION_FIRST_PAGE = 4007;

    MirelPageableProductListFormBase();

    virtual MIResult CreatePageButtonPanel();
    virtual MIResult CreatePageButtons();
    virtual MIResult BuildPageButton(Qel::Ui::Controls::Button* button, int actionId);
    virtual MIResult SendProductListRequest();
    MIResult SendInitialRequest() override { return SendProductListRequest(); }
    virtual MIResult MakeHeaderLeftButton();
    virtual MIResult MakeHeaderRightButton();
    virtual MIResult MakeHeaderCenterButton_1();
    virtual MIResult MakeHeaderCenterButton_2();
    MIResult Redraw() override;
    void HandleButtonAction(int actionId) override;
    MIResult CreateHeaderItem() override;

    int CurrentPage() const { return currentPage_; }
    int CurrentFunctionId() const { return currentFunctionId_; }
    Qel::Ui::Controls::Panel* PageButtonPanel() const { return pagePanel_; }
    Qel::Ui::Controls::Button* PageButton(int index) const { return pageButtons_[index]; }

protected:
    int currentPage_ = 0;
    int pageCount_ = 2;
    signed char currentFunctionId_ = -1;
    Qel::Ui::Controls::Panel* pagePanel_ = nullptr;
    Qel::Ui::Controls::Button* pageButtons_[MAX_PAGES] = {nullptr, nullptr, nullptr, nullptr};
    MIString pageTexts_[MAX_PAGES];
    signed char pageFunctionIds_[MAX_PAGES] = {-1, -1, -1, -1};
    // Right button, left button, centre items 1 and 2.
    bool headerWanted_[4] = {false, false, false, false};
    MIString centerText1_;
    MIString centerText2_;
    MIString leftText_;
    MIString rightText_;
};

class MirelSortableProductListFormBase : public MirelProductListFormBase {
public:
    static constexpr int ACTION_SORT_BY = 4078;

    virtual MIResult MakeHeaderLeftButton();
    // The sort order goes back to where it started (best selling).
    MIResult Clean() override;

    EMirelXmlAlignTypeAttr SortOrder() const { return sortOrder_; }
    // The sort popup's answer (7051-7054) as its position and sort order;
    // false for another answer.
    static bool SortChoiceOf(int returnValue, int& index, EMirelXmlAlignTypeAttr& order);

protected:
    EMirelXmlAlignTypeAttr sortOrder_ = EMirelXmlAlign_bestselling;
};

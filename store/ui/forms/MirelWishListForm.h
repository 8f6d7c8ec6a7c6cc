#pragma once
// Form 1044: the signed-in user's wish list, 25 rows a page (wishList), each
// with icon, name, badge, rating and price; a tap opens the product page. In
// remove mode the rows carry check marks under a select-all row, and the
// confirmation sends one deleteWishList per checked product; the list is
// loaded again once the last of those answers has arrived.

#include "form/MirelProductListFormBase.h"

class CMirelRespXmlWishList;
class CMirelRespXmlWishListProductElement;

class MirelWishListForm : public MirelProductListFormBase {
public:
    static constexpr int ACTION_REMOVE = 4083;
    static constexpr int ACTION_REMOVE_CHECKED = 4084;
    static constexpr int ACTION_CANCEL = 4088;

    MirelWishListForm();

    MIResult CreateHeaderItem() override { return E_SUCCESS; }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    MIResult CreateList() override { return E_SUCCESS; }
    MIResult SendInitialRequest() override;
    MIResult Refresh() override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;

    virtual MIResult MakeRemoveButton();
    virtual MIResult MakeRemoveCancelButton();
    virtual MIResult InToRemoveMode();
    virtual MIResult OutToNormalMode();
    virtual MIResult RemoveCheckedItems();
    virtual MIResult DeleteProduct(int row);

    CMirelRespXmlWishList* WishList() const;
    int WishedCount() const;
    bool InRemoveMode() const { return removeMode_; }
    int DeletesWaiting() const { return deletesWaiting_; }

private:
    MIResult MergePage(CMirelRespXmlBase* response);
    CMirelRespXmlWishListProductElement* WishedElement(int index) const;
    // Rows of products in the list view: after the select-all row in remove
    // mode, before the paging row.
    int FirstProductListRow() const { return removeMode_ ? 1 : 0; }
    int LastProductListRow() const { return FirstProductListRow() + WishedCount() - 1; }
    MIResult ReplaceFooter(std::initializer_list<std::pair<int, const char*>> items);
    void RedrawRows();

    bool removeMode_ = false;
    // deleteWishList requests sent and not answered yet.
    int deletesWaiting_ = 0;
};

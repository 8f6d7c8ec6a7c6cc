#pragma once
// The category tab: form 1005 lists the store's top-level categories and
// carries the main tabs; form 1006 lists the sub-categories of one category
// (keys 100000 id, 100001 sort string, 100002 name). A row opens the
// category's sub-categories (1006) or its products (1007) by its sub-level
// flag. Main thread.

#include <vector>

#include "form/MirelListFormBase.h"

class CMirelRespXmlCategoryElement;
class CMirelRespXmlCategoryList;

class MirelCategoryListForm : public MirelListFormBase {
public:
    MirelCategoryListForm();

    MIResult Clean() override;
    MIResult CreateHeaderItem() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;
    void HandleTabAction(int actionId) override;
    MIResult SendInitialRequest() override { return SendCategorySearchRequest(); }
    virtual MIResult SendCategorySearchRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    virtual CMirelRespXmlCategoryElement* GetCategoryElement(int index);
    virtual MIResult RefreshProductListItemCount();

    // The first reply of a category list is copied (returned, for the caller
    // to keep); a later page's categories are appended to the kept reply,
    // whose end number grows by their count (the kept reply is returned).
    static CMirelRespXmlCategoryList* KeepOrAppend(CMirelRespXmlCategoryList* kept,
                                                    const CMirelRespXmlCategoryList& reply);
    // Category `index` of a kept reply, or null (logged).
    static CMirelRespXmlCategoryElement* CategoryAt(CMirelRespBase* kept, int index);

    int FormIdOfRow(int row) const { return row < static_cast<int>(rowForms_.size()) ? rowForms_[row] : -1; }

protected:
    std::vector<int> rowForms_;
    std::vector<MIString> rowSortStrings_;
};

class MirelCategorySubListForm : public MirelCategoryListForm {
public:
    MirelCategorySubListForm();

    MIResult Create() override;
    MIResult Load() override;
    MIResult CreateFooterItem() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    MIResult SendCategorySearchRequest() override;
};

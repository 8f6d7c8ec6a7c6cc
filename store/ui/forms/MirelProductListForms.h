#pragma once
// Three product lists of one server list each, paged by 25 with the
// product-list base's rows: a promotional product set (form 1011, key
// 100029), the products that buyers of one product also bought (form 1019,
// key 100003, with the sort popup from the header), and the products of one
// content type (form 1054, key 100012 names the list: themes, text-to-speech
// language packs or fonts; any other name, or none, lists every type).
// Main thread.

#include "form/MirelPageableProductListFormBase.h"

class MirelProductSetListForm : public MirelSortableProductListFormBase {
public:
    MirelProductSetListForm();

    void HandleSoftkeyAction(int actionId) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    // A tap on an element of a row is a tap on the row.
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int,
                            Qel::Ui::ItemStatus status) override
    {
        OnItemStateChanged(source, index, itemId, status);
    }
    MIResult SendInitialRequest() override { return SendProductSetListRequest(); }
    virtual MIResult SendProductSetListRequest();
};

class MirelRecommendedListForm : public MirelSortableProductListFormBase {
public:
    MirelRecommendedListForm();

    MIResult CreateListButtons() override { return MakeHeaderLeftButton(); }
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult SendInitialRequest() override { return SendCustomerBoughtProductListRequest(); }
    virtual MIResult SendCustomerBoughtProductListRequest();

    int SortIndex() const { return sortIndex_; }

private:
    int sortIndex_ = 0;
};

class MirelPrepostProductListForm : public MirelProductListFormBase {
public:
    MirelPrepostProductListForm();

    MIResult Create() override;
    MIResult SendInitialRequest() override { return SendPrepostProductListRequest(); }
    virtual MIResult SendPrepostProductListRequest();
    // The content type of a list name (case ignored), -1 for another name;
    // `titleId` gets the header text id of a known name.
    static int GetContentType(const MIString& listName, const char** titleId = nullptr);
};

// Closes a list form: the form below is loaded again when key 100088 says so.
void MirelRemoveListForm(MirelFormBase& form);

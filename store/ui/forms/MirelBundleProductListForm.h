#pragma once
// Form 1030, the items of a package product (`bundleList` of key 100003),
// opened by the product page with the purchase's order id (key 100019),
// which each item's product page is given. The rows are the form's own
// custom-list rows: icon, name and rating, or the download state while the
// view manager carries out a download of the item; they switch at every
// refresh. The whole package comes in one answer: there is no get-more row.
// Main thread.

#include <vector>

#include "form/MirelProductListFormBase.h"

class CMirelRespXmlBundleElement;
class CMirelRespXmlBundleList;

class MirelBundleProductListForm : public MirelProductListFormBase {
public:
    MirelBundleProductListForm();

    MIResult Create() override;
    MIResult Clean() override;
    MIResult CreateProductListItemFormat() override;
    MIResult SendInitialRequest() override { return SendBundleListRequest(); }
    virtual Qel::Ui::Controls::CustomListItemFormat* FindCustomListItemFormat(const CMirelRespXmlBundleElement& element);
    using MirelProductListFormBase::FindCustomListItemFormat;
    virtual MIResult SetBundleListItemBaseElements(const CMirelRespXmlBundleElement& element, MirelCustomListItem& item);
    virtual MIResult SetBundleListItemExtendedElements(const CMirelRespXmlBundleElement& element,
                                                       MirelCustomListItem& item);
    virtual MIResult SetBundleListItemDownloadingElements(const CMirelRespXmlBundleElement& element,
                                                          MirelCustomListItem& item);
    virtual MIResult SendBundleListRequest();
    virtual MIResult SendGetAllRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    // Builds the rows of every kept item (-1) or of one, each in the format
    // its download state asks for.
    MIResult MakeListItems(int index) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    // A tap on an element of a row is a tap on the row.
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int,
                            Qel::Ui::ItemStatus status) override
    {
        OnItemStateChanged(source, index, itemId, status);
    }
    void HandleSoftkeyAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;

    CMirelRespXmlBundleList* BundleList() const;
    // The format the row of an item was last built in (null: no such row).
    const Qel::Ui::Controls::CustomListItemFormat* RowFormatAt(int row) const;

private:
    MIResult BuildRow(const CMirelRespXmlBundleElement& element, Qel::Ui::Controls::CustomListItemFormat& format,
                      std::unique_ptr<MirelCustomListItem>& row);

    std::vector<const Qel::Ui::Controls::CustomListItemFormat*> rowFormats_;
};

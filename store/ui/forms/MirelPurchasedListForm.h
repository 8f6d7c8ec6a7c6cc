#pragma once
// Form 1017: the applications the user has downloaded or bought, 25 rows a
// page (purchaseListEx), with their install and update state. A row with a
// newer version on the server carries the update button and mark, and the
// footer then offers update-all; a tap opens the purchase detail, the
// product page or the mini product page. The download answers of the
// updates it starts become download jobs for the agent here.

#include "form/MirelProductListFormBase.h"

class CMirelRespXmlPurchaseProductElement;
class CMirelRespXmlPurchaseProductList;

class MirelPurchasedListForm : public MirelProductListFormBase {
public:
    static constexpr int ACTION_UPDATE_ALL = 4100;
    enum : int {
        ELEMENT_TITLE = 159,
        ELEMENT_ICON = 160,
        ELEMENT_RATING = 161,
        ELEMENT_BADGE = 162,
        ELEMENT_UPDATE_BUTTON = 163,
        ELEMENT_UPDATE_MARK = 164,
    };

    MirelPurchasedListForm();
    ~MirelPurchasedListForm() override;

    MIResult Clean() override;
    MIResult SendInitialRequest() override { return SendPurchaseListExRequest(); }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override { return E_SUCCESS; }
    MIResult CreateListButtons() override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;

    virtual MIResult SendPurchaseListExRequest();
    virtual MIResult SendUpdateAllRequest();
    virtual MIResult GetInstalledUpdatedFlagOf(CMirelRespXmlPurchaseProductElement* element, bool& installed,
                                               bool& updatable);
    virtual CMirelRespXmlPurchaseProductElement* GetPurchasedProductElement(int index);
    virtual MIResult PostProcessCheckSizeAvailable();
    virtual MIResult MakeUpdateAllButton();
    // The update of one row: the space checks, then the download address.
    virtual MIResult UpdateRow(int index);

    CMirelRespXmlPurchaseProductList* PurchaseList() const;
    int PurchasedCount() const;
    bool UpdateAllButtonMade() const { return updateAllMade_; }
    int PendingRow() const { return pendingRow_; }

protected:
    // The update button's pictures (null before the list is made).
    Qel::Graphics::Bitmap* UpdateButtonNormal() const { return updateNormal_; }
    Qel::Graphics::Bitmap* UpdateButtonPressed() const { return updatePressed_; }

private:
    MIResult MergePage(CMirelRespXmlBase* response);
    MIResult StartDownload(CMirelRespXmlBase* response);
    MIResult SendRowDownload(CMirelRespXmlPurchaseProductElement& element, bool updatable);

    Qel::Graphics::Bitmap* updateNormal_ = nullptr;
    Qel::Graphics::Bitmap* updatePressed_ = nullptr;
    int pendingRow_ = -1;
    bool updateAllMade_ = false;
};

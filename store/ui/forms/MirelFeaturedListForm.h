#pragma once
// Form 1003, the featured (home) tab: three pages chosen by header items
// (featured list, new products or the flexible category, and the smart
// recommendations behind a consent flow), a promotion banner row on the
// featured and new pages, an update-count row on the featured page that
// opens the downloads list, and the footer of the four main tabs.
// Product rows open the product page. Main thread.

#include <vector>

#include "form/MirelPageableProductListFormBase.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class Label; class Panel; } } }

class MirelFeaturedListForm : public MirelPageableProductListFormBase {
public:
    static const char* const DUMMY_BANNER;  // "__DUMMY_BANNER_TOKEN__"

    MirelFeaturedListForm();

    MIResult Create() override;
    MIResult CreateHeaderItem() override;
    MIResult CreateFooterItem() override;
    void HandleTabAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult SendInitialRequest() override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    // Slot 0 is the banner's (row 0); the products' follow the banner and,
    // when it shows, the update row.
    int RowOfImage(int slot) const override;
    MIResult Clean() override;
    MIResult Refresh() override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnUpperFormClosed(int formId, int returnValue) override;
    void RefreshFlexibleButtonText(MIString name) override;
    void GoToFeaturedInitialPage() override { HandleButtonAction(4007); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;

    virtual MIResult SendRecommendListRequest();
    virtual MIResult SendPromotionBannerListRequest();
    virtual MIResult SendGetDownloadListRequest();
    virtual MIResult FillPromotionBannerListForm(CMirelRespXmlBase* response);
    virtual MIResult FillGetDownloadListForm(CMirelRespXmlBase* response);
    virtual MIResult FillFlexibleCategoryListForm(CMirelRespXmlBase* response);
    virtual MIResult BannerSelector();
    virtual MIResult ShowSmartView();

    MIString FlexibleButtonText() const { return pageTexts_[1]; }
    int UpdateCount() const { return useInitialBadge_ ? initialBadge_ : updateCount_; }
    bool UpdateRowShown() const { return updateRowShown_; }
    Qel::Ui::Controls::Panel* AgreementPanel() const { return agreementPanel_; }

private:
    MIResult CreateRecommendAgreementDetail();
    MIResult MakePromotionBannerListItem();
    // Brings the update row in line with the count (added, refreshed or removed).
    MIResult SyncUpdateRow();
    // Counts the updates of the account's products known from the last
    // download list against the installed packages, sets the badge and the row.
    MIResult RecountUpdates();
    MIResult DrawBanner(Qel::Ui::Controls::CustomItem* item);
    MIResult DrawUpdateCount(Qel::Ui::Controls::CustomItem* item);
    // A flexible-category row: the category's name only.
    Qel::Ui::Controls::ListItemBase* CreateCategoryItem(int index);
    void OpenFlexibleCategory(int index);
    void SetPageFocus(int page);
    void ShowAgreement(bool show);
    void EnterSmartPage();
    bool HasBannerRow() const { return currentFunctionId_ == 28 || currentFunctionId_ == 3; }

    // The account's products of the last download list, as counted.
    struct KnownProduct {
        int contentType;
        MIString guid;
        MIString version;
        int loadType;
    };
    std::vector<KnownProduct> knownProducts_;
    bool productsKnown_ = false;
    int previousPage_ = 0;
    bool bannerImagePending_ = false;
    int updateCount_ = 0;
    int initialBadge_ = 0;
    bool useInitialBadge_ = true;
    bool updateRowShown_ = false;
    bool smartRequested_ = false;
    Qel::Ui::Controls::Panel* agreementPanel_ = nullptr;
    Qel::Ui::Controls::Label* agreementLabel_ = nullptr;
    Qel::Ui::Controls::Button* agreementButton_ = nullptr;
};

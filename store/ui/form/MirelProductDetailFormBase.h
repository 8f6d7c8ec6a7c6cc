#pragma once
// Base of every product page: the header (name, icon, seller, rating and
// price), the main download button and its state, the download progress
// panel, the four section buttons, the get flow that ends in a store
// request or a download, the age gate before it, and the handling of the
// product-detail and download-address replies. The page keeps its product
// detail as the view base's kept response. Deriving pages supply the
// request, the price texts, the ids and the main button's title and action,
// and call the builders from their FillDetailForm. Main thread.

#include <memory>
#include <vector>

#include "form/MirelAgeAuthorityChecker.h"
#include "form/MirelFormBases.h"

#include "Qel/App/IAppControlEventListener.h"
#include "Qel/App/IPackageEventListener.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class Label; class Panel; class Progress; } } }
class CMirelRespXmlProductDetailBase;
class CMirelRespXmlProductDetails;

class MirelProductDetailFormBase : public MirelScrollableDetailFormBase,
                                   public Qel::App::IPackageEventListener,
                                   public Qel::Ui::ITouchEventListener,
                                   public Qel::App::IAppControlEventListener,
                                   public IMirelAgeAuthorityCheckerObserver {
public:
    // The store's web site: a product's link is http://<host>/t.as?o=<id>.
    static const char* const STORE_WEB_HOST;
    static MIString ProductWebLink(const MIString& productId);

    MirelProductDetailFormBase();
    ~MirelProductDetailFormBase() override;

    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult CreateSoftkey() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult CleanControls() override;
    MIResult Login() override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;

    void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int value) override;
    MIResult Refresh() override;
    void OnPackageInstallCompleted(const Qel::App::AppId&, Qel::App::PackageType, Qel::App::PackageErrorType) override {}
    void OnPackageInstalling(const Qel::App::AppId&, Qel::App::PackageType, int, int) override {}
    virtual MIResult CreateDownloadButton();
    virtual Qel::Ui::Controls::Button* FindButtonByImageIndex(int index);
    virtual MIResult GetPriceString(MIString& struckPrice, MIString& price) = 0;
    virtual MIString ProductId() = 0;
    virtual MIString OrderId() = 0;
    MIResult FillImage(CMirelRespImgBase* response) override;
    MIResult FillDownload(CMirelRespAppBase* response) override;
    virtual MIResult CreateProductDetailHeader();
    virtual MIResult CreateProgress();
    virtual MIResult CreateBundlesButton();
    virtual MIResult CreateCommentsButton();
    virtual MIResult CreateRecommendedButton();
    virtual MIResult CreateProblemReportButton();
    virtual MIResult FillDetailForm(CMirelRespXmlBase* response) = 0;
    virtual MIResult GetInstalledUpdatedFlagOf(CMirelRespXmlProductDetailBase* detail, bool& installed,
                                               bool& updatable);
    // The install state and the size and space check that come before a get
    // or a purchase; a failure is logged and stops the flow.
    MIResult CheckInstallAndSpace(CMirelRespXmlProductDetails* detail, bool& updatable);
    virtual MIResult GetDownloadButtonTitleAndActionId(MIString& title, int& actionId) = 0;
    virtual MIString PriceString();
    virtual MIResult SendEasyBuyPurchaseRequest(bool showProcessing);
    // The get of the page's product. One sold by order (load type 2) is
    // downloaded by the order its page names; one the page calls bought but
    // names no order for (a purchase whose answer was lost) is looked up in
    // the purchased list first and downloaded by the order found there, and
    // bought (a free one ordered) only when the store holds no purchase of
    // it; any other is downloaded as it stands (updatable: as an update).
    MIResult SendGetRequest(bool updatable, bool showProcessing);
    virtual MIResult PostProcessCheckSizeAvailable();
    void OnTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                         const Qel::Ui::TouchEventInfo& info) override;
    virtual void RefreshDownloadButton();
    virtual void RefreshProgress();
    virtual MIResult DeleteAddToWishlistButton() { return E_SUCCESS; }
    void NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state) override = 0;
    virtual void PrepareProcessToGet();
    void OnAppControlCompleted(const Qel::Base::String& appControlId, const Qel::Base::String& operationId,
                               const Qel::Base::Collection::IList* results) override;

    // A page whose own read failed (no answer, no network, no room): once
    // the box has gone, a line saying so and Try again, which asks for the
    // page again, above the back arrow.
    static constexpr int ACTION_TRY_AGAIN = 4120;
    MIResult ShowPageNotRead();
    Qel::Ui::Controls::Button* TryAgainButton() const { return tryAgainButton_; }

    // For the deriving pages and their tests.
    CMirelRespXmlProductDetails* ProductDetail() const;
    Qel::Ui::Controls::Button* DownloadButton() const { return downloadButton_; }
    Qel::Ui::Controls::Panel* ProgressPanel() const { return progressPanel_; }
    Qel::Ui::Controls::Label* ProgressLabel() const { return progressLabel_; }
    Qel::Ui::Controls::Label* PriceLabel() const { return priceLabel_; }
    int PendingActionId() const { return pendingActionId_; }
    MirelAgeAuthorityChecker* AgeChecker() const { return ageChecker_.get(); }

protected:
    void EndCheckerCall();
    // Keeps a deep copy of the reply as the page's product detail.
    MIResult KeepProductDetail(CMirelRespXmlBase* response);
    // Replaces any running age check by a new one for `age`.
    MIResult StartAgeCheck(int age);
    // Runs the held checker again for `age` / tells it how form 1055 ended.
    MIResult RunAgeCheck(int age);
    void NotifyCheckerOfNameAuth(EMirelNameAuthResult outcome);
    void DeleteAgeChecker();
    // The section button of the table row; grows the layout position.
    MIResult CreateSectionButton(Qel::Ui::Controls::Button*& field, const MIString& text, int actionId, int gap,
                                 const char* refusal);
    // Stacks `formId` with 100003 = ProductId() (and more) and 100088 = false.
    MIResult StackWithProduct(int formId, bool withOrderId);
    MIResult StackProblemReport();
    MIResult StartSettingsApplication(const char* category);
    MIResult OpenAgeWarning();
    MIResult SendDownloadForReply(CMirelRespXmlBase* response);
    // One page of the purchased list from row `startNum`, for the order of
    // this page's product; its answer goes to TakeOrderLookupPage.
    MIResult SendOrderLookup(int startNum);
    MIResult TakeOrderLookupPage(CMirelRespXmlBase* response);
    // After a page (asked from row `asked`, `count` rows without the
    // product, the answer's startNum and totalCount): the next page, no
    // purchase held (the whole list seen), or a list that cannot be seen whole.
    enum OrderLookupStep { ORDER_LOOKUP_NEXT_PAGE, ORDER_LOOKUP_NOT_HELD, ORDER_LOOKUP_UNSEEN };
    static OrderLookupStep OrderLookupNext(int asked, int count, int startNum, int totalCount);
    static constexpr int ORDER_LOOKUP_MAX_ROWS = 2500;   // 100 pages

    Qel::Ui::Controls::Button* iconButton_ = nullptr;
    Qel::Ui::Controls::Button* downloadButton_ = nullptr;
    Qel::Ui::Controls::Label* progressLabel_ = nullptr;
    Qel::Ui::Controls::Progress* progressBar_ = nullptr;
    Qel::Ui::Controls::Button* commentsButton_ = nullptr;
    Qel::Ui::Controls::Button* recommendedButton_ = nullptr;
    Qel::Ui::Controls::Button* problemReportButton_ = nullptr;
    Qel::Ui::Controls::Button* bundlesButton_ = nullptr;
    Qel::Ui::Controls::Button* tryAgainButton_ = nullptr;
    int firstMovedControl_ = 0;
    bool problemReportPending_ = false;
    bool resumeAfterSignIn_ = false;
    Qel::Ui::Controls::Label* priceLabel_ = nullptr;
    Qel::Ui::Controls::Button* ageBannerButton_ = nullptr;
    Qel::Ui::Controls::Panel* progressPanel_ = nullptr;
    std::unique_ptr<MirelAgeAuthorityChecker> ageChecker_;
    int pendingActionId_ = -1;
    // The first row of the purchased list's page asked for the product's
    // order; 0 while no lookup runs.
    int orderLookupStart_ = 0;
    int checkerCalls_ = 0;
    std::vector<std::unique_ptr<MirelAgeAuthorityChecker>> retiredCheckers_;
    // The y of the icon row (the position after the name label).
    int headerRowY_ = 0;
};

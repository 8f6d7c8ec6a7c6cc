#pragma once
// Form 1009, the product page. MirelProductDetailForm.cpp: the request for
// the product, the reply dispatch and the page's sections (header, main
// button, progress, age banner, description, screenshots, section buttons,
// sharing row, information block), the main button's title and action and
// the prices. MirelProductDetailFormActions.cpp: the buttons, popups and
// returning forms, the buy flow with its age gate and sign-in, the payment
// methods, the hand-over to the purchase screen 1043, the download of a
// bought or free product and the wish list. Main thread.

#include <memory>

#include "form/MirelProductDetailFormBase.h"
#include "net/ISnsManagerObserver.h"

#include "Qel/Ui/Controls/IconListView.h"

namespace Qel { namespace Ui { namespace Controls { class IconListView; class TextBox; } } }
class MirelSnsManager;

class MirelProductDetailForm : public MirelProductDetailFormBase,
                               public ISnsManagerObserver,
                               public Qel::Ui::Controls::IIconListViewItemProvider,
                               public Qel::Ui::Controls::IIconListViewItemEventListener {
public:
    static constexpr int ACTION_VIEW_SCREENSHOTS = 4117;
    static constexpr int ACTION_SHARE_FACEBOOK = 4027;
    static constexpr int ACTION_SHARE_TWITTER = 4028;

    MirelProductDetailForm();
    ~MirelProductDetailForm() override;

    // ---- content ----
    MIResult SendInitialRequest() override { return SendProductDetailsRequest(); }
    virtual MIResult SendProductDetailsRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillDetailForm(CMirelRespXmlBase* response) override;
    MIResult CreateDownloadButton() override;
    MIResult GetDownloadButtonTitleAndActionId(MIString& title, int& actionId) override;
    MIResult GetPriceString(MIString& struckPrice, MIString& price) override;
    MIString ProductId() override;
    MIString OrderId() override;
    MIResult CleanControls() override;
    virtual MIResult RefreshFooterItem();
    virtual MIResult CreateAgeRestrictBanner();
    static int GetAgeRestrictedBannerId(const MIString& restrictedAge);
    virtual MIResult CreateDescription();
    virtual MIResult CreateProductInfo();
    virtual MIResult CreateScreenShotSection();
    MIResult FillImage(CMirelRespImgBase* response) override;

    // ---- screenshots (MirelProductDetailFormScreenshots.cpp) ----
    virtual MIResult CreateScreenShotButton();
    virtual MIResult CreateScreenShotWithIconListView(bool relayout);
    int GetItemCount() override;
    Qel::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::IconListViewItem* item) override;
    // The video's thumbnail with the play icon over it; the caller owns it.
    virtual Qel::Graphics::Bitmap* MergeBitmapOutofYoutubeImgN(Qel::Graphics::Bitmap* thumbnail);
    void OnIconListViewItemStateChanged(Qel::Ui::Controls::IconListView& view, int index,
                                        Qel::Ui::Controls::IconListViewItemStatus status) override;
    virtual void CallAppControlVideo(const MIString& url);
    // The image-request position of the strip's first item.
    int FirstScreenshotPosition();
    Qel::Ui::Controls::IconListView* ScreenshotStrip() const { return screenshotStrip_; }
    Qel::Ui::Controls::Button* ViewScreenshotsButton() const { return viewScreenshotsButton_; }
    virtual MIResult CreateSNSDetail();
    // The text of the information block (lines joined by "\n").
    MIString ProductInfoText();
    static MIString ContentTypeLabel(int contentType);
    // Whether a language named in English is one of the phone's locales.
    static MIResult IsLanguageSupport(const MIString& language, bool& supported);

    // ---- actions ----
    void HandleButtonAction(int actionId) override;
    virtual void PrepareProcessToBuy();
    MIResult PostProcessCheckSizeAvailable() override;
    virtual MIResult GetAvailablePaymentMethod(unsigned char& methods);
    virtual MIResult StackIntegratedBillingForm(unsigned char methods);
    virtual MIResult FillEasyBuyPurchaseForm(CMirelRespXmlBase* response);
    virtual MIResult DownloadPurchased(CMirelRespXmlBase* response);
    void OnUpperFormClosed(int formId, int returnValue) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    // Back on the wait: a sharing under way ends with it (no form or box
    // follows late), and the store requests end as the base's do.
    void StopWaiting() override;
    void NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state) override;
    MIResult FillLoginForm(CMirelRespXmlBase* response) override;
    void OnQelLoginFailed() override;
    virtual void OnQelLoginCancelled() { OnQelLoginFailed(); }
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    virtual MIResult SendAddToWishlistRequest();
    MIResult DeleteAddToWishlistButton() override;

    // ---- sharing (MirelProductDetailFormSharing.cpp) ----
    virtual void SnsButtonAction();
    virtual MIResult StackSNSUpdateForm();
    MIResult OpenSNSErrorPopup(MIResult r);
    Qel::Ui::Controls::Button* FacebookButton() const { return facebookButton_; }
    Qel::Ui::Controls::Button* TwitterButton() const { return twitterButton_; }
    bool SharePending() const { return facebookPending_ || twitterPending_; }
    bool HasSnsManager() const { return snsManager_ != nullptr; }
    // ISnsManagerObserver: the sharing row's answers.
    void NotifySnsManagerLoggedInStatus(MIResult r, bool loggedIn, SnsProviderID provider) override;
    void NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider) override;
    void NotifySnsManagerUpdateStatusText(MIResult r) override;

    Qel::Ui::Controls::TextBox* InfoBox() const { return infoBox_; }
    bool WishListPending() const { return wishListPending_; }
    bool ResumeAfterSignIn() const { return resumeAfterSignIn_; }

protected:
    // The price of PriceString() as a number; fails for a text that is no number.
    MIResult ParsedPrice(double& price);
    // Free or bought already: the download address or the easy-buy purchase.
    MIResult DirectDownload(bool showProcessing);
    // Language check of a text-to-speech pack; false when the action must stop.
    bool PassesLanguageCheck();
    void StartBuyWithAgeGate();
    void ContinueAfterSignIn();
    void ContinuePendingAction();
    MIResult OpenWishListPopup();
    MIResult OpenPurchaseScreen();
    void DropPendingSignInWork();
    bool HasVideo();
    // The provider's sign-in check: from the button, or after the store's sign-in.
    void SnsSignInCheck(bool fromButton);
    void OnSnsUpdateFormClosed(int value);
    // Ends a sharing flow: flags cleared, manager dropped, `why` logged.
    void EndSnsFlow(const char* why);
    bool NewSnsManager();
    MIResult RelayoutAfterScreenshots();
    void RefreshScreenshotItem(int position);
    MIResult AddSectionBox(Qel::Ui::Controls::TextBox*& field, const MIString& text, int extraHeight, int gap);

    int screenshotAreaTop_ = 0;
    Qel::Ui::Controls::Button* twitterButton_ = nullptr;
    Qel::Ui::Controls::Button* facebookButton_ = nullptr;
    std::unique_ptr<MirelSnsManager> snsManager_;
    bool wishListPending_ = false;
    bool facebookPending_ = false;
    bool twitterPending_ = false;
    MIString snsProviderName_;
    Qel::Ui::Controls::Button* viewScreenshotsButton_ = nullptr;
    bool screenshotsRequested_ = false;
    Qel::Ui::Controls::IconListView* screenshotStrip_ = nullptr;
    Qel::Ui::Controls::TextBox* infoBox_ = nullptr;
};

// The product page's actions: buttons, popups and returning forms, the buy
// flow with its age gate and sign-in, the payment methods, the hand-over to
// the purchase screen, the download of a bought or free product and the
// wish list.

#include "forms/MirelProductDetailForm.h"

#include <memory>
#include <string>

#include "config/CMirelConfiguration.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlCreateWishList.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLanguageNames.h"
#include "util/MirelOperatorBilling.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Locales/Locale.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;

namespace {

// Form ids, popup ids and return values are plain numbers shared with the other forms. The ids
// here are matched in OnUpperFormClosed and OnPopupClosed or passed on when a form is stacked, so
// a changed value must change on both sides.
constexpr int FORM_PAYMENT_REGISTER = 1025;
constexpr int FORM_REGISTER_WITH_SIGN_IN = 1026;
constexpr int FORM_BUNDLE = 1030;
constexpr int FORM_TERMS = 1035;
constexpr int FORM_PURCHASE = 1043;
constexpr int FORM_NAME_AUTH = 1055;
constexpr int FORM_CARD_REGISTER = 1059;
constexpr int POPUP_WISH_LIST = 2009;
constexpr int POPUP_AGE_WARNING = 2019;

// Gives null when the utility singleton isn't there, so callers test the result before reading any
// setting.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Turns the parser's out-parameter into a return value, so that GetAvailablePaymentMethod can test
// a provider text with empty() in one expression.
std::vector<MIString> Providers(const MIString& text)
{
    std::vector<MIString> list;
    MirelViewUtil::GetPaymentMethodProviderListFromString(text, list);
    return list;
}

void LogFlowFailure(const char* function, result r)
{
    MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", function, GetErrorMessage(r));
}

// The return values of the purchase screen that count as a completed purchase. OnUpperFormClosed
// handles 7033 apart from these, and other values leave the page as it is.
bool IsPurchaseDone(int value)
{
    return value == 7002 || value == 7003 || value == 7006 || value == 7008 || value == 7038;
}

}  // namespace

// ---- buttons ----

bool MirelProductDetailForm::PassesLanguageCheck()
{
    // Only text-to-speech products are held to a language. A missing detail passes too, so a true
    // result doesn't prove there is one; HandleButtonAction tests for it before calling here.
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr || detail->GetContentType() != EMirelXmlContentType_tts) return true;
    bool supported = false;
    result r = IsLanguageSupport(detail->GetContentLanguage(), supported);
    // An empty content language ends here as a failure: the action is blocked, but without the
    // popup that an unsupported language brings.
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return false;
    }
    if (supported) return true;
    if (MirelViewManager* manager = MirelViewManager::Existing()) {
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_LANGUAGE_NOT_SUPPORTED"));
        manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    }
    return false;
}

// Chooses the first step of a purchase by the product's age limit. A limit of 18 or more brings
// the warning popup; 12 to 17 brings the age check, but only in the Korean store with name
// authentication set; everything else goes straight on. A limit of 15 thus starts
// StartAgeCheck(15) there and PrepareProcessToBuy elsewhere. The detail must not be null.
void MirelProductDetailForm::StartBuyWithAgeGate()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    // Has to be set before the gate opens: the popup and the age checker answer later, and
    // ContinuePendingAction then knows only from this field which flow to take up.
    pendingActionId_ = 4000;
    int age = MirelViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge());
    if (age >= 18) {
        result r = OpenAgeWarning();
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    } else if (MirelViewUtil::IsKoreanStore() && detail->GetNameAuthYn() && age >= 12) {
        StartAgeCheck(age);
    } else {
        PrepareProcessToBuy();
    }
}

void MirelProductDetailForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    // Leaving the page and Try again come before the detail is fetched, because both must work on
    // a page whose product could not be read.
    if (actionId == 4080) {
        manager->RemoveForm(false);
        return;
    }
    if (actionId == ACTION_TRY_AGAIN) {
        MirelProductDetailFormBase::HandleButtonAction(actionId);
        return;
    }
    // From here on the detail is known to exist, which StartBuyWithAgeGate relies on without a
    // test of its own.
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    switch (actionId) {
    case 4000:
        if (PassesLanguageCheck()) StartBuyWithAgeGate();
        return;
    case 4001:
        if (PassesLanguageCheck()) MirelProductDetailFormBase::HandleButtonAction(4001);
        return;
    // For text-to-speech content this button leads to the system settings for text to speech
    // instead of the base class's action.
    case 4006:
        if (detail->GetContentType() != EMirelXmlContentType_tts) {
            MirelProductDetailFormBase::HandleButtonAction(4006);
        } else if (PassesLanguageCheck()) {
            StartSettingsApplication("category:TextToSpeech");
        }
        return;
    // screenshotAreaTop_ lies 12 above the screenshot button or strip, as set when either was
    // placed, so the section appears with a small margin over it.
    case 4019:
        if (scroll_ != nullptr) scroll_->SetScrollPosition(screenshotAreaTop_);
        return;
    case ACTION_SHARE_FACEBOOK:
    case ACTION_SHARE_TWITTER:
        // Both flags come from the same id, so one is set and the other cleared, and a share left
        // pending for the other provider is forgotten. They outlast a sign-in, after which
        // FillLoginForm or ContinueAfterSignIn goes on with the share.
        facebookPending_ = actionId == ACTION_SHARE_FACEBOOK;
        twitterPending_ = actionId == ACTION_SHARE_TWITTER;
        snsProviderName_ = MIString(facebookPending_ ? "facebook" : "twitter");
        SnsButtonAction();
        return;
    case ACTION_VIEW_SCREENSHOTS:
        if (viewScreenshotsButton_ == nullptr) return;
        // The button is hidden, not deleted, and its pointer stays set, so CreateScreenShotButton
        // will still refuse to make a second one.
        viewScreenshotsButton_->SetShowState(false);
        // Winds the layout position back to where the button stood, so that the strip takes its
        // place. A button at 500 left screenshotAreaTop_ at 488, and 488 + 12 gives 500 again, or
        // 620 while the progress panel is shown.
        contentBottom_ = screenshotAreaTop_ + 12 + (ProgressPanel() && ProgressPanel()->GetShowState() ? 120 : 0);
        if (!IsFailed(CreateScreenShotWithIconListView(true))) screenshotsRequested_ = true;
        return;
    case 4082: {
        CMirelConfiguration* config = Config();
        if (config == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        if (!config->GetLoggedIn()) {
            // Noted before Login, whose outcome arrives later: FillLoginForm or
            // ContinueAfterSignIn then opens the popup, and DropPendingSignInWork clears the flag
            // if the sign-in fails.
            wishListPending_ = true;
            Login();
            return;
        }
        wishListPending_ = false;
        result r = OpenWishListPopup();
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return;
    }
    default: MirelProductDetailFormBase::HandleButtonAction(actionId); return;
    }
}

// ---- the buy flow ----

MIResult MirelProductDetailForm::DirectDownload(bool showProcessing)
{
    // The path for products that need no payment now. Whether this is an update is looked up anew
    // here, so callers needn't pass it; for load type 2 the lookup is skipped and the request goes
    // out as no update.
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    bool installed = false, updatable = false;
    if (detail->GetLoadType() != 2) MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(detail, installed, updatable));
    return SendGetRequest(updatable, showProcessing);
}

MIResult MirelProductDetailForm::OpenPurchaseScreen()
{
    // The mask must start at 0, because GetAvailablePaymentMethod only adds bits. A missing detail
    // is caught again in StackIntegratedBillingForm, which then fails.
    unsigned char methods = 0;
    GetAvailablePaymentMethod(methods);
    return StackIntegratedBillingForm(methods);
}

// Runs the checks in a fixed order: agent link, install state and space, price, sign-in,
// confirmation of the sign-in. Each one that doesn't hold ends the method; after a sign-in or
// confirmation the purchase is taken up from FillLoginForm or OnUpperFormClosed, not by calling
// this again.
void MirelProductDetailForm::PrepareProcessToBuy()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    if (manager == nullptr || detail == nullptr || config == nullptr) return;
    if (!manager->AgentLinkAvailable()) return;
    bool updatable = false;
    if (IsFailed(CheckInstallAndSpace(detail, updatable))) return;
    // Starts below zero because 0 means free: a price that was never filled in must not pass as a
    // free product.
    double price = -1.0;
    result r = ParsedPrice(price);
    if (IsFailed(r) || price < 0) {
        LogFlowFailure("PrepareProcessToBuy", IsFailed(r) ? r : E_FAILURE);
        return;
    }
    // Must be set before Login or the confirmation form, since FillLoginForm goes on with the
    // purchase only when it finds this flag.
    resumeAfterSignIn_ = true;
    if (!config->GetLoggedIn()) {
        Login();
        return;
    }
    // Confirmation is asked for paid products only. Signed in but unconfirmed, a price of 0 goes
    // on to the download, while 2.99 stops here for the confirmation form.
    if (!config->GetLoginConfirmed() && price != 0) {
        MirelViewParam params;
        params.AddParam(100088, false);
        manager->StackForm(MIREL_FORM_LOGIN_CONFIRM, &params);
        return;
    }
    if (price == 0) {
        // The wish-list button goes before the download starts, and if it can't be removed the
        // download isn't started.
        r = DeleteAddToWishlistButton();
        if (IsFailed(r)) {
            MIREL_LOG("[MirelView] [%s] Failed to remove Add to wishlist button", GetErrorMessage(r));
            return;
        }
        r = DirectDownload(false);
    } else {
        r = OpenPurchaseScreen();
    }
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

MIResult MirelProductDetailForm::PostProcessCheckSizeAvailable()
{
    // The button's action id tells which flow was waiting for the size check: 4001 is left to the
    // base class and 4000 is the purchase below. With no button the id is -1, and nothing is done,
    // which counts as success.
    const int action = downloadButton_ ? downloadButton_->GetActionId() : -1;
    if (action == 4001) {
        MirelProductDetailFormBase::PostProcessCheckSizeAvailable();
        return E_SUCCESS;
    }
    if (action != 4000) return E_SUCCESS;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    // The price is read before the remaining size check, so a product without a usable price ends
    // here with a failure.
    double price = -1.0;
    if (IsFailed(ParsedPrice(price)) || price < 0) return E_FAILURE;
    // The rest of the size check (the size limit off Wi-Fi) still runs.
    MIREL_VIEW_TRY(PostProcessCheckSizeAndSpace());
    // The same sign-in, confirmation and price steps as in PrepareProcessToBuy, but each result
    // goes back to the caller instead of being logged here.
    resumeAfterSignIn_ = true;
    if (!config->GetLoggedIn()) return Login();
    if (!config->GetLoginConfirmed() && price != 0) {
        MirelViewParam params;
        params.AddParam(100088, false);
        return manager->StackForm(MIREL_FORM_LOGIN_CONFIRM, &params);
    }
    if (price != 0) return OpenPurchaseScreen();
    return DirectDownload(false);
}

// Collects the payment methods as bits: 0x01 operator billing, 0x02 PSMS, 0x04 credit card, 0x08
// cyber cash, 0x10 prepaid card. A product with credit card and a prepaid card list gives 0x04 |
// 0x10 = 0x14. Bits are only added, never cleared, so the caller passes in 0.
MIResult MirelProductDetailForm::GetAvailablePaymentMethod(unsigned char& methods)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    if (detail->GetOptBillYN()) {
        CMirelConfiguration* config = Config();
        MIREL_VIEW_REQUIRE(config);
        // The product's flag alone isn't enough for operator billing: one of its operators must
        // also be selected for the device's real network codes and Wi-Fi setting. An empty code
        // means none was.
        MirelBillingOperator chosen = MirelOperatorBilling::Select(
            Providers(detail->GetOptBillList()), config->GetRealMcc(), config->GetRealMnc(), config->GetUsingWifi());
        if (!chosen.code.IsEmpty()) methods |= 0x01;
    }
    if (detail->GetPsmsPurchaseYN()) methods |= 0x02;
    if (detail->GetCreditcardYN()) methods |= 0x04;
    // These two have no yes/no flag here; the method is offered when its provider list has at
    // least one entry.
    if (!Providers(detail->GetCyberCash()).empty()) methods |= 0x08;
    if (!Providers(detail->GetPrepaidCardList()).empty()) methods |= 0x10;
    return E_SUCCESS;
}

// Hands the product to the purchase screen as numbered parameters. The form is stacked only at the
// very end, so a parameter that can't be added leaves the screen unopened rather than opened with
// part of its data.
MIResult MirelProductDetailForm::StackIntegratedBillingForm(unsigned char methods)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* d = ProductDetail();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(d);
    // One purchase screen at a time, however many continuations ask for it.
    if (manager->ContainsFormInStack(FORM_PURCHASE)) {
        MIREL_LOG("[MirelView] the purchase screen is open already");
        // Reported as success, so that a caller treats the purchase as under way; the confirmation
        // case in OnUpperFormClosed, for one, then doesn't pass the event to the base class.
        return E_SUCCESS;
    }
    MirelViewParam p;
    MIREL_VIEW_TRY(p.AddParam(100004, d->GetProductName()));
    MIREL_VIEW_TRY(p.AddParam(100006, d->GetProductImgUrl()));
    MIREL_VIEW_TRY(p.AddParam(100008, d->GetSellerName()));
    MIREL_VIEW_TRY(p.AddParam(100063, d->GetLoadType()));
    MIREL_VIEW_TRY(p.AddParam(100012, static_cast<int>(d->GetContentType())));
    MIREL_VIEW_TRY(p.AddParam(100064, d->GetAverageRating()));
    MIREL_VIEW_TRY(p.AddParam(100010, d->GetSellingPrice()));
    MIREL_VIEW_TRY(p.AddParam(100045, d->GetReducePrice()));
    MIREL_VIEW_TRY(p.AddParam(100044, d->GetDiscountFlag()));
    // The mask is spread over one boolean per method, and the parameter numbers don't follow the
    // order of the bits. A mask of 0x14 makes 100033 and 100036 true and 100034, 100035 and 100037
    // false.
    MIREL_VIEW_TRY(p.AddParam(100033, (methods & 0x04) != 0));
    MIREL_VIEW_TRY(p.AddParam(100034, (methods & 0x02) != 0));
    MIREL_VIEW_TRY(p.AddParam(100035, (methods & 0x08) != 0));
    MIREL_VIEW_TRY(p.AddParam(100036, (methods & 0x10) != 0));
    MIREL_VIEW_TRY(p.AddParam(100037, (methods & 0x01) != 0));
    MIREL_VIEW_TRY(p.AddParam(100003, d->GetProductId()));
    MIREL_VIEW_TRY(p.AddParam(100066, d->GetGuid()));
    MIREL_VIEW_TRY(p.AddParam(100011, d->GetCurrencyUnit()));
    MIREL_VIEW_TRY(p.AddParam(100052, d->GetCyberCash()));
    MIREL_VIEW_TRY(p.AddParam(100047, d->GetDiscountPhoneBillYn()));
    MIREL_VIEW_TRY(p.AddParam(100048, d->GetDiscountPhoneBillPrice()));
    MIREL_VIEW_TRY(p.AddParam(100039, d->GetPhonebillPrice()));
    MIREL_VIEW_TRY(p.AddParam(100072, d->GetOptBillList()));
    MIREL_VIEW_TRY(p.AddParam(100073, d->GetOptBillYN()));
    // The same image address as under 100006; the purchase screen gets it under both numbers.
    MIREL_VIEW_TRY(p.AddParam(100005, d->GetProductImgUrl()));
    MIREL_VIEW_TRY(p.AddParam(100055, d->GetPrepaidCardList()));
    // An order the page names already (a rental bought before) is not the
    // one a purchase whose answer is lost is looked for by.
    if (!d->GetOrderId().IsEmpty()) MIREL_VIEW_TRY(p.AddParam(100018, d->GetOrderId()));
    const MIString terms = d->GetRentalTermArray(), prices = d->GetRentalPriceArray(),
                   billPrices = d->GetRentalPhoneBillPriceArray();
    // Rental data is passed only when there are terms and at least one kind of price for them.
    // Terms with only phone-bill prices give 100089 and 100091 without 100090. Otherwise the
    // screen still opens, just without rental parameters.
    if (!terms.IsEmpty() && (!prices.IsEmpty() || !billPrices.IsEmpty())) {
        MIREL_VIEW_TRY(p.AddParam(100089, terms));
        if (!prices.IsEmpty()) MIREL_VIEW_TRY(p.AddParam(100090, prices));
        if (!billPrices.IsEmpty()) MIREL_VIEW_TRY(p.AddParam(100091, billPrices));
    } else {
        MIREL_LOG("[MirelView][%s] rentalTermArrayCount:%d, rentanlPriceArray Count:%d, rentalPhonebillPrice Count:%d",
                  "StackIntegratedBillingForm", terms.GetLength(), prices.GetLength(), billPrices.GetLength());
    }
    MIREL_VIEW_TRY(manager->StackForm(FORM_PURCHASE, &p));
    return E_SUCCESS;
}

// ---- after a purchase ----

MIResult MirelProductDetailForm::FillEasyBuyPurchaseForm(CMirelRespXmlBase* response)
{
    // The order id has two sources. With a response it comes from the purchase answer, which must
    // have return code 0 and be of the purchase type; with null, as after the purchase screen
    // closes, it is read from this form's parameter 100018.
    if (response != nullptr && response->GetReturnCode() != 0) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    MIString orderId;
    if (response != nullptr) {
        auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response);
        MIREL_VIEW_REQUIRE(purchase);
        orderId = purchase->GetOrderId();
    } else {
        MIREL_VIEW_TRY(ViewParam().GetParam(100018, orderId));
    }
    // Marks the product as bought in the page's own data, so that later choices between paying and
    // downloading, as in ContinueAfterSignIn, take the download. Refresh comes last so that it
    // sees all three values.
    detail->SetAleadyPurchased(true);
    detail->SetOrderId(orderId);
    detail->SetOrderItemSeq(MIString("1"));
    Refresh();
    return E_SUCCESS;
}

// Starts the download of a bought product. The product id and download address come from the
// answer, or from parameters 100003 and 100043 when there is none. After the purchase screen it
// runs once FillEasyBuyPurchaseForm has stored the order.
MIResult MirelProductDetailForm::DownloadPurchased(CMirelRespXmlBase* response)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    // For a bundle the bundle form is stacked first, and the download still goes on below whether
    // or not that worked.
    if (detail->GetBundleYN()) StackWithProduct(FORM_BUNDLE, true);
    MIString productId, uri;
    if (response != nullptr) {
        auto* reply = dynamic_cast<CMirelRespXmlDownloadUri*>(response);
        MIREL_VIEW_REQUIRE(reply);
        productId = reply->GetProductId();
        uri = reply->GetDownloadUri();
    } else {
        MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
        MIREL_VIEW_TRY(ViewParam().GetParam(100043, uri));
    }
    // The request below passes the path of image 0, so there must be at least one image request to
    // take it from.
    if (ImageRequestCount() < 1) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    result r = SendDownloadRequest(uri, detail->GetRealContentSize(), detail->GetInstallSize(), productId,
                                   detail->GetProductName(), detail->GetGuid(), OrderId(), detail->GetProductImgUrl(),
                                   ImagePathAt(0), detail->GetLoadType(), detail->GetContentType(),
                                   detail->GetVersion());
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

// ---- returning forms and popups ----

void MirelProductDetailForm::ContinueAfterSignIn()
{
    // Takes up just one piece of pending work, in this order: wish list, share, problem report,
    // and last the purchase or download. The flag is cleared before the popup opens, so a later
    // sign-in doesn't open it again.
    if (wishListPending_) {
        wishListPending_ = false;
        if (IsFailed(OpenWishListPopup()))
            MIREL_LOG("[Mirel] Error : __viewParam.GetParam( VIEW_PARAM_ID_PRODUCTID, productId");
        return;
    }
    if (facebookPending_ || twitterPending_) {
        SnsSignInCheck(false);
        return;
    }
    if (problemReportPending_) {
        StackProblemReport();
        return;
    }
    double price = -1.0;
    if (IsFailed(ParsedPrice(price)) || price < 0) return;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr) return;
    // The two flags aren't used further; the lookup serves as a check that stops the flow when the
    // install state can't be read. DirectDownload does its own lookup.
    bool installed = false, updatable = false;
    if (IsFailed(GetInstalledUpdatedFlagOf(detail, installed, updatable))) return;
    // Payment is asked only for a price above zero on a product not yet bought. At 2.99 and
    // already bought, it is downloaded directly.
    result r = price > 0 && !detail->GetAleadyPurchased() ? OpenPurchaseScreen() : DirectDownload(true);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

// Forgets what was to follow a sign-in that failed or was given up, so that a later sign-in for
// another reason doesn't start an old share, purchase or wish-list popup.
void MirelProductDetailForm::DropPendingSignInWork()
{
    facebookPending_ = false;
    twitterPending_ = false;
    snsManager_.reset();
    resumeAfterSignIn_ = false;
    wishListPending_ = false;
}

// Goes on with whatever the closed form interrupted, chosen by its id and return value. The detail
// may still be null here, so the cases that read it test it themselves; a missing configuration
// ends the method for all of them.
void MirelProductDetailForm::OnUpperFormClosed(int formId, int value)
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    switch (formId) {
    case 1042: OnSnsUpdateFormClosed(value); return;
    case FORM_PAYMENT_REGISTER:
    case FORM_REGISTER_WITH_SIGN_IN:
        if (value == 7015) ContinueAfterSignIn();
        return;
    case FORM_TERMS:
        if (value != 7015) return;
        // A running age check has precedence over the purchase: after the terms are accepted it is
        // run again, and the purchase follows only from its result. Without a checker the terms
        // belonged to a plain sign-in.
        if (ageChecker_) {
            if (detail != nullptr)
                RunAgeCheck(MirelViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge()));
        } else {
            ContinueAfterSignIn();
        }
        return;
    case MIREL_FORM_LOGIN_CONFIRM: {
        // Done first, so that the base class's handler, which may be called below, no longer finds
        // the old flags.
        if (value == 7037) DropPendingSignInWork();
        // Records whether this method has settled the event. An unusable price settles it with
        // nothing more to do, and so does an opened purchase screen; a free product, a purchase
        // screen that failed to open and a sign-in still unconfirmed go to the base class.
        bool handled = false;
        if (config->GetLoggedIn() && config->GetLoginConfirmed()) {
            double price = -1.0;
            if (IsFailed(ParsedPrice(price)) || price < 0) {
                handled = true;
            } else if (price == 0) {
                MIREL_LOG("[MirelView] free product after the login confirmation");
            } else if (!IsFailed(OpenPurchaseScreen())) {
                handled = true;
                // The purchase has been taken up here, so the flag is spent; left set, it would
                // make FillLoginForm take the purchase up a second time.
                resumeAfterSignIn_ = false;
            }
        }
        if (!handled) MirelProductDetailFormBase::OnUpperFormClosed(formId, value);
        if (value == 7037) DeleteAgeChecker();
        return;
    }
    case FORM_PURCHASE: {
        if (IsPurchaseDone(value)) {
            if (detail == nullptr) {
                MIREL_VIEW_NULL();
                return;
            }
            // As in ContinueAfterSignIn, only the success of the lookup matters, not the flags.
            bool installed = false, updatable = false;
            result r = GetInstalledUpdatedFlagOf(detail, installed, updatable);
            if (IsFailed(r)) {
                MIREL_VIEW_FAILED(r);
                return;
            }
            // The order matters: the first call stores the order id and marks the product as
            // bought, and only if that worked does the download start. Null tells both to read
            // this form's parameters.
            r = FillEasyBuyPurchaseForm(nullptr);
            if (!IsFailed(r)) r = DownloadPurchased(nullptr);
            if (IsFailed(r)) LogFlowFailure("OnUpperFormClosed", r);
        } else if (value == 7033) {
            resumeAfterSignIn_ = false;
        }
        return;
    }
    case FORM_NAME_AUTH:
        if (value == 7064) {
            DeleteAgeChecker();
        } else if (value == 7065 || value == 7066) {
            NotifyCheckerOfNameAuth(value == 7065 ? EMIREL_NAME_AUTH_FAILED : EMIREL_NAME_AUTH_TOO_YOUNG);
            DeleteAgeChecker();
        } else {
            NotifyCheckerOfNameAuth(EMIREL_NAME_AUTH_VERIFIED);
        }
        return;
    case FORM_CARD_REGISTER:
        // With the card registered, the payment methods are collected again and the purchase
        // screen is asked for.
        if (value == 7077) {
            result r = OpenPurchaseScreen();
            if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        } else {
            MIREL_LOG("[MirelView] Failed to Register ShetabCard");
        }
        return;
    default: MirelProductDetailFormBase::OnUpperFormClosed(formId, value); return;
    }
}

// Goes on past the age gate with the flow noted in pendingActionId_. It enters that flow directly
// and not through StartBuyWithAgeGate, which would show the warning again.
void MirelProductDetailForm::ContinuePendingAction()
{
    if (pendingActionId_ == 4001)
        PrepareProcessToGet();
    else if (pendingActionId_ == 4000)
        PrepareProcessToBuy();
}

void MirelProductDetailForm::OnPopupClosed(int popupId, int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (manager == nullptr || Config() == nullptr) return;
    // Without product data the cases below can't be served, but the base class still gets the
    // event for the popups it handles.
    if (detail == nullptr) {
        MirelProductDetailFormBase::OnPopupClosed(popupId, value);
        return;
    }
    switch (popupId) {
    case POPUP_WISH_LIST:
        if (value == 7068) SendAddToWishlistRequest();
        return;
    case MIREL_POPUP_ERROR:
        // Calls the handler of MirelFormBase directly, passing over the one in
        // MirelProductDetailFormBase, since reading the page again is decided here.
        MirelFormBase::OnPopupClosed(popupId, value);
        if (value != MIREL_RETURN_DEFAULT || LastErrorWasStorage()) return;   // nothing sent: back leaves
        Clean();
        // Read again; after an answer there was no room for, the page as it
        // was may be wrong and a read now would find no room either: it
        // offers Try again instead.
        if (LastAnswerHadNoRoom()) ShowPageNotRead();
        else Load();
        return;
    case POPUP_AGE_WARNING: {
        // Only 7073 goes on; any other way of closing the warning ends the attempt.
        if (value != 7073) return;
        // The second half of the gate. In the Korean store with name authentication, a product
        // limited to 18 now starts StartAgeCheck(18); in other stores accepting the warning is
        // enough and the pending flow goes on.
        int age = MirelViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge());
        if (MirelViewUtil::IsKoreanStore() && detail->GetNameAuthYn() && age >= 12)
            StartAgeCheck(age);
        else
            ContinuePendingAction();
        return;
    }
    default: MirelProductDetailFormBase::OnPopupClosed(popupId, value); return;
    }
}

// Receives the result of the age check. A permitted user goes on with the pending flow and one
// under age gets a popup; both end the checker.
void MirelProductDetailForm::NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    switch (state) {
    case EMIREL_AGE_AUTHORITY_NONE: return;
    case EMIREL_AGE_AUTHORITY_PERMITTED:
        // Deleted before going on, because the flow may lead to a sign-in, and FillLoginForm would
        // run the age check again if it still found a checker.
        DeleteAgeChecker();
        ContinuePendingAction();
        return;
    case EMIREL_AGE_AUTHORITY_UNDER_AGE: {
        DeleteAgeChecker();
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042,
                        MirelViewUtil::LocalizedString("IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_AGE_DOES_NOT_MEET_REQUIREMENT"));
        params.AddParam(100040, -1);
        result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
        if (IsFailed(r)) LogFlowFailure("NotifyAgeAuthorityStatus", r);
        return;
    }
    default: {
        // Any other state leads to a sign-in. The checker is kept on purpose, so that
        // FillLoginForm can run the check again for the user who has signed in.
        result r = Login();
        if (IsFailed(r)) LogFlowFailure("NotifyAgeAuthorityStatus", r);
        return;
    }
    }
}

// ---- sign-in results ----

MIResult MirelProductDetailForm::FillLoginForm(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    // The base class takes the answer first; if that fails, no pending work is started. Unlike
    // ContinueAfterSignIn, the steps below don't exclude each other: an age check, a share and a
    // problem report can all be taken up after one sign-in.
    MIREL_VIEW_TRY(MirelProductDetailFormBase::FillLoginForm(response));
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (ageChecker_ && detail != nullptr)
        RunAgeCheck(MirelViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge()));
    // A share started signed out goes on to the provider's sign-in.
    if (facebookPending_ || twitterPending_) SnsSignInCheck(false);
    if (problemReportPending_) MIREL_VIEW_TRY(StackProblemReport());
    if (resumeAfterSignIn_) {
        // Exactly one continuation: the flag is spent here.
        resumeAfterSignIn_ = false;
        double price = -1.0;
        MIREL_VIEW_TRY(ParsedPrice(price));
        if (price < 0) return E_SUCCESS;
        MIREL_VIEW_REQUIRE(downloadButton_);
        MIREL_VIEW_REQUIRE(detail);
        // The download button shows which flow was interrupted, as in
        // PostProcessCheckSizeAvailable.
        const int action = downloadButton_->GetActionId();
        // For 4001 the price plays no part; the download starts directly.
        if (action == 4001) {
            result r = DirectDownload(true);
            if (IsFailed(r)) MIREL_VIEW_FAILED(r);
            return r;
        }
        if (action == 4000) {
            // Negative prices have returned already, so a price other than 0 means a paid product.
            // It goes to the purchase screen unless it was bought before.
            result r = !detail->GetAleadyPurchased() && price != 0 ? OpenPurchaseScreen() : DirectDownload(true);
            if (IsFailed(r)) {
                MIREL_VIEW_FAILED(r);
                return r;
            }
        }
    }
    if (wishListPending_) {
        wishListPending_ = false;
        if (IsFailed(OpenWishListPopup()))
            MIREL_LOG("[Mirel] Error : __viewParam.GetParam( VIEW_PARAM_ID_PRODUCTID, productId");
    }
    return E_SUCCESS;
}

// Besides dropping the pending work, takes away the progress display, which would otherwise stay
// up with no answer to end it.
void MirelProductDetailForm::OnQelLoginFailed()
{
    DropPendingSignInWork();
    SetShowProcessing(false);
}

void MirelProductDetailForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

// ---- wish list ----

MIResult MirelProductDetailForm::OpenWishListPopup()
{
    // Asks whether to add the product; nothing is sent yet. The answer comes to OnPopupClosed,
    // where 7068 sends the request. The product id is read before anything else, so without one no
    // popup opens.
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIString productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MirelViewParam params;
    params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
    params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_ADD_TO_WISH_LIST_Q"));
    params.AddParam(100076, MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB"));
    params.AddParam(100077, MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB"));
    params.AddParam(100003, productId);
    return manager->OpenPopup(POPUP_WISH_LIST, &params);
}

// Sends the request once the popup has been answered with yes.
MIResult MirelProductDetailForm::SendAddToWishlistRequest()
{
    CMirelReqXmlCreateWishList request;
    request.SetFunctionId(EMirelXmlFunction_createWishList);
    String productId = ProductId();
    request.SetProductId(productId);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    // Only a request that could not be sent ends the progress display here; after a successful
    // send it stays up while the answer is awaited.
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

// Empties the whole footer, not just the one button, so anything else placed there would go too.
MIResult MirelProductDetailForm::DeleteAddToWishlistButton()
{
    Qel::Ui::Controls::Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    MIREL_VIEW_TRY(footer->RemoveAllItems());
    footer->RequestRedraw();
    return E_SUCCESS;
}

// ---- sharing (answers of the SNS manager) ----


// ---- language check ----

MIResult MirelProductDetailForm::IsLanguageSupport(const MIString& language, bool& supported)
{
    // Success means only that the search could be made; whether the language was found is in
    // supported. That is never set to false here, so the caller has to start with false.
    if (language.IsEmpty()) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    // Works on a copy, trimmed and in upper case, so that " english" matches "English". A name of
    // blanks only becomes empty and can't match, because empty pieces are passed over below.
    MIString wanted = language;
    wanted.Trim();
    wanted.ToUpperCase();
    Qel::Locales::LocaleManager locales;
    MIREL_VIEW_TRY(locales.Construct());
    // The list belongs to this function. The smart pointer frees the list itself, while its
    // locales are freed by RemoveAll(true), which is why both ways out after this point call it.
    std::unique_ptr<Qel::Base::Collection::IList> available(locales.GetAvailableLocalesN());
    MIREL_VIEW_REQUIRE(available);
    for (int i = 0; i < available->GetCount(); ++i) {
        auto* locale = dynamic_cast<const Qel::Locales::Locale*>(available->GetAt(i));
        if (locale == nullptr) continue;
        std::string names = MirelLanguageNames::NamesOf(locale->GetLanguageCode());
        // Splits the names at semicolons and compares each one. "English; Anglais" gives "English"
        // for positions 0 to 6, then starts again at 8, where the leading blank is dropped to
        // leave "Anglais". The end is then 16, so the next start of 17 ends the loop.
        for (std::size_t start = 0; start <= names.size();) {
            std::size_t end = names.find(';', start);
            if (end == std::string::npos) end = names.size();
            std::string piece = names.substr(start, end - start);
            if (!piece.empty() && piece[0] == ' ') piece.erase(0, 1);
            MIString name(piece.c_str());
            name.ToUpperCase();
            if (!piece.empty() && name == wanted) {
                supported = true;
                available->RemoveAll(true);
                return E_SUCCESS;
            }
            start = end + 1;
        }
    }
    available->RemoveAll(true);
    return E_SUCCESS;
}

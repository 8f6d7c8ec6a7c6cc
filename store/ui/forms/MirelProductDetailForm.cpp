// The product page's content: the request, the reply dispatch, the
// sections in page order, the main button's title and action and the prices.

#include "forms/MirelProductDetailForm.h"

#include "config/CMirelConfiguration.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Double.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::Button;
using Qel::Ui::Controls::TextBox;

namespace {

// Sends the product request and turns the reply into a page built from top to bottom. The product
// reply has to be stored first, because the section builders, the button choice and the price text
// read it back through ProductDetail(). Sections are stacked by a running bottom coordinate,
// contentBottom_, which the box and banner code here advances past each control, so the order of
// the calls is the order on screen. Wish list and purchase replies are picked out before the base
// class sees them and act on the page already shown.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    // Null when the utility object does not exist, so callers check the result before using it.
    return util ? util->Config() : nullptr;
}

// A list that cannot be parsed counts as zero providers, so it cannot make a product look payable.
int ProviderCount(const MIString& text)
{
    std::vector<MIString> providers;
    if (IsFailed(MirelViewUtil::GetPaymentMethodProviderListFromString(text, providers))) return 0;
    return static_cast<int>(providers.size());
}

}  // namespace

MirelProductDetailForm::MirelProductDetailForm() { SetName(MIString("MirelProductDetailForm")); }

// Defined here, where MirelSnsManager is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
MirelProductDetailForm::~MirelProductDetailForm()
{
    snsManager_.reset();
    DeleteAgeChecker();
}

// ---- request and replies ----

MIResult MirelProductDetailForm::SendProductDetailsRequest()
{
    MIString productId, source;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    // The source is optional: without parameter 100049 it goes out empty, while a missing product
    // id ends the request here.
    if (ViewParam().HasParam(100049)) MIREL_VIEW_TRY(ViewParam().GetParam(100049, source));
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlProductDetails request;
    request.SetFunctionId(EMirelXmlFunction_productDetail);
    String imei = config->GetImei();
    request.SetProductId(productId);
    request.SetImei(imei);
    request.SetSource(source);
    request.productImgWidth = 256;
    request.productImgHeight = 256;
    request.screenImgWidth = 480;
    request.screenImgHeight = 800;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelProductDetailForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    // Accepted without touching the page, and not passed to the base.
    case EMirelXmlFunction_wishList: return E_SUCCESS;
    case EMirelXmlFunction_createWishList: {
        SetShowProcessing(false);
        // The button goes before the popup opens. If removing it fails, that error is returned and
        // no success popup appears.
        result r = DeleteAddToWishlistButton();
        if (IsFailed(r)) {
            MIREL_LOG("[MirelView] [%s] Failed to remove Add to wishlist button", GetErrorMessage(r));
            return r;
        }
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(manager);
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_ADDED_TO_WISH_LIST"));
        r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
        if (IsFailed(r)) MIREL_LOG("[MirelView] Fail to open add to wishlist success popup!!");
        return r;
    }
    case EMirelXmlFunction_EasybuyPurchase: {
        SetShowProcessing(false);
        // The purchase reply has to be taken in before the download starts; a failure here returns
        // early and nothing is downloaded.
        MIREL_VIEW_TRY(FillEasyBuyPurchaseForm(response));
        return DownloadPurchased(response);
    }
    default: return MirelProductDetailFormBase::FillForm(response);
    }
}

// Takes down the processing display for the two requests whose success path in FillForm does the
// same, then leaves the error itself to the base for every function id.
MIResult MirelProductDetailForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_EasybuyPurchase ||
        response->GetFunctionId() == EMirelXmlFunction_createWishList)
        SetShowProcessing(false);
    MIREL_VIEW_TRY(MirelProductDetailFormBase::FillFormError(response));
    return E_SUCCESS;
}

MIResult MirelProductDetailForm::FillDetailForm(CMirelRespXmlBase* response)
{
    // Must come first: ProductDetail() is read on the next line and by the sections below.
    MIREL_VIEW_TRY(KeepProductDetail(response));
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(config);
    // A non-empty order id handed to the page overrides the reply and marks the product as bought.
    // This has to happen before any section is built, since the main button, the footer and the
    // problem report button depend on that flag. An empty id changes nothing here.
    if (ViewParam().HasParam(100019)) {
        MIString orderId;
        MIREL_VIEW_TRY(ViewParam().GetParam(100019, orderId));
        if (!orderId.IsEmpty()) {
            detail->SetOrderId(orderId);
            detail->SetOrderItemSeq(MIString("1"));
            detail->SetAleadyPurchased(true);
        }
    }
    // Restarts the stacking at a 12 pixel top margin, so that a rebuilt page does not continue
    // below the previous one.
    contentBottom_ = 12;
    MIREL_VIEW_TRY(CreateProductDetailHeader());
    MIREL_VIEW_TRY(CreateDownloadButton());
    MIREL_VIEW_TRY(CreateProgress());
    // The two stores use different tests: the Korean one needs the name check flag, the Brazilian
    // one a grade image address. Elsewhere there is no banner.
    if ((MirelViewUtil::IsKoreanStore() && detail->GetNameAuthYn()) ||
        (MirelViewUtil::IsBrazilStore() && !detail->GetContentGradeImgUrl().IsEmpty()))
        MIREL_VIEW_TRY(CreateAgeRestrictBanner());
    MIREL_VIEW_TRY(CreateDescription());
    MIREL_VIEW_TRY(CreateScreenShotSection());
    // Within load type 2, the wish list footer needs both a store that is not the free one and a
    // product not yet bought, while the problem report needs a bought product. Other load types
    // skip this whole group.
    if (detail->GetLoadType() == 2) {
        if (!config->GetFreeStore()) {
            MIREL_VIEW_TRY(CreateCommentsButton());
            if (!detail->GetAleadyPurchased()) MIREL_VIEW_TRY(RefreshFooterItem());
        }
        MIREL_VIEW_TRY(CreateRecommendedButton());
        if (detail->GetAleadyPurchased()) MIREL_VIEW_TRY(CreateProblemReportButton());
        if (detail->GetBundleYN()) MIREL_VIEW_TRY(CreateBundlesButton());
    }
    MIREL_VIEW_TRY(CreateSNSDetail());
    MIREL_VIEW_TRY(CreateProductInfo());
    return E_SUCCESS;
}

// ---- sections ----

MIResult MirelProductDetailForm::AddSectionBox(TextBox*& field, const MIString& text, int extraHeight, int gap)
{
    // Leaves 12 pixels on either side. On a client area 480 wide the box is 456 wide; if the text
    // measures 100 high and extraHeight is 26, the box is 126 high. With contentBottom_ at 500 and
    // a gap of 12, the next section starts at 638.
    const int width = ClientRect().width - 24;
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width, 30, text, height));
    auto* box = new TextBox();
    result r = box->Construct(Rectangle(12, contentBottom_, width, height + extraHeight),
                              Qel::Ui::Controls::TEXT_BOX_BORDER_ROUNDED);
    // Each step runs only if the ones before it succeeded, so r keeps the first error and a single
    // cleanup below serves them all.
    if (!IsFailed(r)) r = box->SetTextSize(30);
    if (!IsFailed(r)) r = box->SetTextColor(Qel::Ui::Controls::TEXT_BOX_TEXT_COLOR_NORMAL, Color::COLOR_WHITE);
    if (!IsFailed(r)) {
        box->SetAutoLinkMask(0);
        r = box->SetText(text);
    }
    if (!IsFailed(r)) r = scroll_->AddControl(*box);
    if (IsFailed(r)) {
        // The panel has not taken the box yet, so it is deleted here. After a successful
        // AddControl it must not be deleted by this code.
        delete box;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // Set only on success, so the caller's pointer never refers to the deleted box.
    field = box;
    contentBottom_ += box->GetHeight() + gap;
    return E_SUCCESS;
}

MIResult MirelProductDetailForm::CreateDescription()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    // The pointer is dropped after the call; unlike the information block, the description is not
    // kept in a field.
    TextBox* box = nullptr;
    return AddSectionBox(box, detail->GetProductionDescription(), 26, columnUnit_);
}

MIString MirelProductDetailForm::ContentTypeLabel(int contentType)
{
    switch (contentType) {
    case 0:
    case 2:
    case 8:
    case 9: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_APPLICATION");
    case 1: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WIDGET");
    case 3: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SYSTEM");
    case 4: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_THEME");
    case 10: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_FONT");
    case 11: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_TEXT_TO_SPEECH");
    // An unlisted type gives an empty label; the type line of the information block then shows its
    // caption with nothing after it.
    default: return MIString();
    }
}

MIString MirelProductDetailForm::ProductInfoText()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr) return MIString();
    MIString text;
    // The line break goes before every entry except the first, so the text neither starts nor ends
    // with an empty line even when the category line is left out.
    auto line = [&text](const char* label, const MIString& value) {
        if (!text.IsEmpty()) text.Append("\n");
        text.Append(MirelViewUtil::LocalizedString(label));
        text.Append(": ");
        text.Append(value);
    };
    if (detail->GetLoadType() == 2) line("IDS_DELMA_TAB_CATEGORY", detail->GetCategoryPath());
    line("IDS_DELMA_BODY_TYPE", ContentTypeLabel(detail->GetContentType()));
    MIString version = detail->GetVersion();
    version.Append(" (");
    version.Append(MirelViewUtil::FormattedDateStringFromDateStringInResponse(detail->GetLastUpdateDate()));
    version.Append(")");
    line("IDS_DELMA_BODY_VERSION", version);
    MIString os("lumora ");
    // An empty value falls back to "1.0", giving "lumora 1.0".
    os.Append(detail->GetCompatibleOs().IsEmpty() ? MIString("1.0") : detail->GetCompatibleOs());
    line("IDS_DELMA_BODY_COMPATIBLE_OS", os);
    MIString size = detail->GetContentsSize();
    size.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_MB"));
    line("IDS_DELMA_BODY_SIZE", size);
    // The raw text is shown unless a store rule replaces it. A rating parsed as 3 becomes the "all
    // ages" text in the Korean store, where the limit is 4, but stays as received in other stores,
    // where only 0 does. The Brazilian store compares the text itself, turning "-1" into "0+".
    const MIString restricted = detail->GetRestrictedAge();
    const int age = MirelViewUtil::ParseProductDetailRestrictedAgeToInt(restricted);
    MIString ageText = restricted;
    if (MirelViewUtil::IsKoreanStore()) {
        if (age <= 4) ageText = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_FOR_ALL_AGES");
    } else if (MirelViewUtil::IsBrazilStore()) {
        if (restricted == MIString("-1")) ageText = MIString("0+");
    } else if (age == 0) {
        ageText = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_FOR_ALL_AGES");
    }
    line("IDS_DELMA_BODY_AGE", ageText);
    line("IDS_DELMA_BODY_LANGUAGE", detail->GetContentLanguage().IsEmpty() ? MIString("-") : detail->GetContentLanguage());
    return text;
}

MIResult MirelProductDetailForm::CreateProductInfo()
{
    MIREL_VIEW_REQUIRE(ProductDetail());
    return AddSectionBox(infoBox_, ProductInfoText(), 40, 12);
}

// The bounds are inclusive: 11 gives 13082, 12 gives 13083, 15 gives 13084 and 18 gives 13085.
int MirelProductDetailForm::GetAgeRestrictedBannerId(const MIString& restrictedAge)
{
    int age = MirelViewUtil::ParseProductDetailRestrictedAgeToInt(restrictedAge);
    if (age <= 11) return 13082;
    if (age <= 14) return 13083;
    if (age <= 17) return 13084;
    return 13085;
}

MIResult MirelProductDetailForm::CreateAgeRestrictBanner()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    const int width = ClientRect().width;
    Rectangle bounds(12, contentBottom_, width - 12, 106);
    Bitmap* bitmap = nullptr;
    // The Korean banner is picked by age from the resources. The other branch starts with one
    // fixed bitmap and also queues the grade image named in the reply.
    if (MirelViewUtil::IsKoreanStore()) {
        bitmap = repository ? repository->BitmapById(GetAgeRestrictedBannerId(detail->GetRestrictedAge())) : nullptr;
        if (bitmap != nullptr) {
            bounds.width = bitmap->GetWidth() - 24;
            bounds.height = bitmap->GetHeight();
        }
    } else {
        bitmap = repository ? repository->BitmapById(13075) : nullptr;
        bounds.width = width - 24;
        // Scales the height to the banner's width. The check for more than 24 keeps the divisor
        // positive; a missing or narrower bitmap leaves the height at 106.
        if (bitmap != nullptr && bitmap->GetWidth() > 24)
            bounds.height = (width - 24) * bitmap->GetHeight() / (bitmap->GetWidth() - 24);
        if (!detail->GetContentGradeImgUrl().IsEmpty()) {
            // Position 1, right after the icon.
            if (ImageRequestCount() >= 1) InsertImageRequestAt(detail->GetContentGradeImgUrl(), 1);
        }
    }
    auto* banner = new Button();
    result r = banner->Construct(bounds, String());
    // Without a bitmap the banner is still created and takes up its space, just with no picture.
    if (!IsFailed(r) && bitmap != nullptr) {
        banner->SetNormalBackgroundBitmap(*bitmap);
        banner->SetPressedBackgroundBitmap(*bitmap);
    }
    if (!IsFailed(r)) r = scroll_->AddControl(*banner);
    if (IsFailed(r)) {
        // Still owned here, because the panel did not accept it.
        delete banner;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    ageBannerButton_ = banner;
    contentBottom_ += banner->GetHeight() + 12;
    return E_SUCCESS;
}

MIResult MirelProductDetailForm::CreateScreenShotSection()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    // On a slow network the pictures wait until the user asks for them.
    if (!screenshotsRequested_ && !config->GetIs3GNetwork() && !config->GetUsingWifi())
        return CreateScreenShotButton();
    return CreateScreenShotWithIconListView(false);
}

MIResult MirelProductDetailForm::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_TRY(MirelProductDetailFormBase::FillImage(response));
    // The base handles the reply first. A path that matches no image request gives a negative
    // index, and the strip is left alone.
    const int position = FindImageUrlIndex(response->GetImgPath());
    if (position >= 0) RefreshScreenshotItem(position);
    return E_SUCCESS;
}

MIResult MirelProductDetailForm::RefreshFooterItem()
{
    Qel::Ui::Controls::Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    // Emptied first so that repeated calls do not pile up items. With parameter 100100 present the
    // footer stays empty.
    footer->RemoveAllItems();
    if (ViewParam().HasParam(100100)) return E_SUCCESS;
    Qel::Ui::Controls::FooterItem item;
    MIREL_VIEW_TRY(item.Construct(4082));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_ADD_TO_WISH_LIST"));
    MIREL_VIEW_TRY(footer->AddItem(item));
    footer->RequestRedraw();
    return E_SUCCESS;
}

// These fields are plain pointers to controls of the page being cleared, so they are set to null
// to keep accessors and later replies from using them.
MIResult MirelProductDetailForm::CleanControls()
{
    MirelProductDetailFormBase::CleanControls();
    screenshotStrip_ = nullptr;
    viewScreenshotsButton_ = nullptr;
    facebookButton_ = nullptr;
    twitterButton_ = nullptr;
    infoBox_ = nullptr;
    return E_SUCCESS;
}

// ---- main button and prices ----

MIResult MirelProductDetailForm::CreateDownloadButton()
{
    // The base creates the button; this override only decides whether it shows.
    MIREL_VIEW_TRY(MirelProductDetailFormBase::CreateDownloadButton());
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    // A purchased-item page opened with an empty order id has no main button.
    if (downloadButton_ == nullptr) return E_SUCCESS;
    bool payable = detail->GetCreditcardYN() || detail->GetPsmsPurchaseYN() ||
                   ProviderCount(detail->GetCyberCash()) > 0 || ProviderCount(detail->GetPrepaidCardList()) > 0;
    // Hidden only for load type 2 with no card payment, no PSMS payment and two provider lists
    // that count as empty. One provider in either list is enough to show it.
    downloadButton_->SetShowState(payable || detail->GetLoadType() != 2);
    return E_SUCCESS;
}

MIResult MirelProductDetailForm::ParsedPrice(double& price)
{
    price = -1.0;
    return Qel::Base::Double::Parse(PriceString(), price);
}

// The first matching state wins: update, installed, bought, then price. A product that is
// installed, bought and updatable therefore offers the update with 4001, not launch. 4001 is used
// for a bought product, 4000 for one not bought, and -1 means there is no action.
MIResult MirelProductDetailForm::GetDownloadButtonTitleAndActionId(MIString& title, int& actionId)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(detail, installed, updatable));
    const bool bought = detail->GetAleadyPurchased();
    if (updatable) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_UPDATE");
        actionId = bought ? 4001 : 4000;
        return E_SUCCESS;
    }
    if (installed) {
        // What an installed product offers depends on its kind: widgets and Java content just show
        // that they are installed, themes, fonts and speech packs can be set, and the rest can be
        // launched.
        switch (detail->GetContentType()) {
        case EMirelXmlContentType_widget:
        case EMirelXmlContentType_java:
            title = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INSTALLED_M_NOUN");
            actionId = -1;
            break;
        case EMirelXmlContentType_theme:
        case EMirelXmlContentType_font:
        case EMirelXmlContentType_tts:
            title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_SET");
            actionId = 4006;
            break;
        default:
            title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_LAUNCH");
            actionId = 4005;
            break;
        }
        return E_SUCCESS;
    }
    if (bought) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_GET");
        actionId = 4001;
        return E_SUCCESS;
    }
    double price = -1.0;
    if (IsFailed(ParsedPrice(price))) {
        // An unparsable price: a disabled button, the page builds on.
        MIREL_LOG("[MirelView] price \"%ls\" is no number", PriceString().GetPointer());
        title = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_BUY");
        actionId = -1;
        return E_SUCCESS;
    }
    // A negative price succeeds without writing title or actionId, so the caller's own starting
    // values stay in force.
    if (price < 0) return E_SUCCESS;
    // Comparing with exactly 0 works because texts such as "0" and "0.00" parse to exactly zero;
    // 0.01 already gives the buy title. Both titles share action 4000.
    title = MirelViewUtil::LocalizedString(price == 0 ? "IDS_DELMA_BUTTON_GET" : "IDS_DELMA_BUTTON_BUY");
    actionId = 4000;
    return E_SUCCESS;
}

// With a discount the selling price is the struck one and the reduced price is current. Otherwise
// the selling price is current and the struck text is a single space rather than an empty string.
MIResult MirelProductDetailForm::GetPriceString(MIString& struckPrice, MIString& price)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    const MIString currency = detail->GetCurrencyUnit();
    if (detail->GetDiscountFlag()) {
        struckPrice = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, detail->GetSellingPrice());
        price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, detail->GetReducePrice());
    } else {
        struckPrice = MIString(" ");
        price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, detail->GetSellingPrice());
    }
    return E_SUCCESS;
}

MIString MirelProductDetailForm::ProductId()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    // Empty until a product reply has been kept, so callers must be ready for an empty id.
    return detail ? detail->GetProductId() : MIString();
}

MIString MirelProductDetailForm::OrderId()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr || detail->GetLoadType() != 2) return MIString();
    // The page parameter takes precedence over the reply whenever it is present, even if it is
    // empty; FillDetailForm, by contrast, ignores an empty one.
    if (ViewParam().HasParam(100019)) {
        MIString orderId;
        ViewParam().GetParam(100019, orderId);
        return orderId;
    }
    return detail->GetOrderId();
}

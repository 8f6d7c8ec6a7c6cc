/*
 * Builds and runs the detail page of one product inside a scroll panel: the header, the main
 * button, a progress panel and a column of section buttons. FillForm receives the replies; once a
 * detail reply is kept, the later steps read it back through ProductDetail. A tap on the main
 * button goes through HandleButtonAction, the age checks, the size check and sign-in to a get
 * request, and the download reply then starts the download. contentBottom_ is the shared layout
 * cursor, so CreateProgress has to follow the header and precede the section buttons. Refresh
 * brings the main button and the progress panel in line with the view manager's state.
 */
#include "form/MirelProductDetailFormBase.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlEasybuyPurchase.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Progress.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::Button;
using Qel::Ui::Controls::Label;
using Qel::Ui::Controls::Panel;
using Qel::Ui::Controls::Progress;

const char* const MirelProductDetailFormBase::STORE_WEB_HOST = "www.norwendapps.example";

namespace {

// Side inset of the rows; the `width - 24` used for row widths is this margin taken twice.
constexpr int MARGIN = 12;
constexpr int ICON_SIZE = 112;
constexpr int FORM_SELLER = 1048;
constexpr int FORM_COMMENTS = 1012;
constexpr int FORM_RECOMMENDED = 1019;
constexpr int FORM_PROBLEM_REPORT = 1020;
constexpr int FORM_BUNDLE = 1030;
// The popup whose answer OnPopupClosed handles itself; with a product read, the answers of other
// popups go to the base class.
constexpr int POPUP_INSTALL_LOCATION = 2018;
constexpr int POPUP_AGE_WARNING = 2019;

// Null when the utility singleton is missing, so callers test the result before using it.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Adds `control` to the scroll panel, or deletes it and clears `field`.
template <typename T>
result AddOrDrop(Qel::Ui::Controls::ScrollPanel* scroll, T*& field, T* control, result r)
{
    // `r` carries the outcome of the caller's building steps: after a failure there the control is
    // not added at all. A null scroll panel counts as a failure too.
    if (!IsFailed(r)) r = scroll ? scroll->AddControl(*control) : E_FAILURE;
    if (IsFailed(r)) {
        // On failure the control is gone when this returns, so callers leave at once and must not
        // touch it again.
        delete control;
        if (field == control) field = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // The field is set only after the panel has accepted the control, so a member passed here
    // never points to a control that failed to be added.
    field = control;
    return E_SUCCESS;
}

// The localized text under `id` is itself the format pattern, so each translation has to take
// exactly one integer.
MIString FormatCount(const char* id, int n)
{
    MIString text;
    text.Format(255, MirelViewUtil::LocalizedString(id).GetPointer(), n);
    return text;
}

// Both states get the same picture, so a press does not swap the image for another one.
void SetBackgrounds(Button& button, const Bitmap& bitmap)
{
    button.SetNormalBackgroundBitmap(bitmap);
    button.SetPressedBackgroundBitmap(bitmap);
}

}  // namespace

MIString MirelProductDetailFormBase::ProductWebLink(const MIString& productId)
{
    MIString link("http://");
    link.Append(STORE_WEB_HOST);
    link.Append("/t.as?o=");
    link.Append(productId);
    return link;
}

MirelProductDetailFormBase::MirelProductDetailFormBase()
{
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

MirelProductDetailFormBase::~MirelProductDetailFormBase() = default;

// Null both when nothing is kept and when the kept response is of another type. FillError and
// OnPopupClosed read null as "the page was never read" and offer the try-again button.
CMirelRespXmlProductDetails* MirelProductDetailFormBase::ProductDetail() const
{
    return dynamic_cast<CMirelRespXmlProductDetails*>(KeptResponse());
}

// Keeps a copy, so the kept object is separate from the reply passed in. A reply of the wrong type
// or a failed allocation returns before KeepResponse, leaving the earlier detail in place.
MIResult MirelProductDetailFormBase::KeepProductDetail(CMirelRespXmlBase* response)
{
    auto* reply = dynamic_cast<CMirelRespXmlProductDetails*>(response);
    MIREL_VIEW_REQUIRE(reply);
    auto* copy = new (std::nothrow) CMirelRespXmlProductDetails(*reply);
    MIREL_VIEW_REQUIRE(copy);
    KeepResponse(copy);
    return E_SUCCESS;
}

// ---- header ----

MIResult MirelProductDetailFormBase::CreateProductDetailHeader()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    const int width = ClientRect().width;
    Label* name = new Label();
    // Stands in for the field argument of AddOrDrop where no member needs to find the control
    // again.
    Label* unused = nullptr;
    result r = name->Construct(Rectangle(0, contentBottom_, width - 24, 40), detail->GetProductName());
    if (!IsFailed(r)) r = name->SetTextConfig(40, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    name->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    name->SetTextColor(Color::COLOR_WHITE);
    MIREL_VIEW_TRY(AddOrDrop(scroll_, unused, name, r));
    // Only the name row moves the cursor here. The icon row below is laid out from `y`, and
    // CreateProgress later moves the cursor past it.
    contentBottom_ += name->GetHeight();
    const int y = contentBottom_;
    // CreateDownloadButton places its button relative to this row, so the header must be built
    // first.
    headerRowY_ = y;

    Button* icon = new Button();
    icon->SetName(MIString("IDC_PRODUCT_ICON"));
    r = icon->Construct(Rectangle(MARGIN, y, ICON_SIZE, ICON_SIZE));
    if (!IsFailed(r)) {
        icon->SetActionId(4019);
        icon->AddActionEventListener(*this);
        // The icon has to be the first image requested: FindButtonByImageIndex maps index 0 to the
        // icon button, and SendDownloadForReply passes ImagePathAt(0) along with the download.
        AddImageRequest(detail->GetProductImgUrl());
        bool loaded = false;
        // `loaded` reports whether the bitmap is this method's to free; only then is it deleted
        // after the button has been given it.
        Bitmap* bitmap = LoadBitmapByUrl(detail->GetProductImgUrl(), static_cast<MirelBitmapId>(13002), loaded);
        if (bitmap != nullptr) {
            SetBackgrounds(*icon, *bitmap);
            if (loaded) delete bitmap;
        }
        // Widgets and themes carry a badge over the icon; 0 stands for no badge with every other
        // content type.
        int badgeId = detail->GetContentType() == EMirelXmlContentType_widget  ? 13021
                      : detail->GetContentType() == EMirelXmlContentType_theme ? 13023
                                                                               : 0;
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        if (badgeId != 0 && repository != nullptr) {
            if (Bitmap* badge = repository->BitmapById(badgeId)) {
                icon->SetNormalBitmap(Qel::Graphics::Point(32, 72), *badge);
                icon->SetPressedBitmap(Qel::Graphics::Point(32, 72), *badge);
            }
        }
    }
    MIREL_VIEW_TRY(AddOrDrop(scroll_, iconButton_, icon, r));

    Label* seller = new Label();
    // x is 124, the margin of 12 plus the icon's 112. The label ends 64 pixels before the right
    // edge, as 124 + width - 188 is width - 64.
    r = seller->Construct(Rectangle(124, y, width - 188, 40), detail->GetSellerName());
    // A long name is set smaller, not cut (the label keeps 4 pixels a side).
    const int sellerSize = MirelViewUtil::FittingTextSize(detail->GetSellerName(), width - 196, 40, 26);
    if (!IsFailed(r)) r = seller->SetTextConfig(sellerSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    seller->SetTextColor(Color(144, 148, 159));
    // Makes the seller's name tappable: releasing the touch arrives in OnTouchReleased, which
    // opens the seller's form.
    seller->AddTouchEventListener(*this);
    MIREL_VIEW_TRY(AddOrDrop(scroll_, unused, seller, r));
    // Only load type 2 goes on to the rating and the price. For other types the header ends here
    // successfully and priceLabel_ stays null.
    if (detail->GetLoadType() != 2) return E_SUCCESS;

    Label* rating = new Label();
    r = rating->Construct(Rectangle(134, y + 6 + seller->GetHeight(), 120, 24), String());
    if (!IsFailed(r)) {
        // The bitmap is created for this call, so it is deleted as soon as the label has taken it
        // as background.
        if (Bitmap* stars = MirelViewUtil::CreateRatingBitmapN(detail->GetAverageRating(), false)) {
            rating->SetBackgroundBitmap(*stars);
            delete stars;
        }
    }
    MIREL_VIEW_TRY(AddOrDrop(scroll_, unused, rating, r));
    // A page opened with an order id (parameter 100019) shows the rating but no price.
    if (ViewParam().HasParam(100019)) return E_SUCCESS;

    MIString struck, price;
    MIREL_VIEW_TRY(GetPriceString(struck, price));
    Qel::Graphics::Dimension priceSize, struckSize;
    MirelViewUtil::GetStringSize(price, 36, priceSize);
    MirelViewUtil::GetStringSize(struck, 36, struckSize);
    const int priceY = y + 12 + seller->GetHeight() + rating->GetHeight();
    int priceX = 122;
    // The struck price is drawn only if both prices, starting at x 134, end before the download
    // button at width - 172. With a width of 720 the limit is 548: text widths of 200 and 180 give
    // 514 and both appear, while 220 and 200 give 554 and only the current price is shown. A
    // struck text under two characters is left out as well.
    if (!(width - 172 <= priceSize.width + struckSize.width + 134) && struck.GetLength() >= 2) {
        Label* struckLabel = new Label();
        r = struckLabel->Construct(Rectangle(134, priceY, struckSize.width, 36), String());
        if (!IsFailed(r)) {
            if (Bitmap* strike = MirelViewUtil::GetStrikeFontBitmapN(struck, 36, Color::COLOR_GREY)) {
                struckLabel->SetBackgroundBitmap(*strike);
                delete strike;
            }
        }
        MIREL_VIEW_TRY(AddOrDrop(scroll_, unused, struckLabel, r));
        // The current price follows directly after the struck one.
        priceX = 134 + struckSize.width;
    }
    Label* priceLabel = new Label();
    r = priceLabel->Construct(Rectangle(priceX, priceY, width - 284, 36), price);
    if (!IsFailed(r)) r = priceLabel->SetTextConfig(36, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    priceLabel->SetTextColor(Color::COLOR_WHITE);
    priceLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    return AddOrDrop(scroll_, priceLabel_, priceLabel, r);
}

// The source control is not examined: a release from whichever control has this page as its touch
// listener opens the seller's form.
void MirelProductDetailFormBase::OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                                 const Qel::Ui::TouchEventInfo&)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (detail == nullptr || manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    MirelViewParam params;
    params.AddParam(100008, detail->GetSellerName());
    params.AddParam(100009, detail->GetSellerId());
    params.AddParam(100088, false);
    result r = manager->StackForm(FORM_SELLER, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

// ---- main button ----

MIResult MirelProductDetailFormBase::GetInstalledUpdatedFlagOf(CMirelRespXmlProductDetailBase* detail,
                                                               bool& installed, bool& updatable)
{
    MIREL_VIEW_REQUIRE(detail);
    MIString installedVersion;
    MIREL_VIEW_TRY(MirelViewUtil::CheckAppInstalled(detail->GetContentType(), detail->GetGuid(), installed,
                                                    installedVersion));
    if (installed) {
        int comparison = 0;
        MIREL_VIEW_TRY(MirelViewUtil::CompareVersionString(installedVersion, detail->GetVersion(), comparison));
        // A negative comparison is taken to mean that the installed copy is older, as with 1.0
        // installed and 1.1 on offer. Equal versions give false.
        updatable = comparison < 0;
    } else {
        int loadType = detail->GetLoadType();
        // Without an installed copy the flag depends on the load type alone: 0, 2 and 3 give
        // false, any other value, such as 1, gives true. So `updatable` does not imply
        // `installed`.
        updatable = loadType != 0 && loadType != 2 && loadType != 3;
    }
    return E_SUCCESS;
}

MIResult MirelProductDetailFormBase::CreateDownloadButton()
{
    // An order id parameter that is present but empty means no main button. This is a success, so
    // building goes on, and downloadButton_ stays null.
    if (ViewParam().HasParam(100019)) {
        MIString orderId;
        MIREL_VIEW_TRY(ViewParam().GetParam(100019, orderId));
        if (orderId.IsEmpty()) return E_SUCCESS;
    }
    MIString title;
    int actionId = -1;
    MIREL_VIEW_TRY(GetDownloadButtonTitleAndActionId(title, actionId));
    Button* button = new Button();
    button->SetName(MIString("IDC_PRODUCT_DOWNLOAD"));
    // The button is 160 wide and ends 12 pixels from the right edge. It starts 48 below the row's
    // top, clear of the 40-pixel seller label, and ends at 48 + 64 = 112, level with the bottom of
    // the icon.
    result r = button->Construct(Rectangle(ClientRect().width - 172, headerRowY_ + 48, 160, 64), title);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        // Action id -1 means there is nothing to do for this product; the button still shows its
        // title but cannot be pressed.
        r = button->SetEnabled(actionId != -1);
    }
    return AddOrDrop(scroll_, downloadButton_, button, r);
}

void MirelProductDetailFormBase::RefreshDownloadButton()
{
    if (downloadButton_ == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    MIString title;
    int actionId = -1;
    // When the title cannot be worked out, the button keeps its previous text, action and state.
    if (IsFailed(GetDownloadButtonTitleAndActionId(title, actionId))) return;
    MirelViewManager* manager = MirelViewManager::Existing();
    // While the manager holds a transaction for this product the button is disabled, so a second
    // get cannot be started from it.
    bool downloading = manager != nullptr && manager->ContainsProductIdByTransactionId(ProductId());
    downloadButton_->SetText(title);
    downloadButton_->SetActionId(actionId);
    result r = downloadButton_->SetEnabled(actionId != -1 && !downloading);
    if (IsFailed(r))
        MIREL_LOG("[MirelView][%s] Failed to SetEnabled of DownloadButton", GetErrorMessage(r));
    downloadButton_->RequestRedraw();
}

// Also the amount SendEasyBuyPurchaseRequest sends as payment, so it must remain the price really
// charged: the reduced one when the discount flag is set, else the selling price. Empty when no
// detail is kept.
MIString MirelProductDetailFormBase::PriceString()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr) return MIString();
    return detail->GetDiscountFlag() ? detail->GetReducePrice() : detail->GetSellingPrice();
}

// ---- progress ----

MIResult MirelProductDetailFormBase::CreateProgress()
{
    const int width = ClientRect().width;
    // Falls back to the nominal size so that the layout below stays the same without an icon
    // button.
    int iconHeight = iconButton_ ? iconButton_->GetHeight() : ICON_SIZE;
    Panel* panel = new Panel();
    result r = panel->Construct(Rectangle(MARGIN, contentBottom_ + 30 + iconHeight, width - 24, 100),
                                Qel::Ui::Controls::GROUP_STYLE_SINGLE);
    MIREL_VIEW_TRY(AddOrDrop(scroll_, progressPanel_, panel, r));
    // Starts hidden; RefreshProgress shows it once the manager holds a transaction for the
    // product.
    progressPanel_->SetShowState(false);
    // Index of the first control added after the panel. RefreshProgress moves the controls from
    // here on, so whatever belongs below the panel must be added later and whatever belongs above
    // it earlier.
    firstMovedControl_ = scroll_->GetControlCount();
    // The hidden panel reserves no room. With the cursor at 40 and an icon of 112, the panel lies
    // at 182 to 282 and the next section starts at 168. Showing the panel moves that section by
    // 124 to 292, just below it. The move is not recorded in contentBottom_, so sections are to be
    // added while the panel is hidden.
    contentBottom_ += 16 + iconHeight;

    const int inner = panel->GetWidth() - 24;
    Label* label = new Label();
    r = label->Construct(Rectangle(12, 12, inner, 40), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING"));
    if (!IsFailed(r)) r = label->SetTextConfig(34, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(Color::COLOR_WHITE);
    if (!IsFailed(r)) r = panel->AddControl(*label);
    // A label or bar that cannot be built does not fail the page: its field is not set, and
    // RefreshProgress returns early when any of the three parts is null.
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
    } else {
        progressLabel_ = label;
    }
    Progress* bar = new Progress();
    // y is 64: the label's top at 12, its height of 40 and a gap of 12. The range 0 to 100 matches
    // the percentage RefreshProgress sets.
    r = bar->Construct(Rectangle(12, 40 + 24, inner, 20), 0, 100);
    if (!IsFailed(r)) r = panel->AddControl(*bar);
    if (IsFailed(r)) {
        delete bar;
        MIREL_VIEW_FAILED(r);
    } else {
        progressBar_ = bar;
    }
    return E_SUCCESS;
}

void MirelProductDetailFormBase::RefreshProgress()
{
    if (progressPanel_ == nullptr || progressBar_ == nullptr || progressLabel_ == nullptr) return;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    const MIString productId = ProductId();
    int percent = manager->ScaledProgress(productId);
    progressBar_->SetValue(percent);
    const char* id = nullptr;
    // Several states share the paused text. A status without a case leaves the word out, so at 40
    // percent only "(40%)" is shown.
    switch (manager->RequestStatus(productId)) {
    case 0: id = "IDS_DELMA_BODY_WAITING_ING"; break;
    case 1: id = "IDS_DELMA_BODY_DOWNLOADING_ING"; break;
    case 4:
    case 9:
    case 11: id = "IDS_DELMA_BODY_PAUSED"; break;
    case 6: id = "IDS_DELMA_BODY_INSTALLING_ING"; break;
    default: break;
    }
    MIString text = id ? MirelViewUtil::LocalizedString(id) : MIString();
    text.Append("(");
    text.Append(percent);
    text.Append("%)");
    progressLabel_->SetText(text);

    bool running = manager->ContainsProductIdByTransactionId(productId);
    // The controls move only when the visibility really changes. This method runs on every
    // progress report of the product, and without the test each report would push the sections
    // down again.
    if (running != progressPanel_->GetShowState()) {
        result r = progressPanel_->SetShowState(running);
        // Returning here keeps the sections where they are, so they stay in step with a panel
        // whose state did not change.
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return;
        }
        // The panel's 100 pixels plus a gap of 24: the sections go down by 124 when it appears and
        // up by the same amount when it goes.
        const int shift = (progressPanel_->GetHeight() + 24) * (running ? 1 : -1);
        for (int i = firstMovedControl_; i < scroll_->GetControlCount(); ++i) {
            Qel::Ui::Control* control = scroll_->GetControl(i);
            if (control != nullptr) control->SetPosition(control->GetX(), control->GetY() + shift);
        }
    }
    progressPanel_->RequestRedraw();
}

void MirelProductDetailFormBase::ReportAppDownloadProgress(EMirelProgressType, MIString& productId, int)
{
    // Reports for other products are ignored. Only the progress part is updated here; the main
    // button waits for the next Refresh.
    if (productId == ProductId()) RefreshProgress();
}

// Called after a detail reply, on errors, on download responses and after a cancel, as each of
// these can change what the button and the panel should show.
MIResult MirelProductDetailFormBase::Refresh()
{
    MirelViewBase::Refresh();
    RefreshDownloadButton();
    RefreshProgress();
    return E_SUCCESS;
}

// ---- section buttons ----

MIResult MirelProductDetailFormBase::CreateSectionButton(Button*& field, const MIString& text, int actionId, int gap,
                                                         const char* refusal)
{
    // A set field means the button is already on the page. A second build is refused, with
    // `refusal` as the log line, until CleanControls has cleared the field.
    if (field != nullptr) {
        MIREL_LOG("%s", refusal);
        return E_FAILURE;
    }
    Button* button = new Button();
    // The control name follows the action id, and any id other than 4015 to 4017 falls to the
    // problem report name. A new section needs its own branch here.
    button->SetName(MIString(actionId == 4015   ? "IDC_PRODUCT_PACKAGE_ITEMS"
                             : actionId == 4016 ? "IDC_PRODUCT_COMMENTS"
                             : actionId == 4017 ? "IDC_PRODUCT_ALSO_BOUGHT"
                                                : "IDC_PRODUCT_REPORT_PROBLEM"));
    result r = button->Construct(Rectangle(MARGIN, contentBottom_, ClientRect().width - 24, 80), text);
    if (!IsFailed(r)) {
        button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        button->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = button->SetTextSize(32);
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
    }
    MIREL_VIEW_TRY(AddOrDrop(scroll_, field, button, r));
    // The next section starts below this one and its gap: after an 80-pixel button with a gap of
    // 12 the cursor is 92 further down.
    contentBottom_ += button->GetHeight() + gap;
    return E_SUCCESS;
}

MIResult MirelProductDetailFormBase::CreateCommentsButton()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    int n = detail->GetProductCommentCnt();
    // The singular has a text of its own: 5 comments use the plural pattern, 1 the singular, and
    // zero or less the "no comments" text.
    MIString text = n >= 2  ? FormatCount("IDS_DELMA_BUTTON_PD_USER_COMMENTS", n)
                    : n == 1 ? FormatCount("IDS_DELMA_BODY_PD_USER_COMMENT", 1)
                             : MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NO_COMMENTS");
    return CreateSectionButton(commentsButton_, text, 4016, 12, "[MirelView]CommentsButton is not deallocated.");
}

MIResult MirelProductDetailFormBase::CreateRecommendedButton()
{
    return CreateSectionButton(recommendedButton_, MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_CUSTOMERS_ALSO_BOUGHT"),
                               4017, 10, "[MirelView]RecommendedButton is not deallocated.");
}

MIResult MirelProductDetailFormBase::CreateProblemReportButton()
{
    return CreateSectionButton(problemReportButton_, MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_REPORT_PROBLEM"),
                               4018, 12, "[MirelView]ProblemReportButton is not deallocated");
}

MIResult MirelProductDetailFormBase::CreateBundlesButton()
{
    return CreateSectionButton(bundlesButton_, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PACKAGE_ITEMS"), 4015,
                               12, "[MirelView] budlesButton is not deallocated.");
}

// ---- the get flow ----

MIResult MirelProductDetailFormBase::CheckInstallAndSpace(CMirelRespXmlProductDetails* detail, bool& updatable)
{
    // `installed` is needed only for the size check, while `updatable` goes back to the caller,
    // who passes it on to SendGetRequest.
    bool installed = false;
    updatable = false;
    result r = GetInstalledUpdatedFlagOf(detail, installed, updatable);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    r = CheckSizeAndSpace(static_cast<long long>(detail->GetRealContentSize()),
                          static_cast<long long>(detail->GetInstallSize()), detail->GetContentType(), installed);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

void MirelProductDetailFormBase::PrepareProcessToGet()
{
    // The get flow does not start while the wishlist button cannot be removed.
    if (IsFailed(DeleteAddToWishlistButton())) return;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    if (detail == nullptr || config == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    bool updatable = false;
    // The size check comes before sign-in, so a user without enough room is not asked to sign in
    // first.
    if (IsFailed(CheckInstallAndSpace(detail, updatable))) return;
    // Set before the sign-in branch, so the mark is already there when Login opens the sign-in. It
    // is set for a signed-in user as well.
    resumeAfterSignIn_ = true;
    if (!config->GetLoggedIn()) {
        Login();
        return;
    }
    result r = SendGetRequest(updatable, true);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

// Continues the get flow after the user has agreed to change the install location. The first pass
// keeps no `updatable` flag, so it is worked out again here.
MIResult MirelProductDetailFormBase::PostProcessCheckSizeAvailable()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(config);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(detail, installed, updatable));
    // The rest of the size check (the size limit off Wi-Fi) still runs.
    MIREL_VIEW_TRY(PostProcessCheckSizeAndSpace());
    resumeAfterSignIn_ = true;
    if (!config->GetLoggedIn()) {
        Login();
        return E_SUCCESS;
    }
    return SendGetRequest(updatable, true);
}

MIResult MirelProductDetailFormBase::Login()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    // The platform account comes first, as the store's sign-in form is opened only when that
    // account is signed in. Success from this method means that sign-in was started or was not
    // needed, not that the user has completed it.
    if (!MirelViewUtil::IsQelLoggedIn()) return QelLogin();
    if (config->GetLoggedIn()) return E_SUCCESS;
    MirelViewParam params;
    params.AddParam(100088, false);
    return manager->StackForm(MIREL_FORM_LOGIN_CONFIRM, &params);
}

MIResult MirelProductDetailFormBase::SendEasyBuyPurchaseRequest(bool showProcessing)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(config);
    MIString sequence;
    // The coupon sequence is optional; without parameter 100020 an empty string is sent.
    if (ViewParam().HasParam(100020)) MIREL_VIEW_TRY(ViewParam().GetParam(100020, sequence));
    CMirelReqXmlEasybuyPurchase request;
    request.SetFunctionId(EMirelXmlFunction_EasybuyPurchase);
    String productId = ProductId(), imei = config->GetImei(), guid = detail->GetGuid(), price = PriceString();
    request.SetProductId(productId);
    request.SetCouponIssuedSeq(sequence);
    request.SetImei(imei);
    request.SetGuid(guid);
    request.SetPaymentAmountPrice(price);
    String imsi = config->GetImsi();
    // In the Iran store the request's IP address field carries the IMSI, when there is one.
    if (MirelViewUtil::IsIranStore() && !imsi.IsEmpty()) request.SetIPAddress(imsi);
    // The wait is shown before sending. If the send fails there is no reply to wait for, so it is
    // taken down again here.
    if (showProcessing) SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r) && showProcessing) SetShowProcessing(false);
    return r;
}

// ---- actions ----

MIResult MirelProductDetailFormBase::StartAgeCheck(int age)
{
    DeleteAgeChecker();
    auto checker = std::make_unique<MirelAgeAuthorityChecker>();
    // The new checker becomes ageChecker_ only after Construct has succeeded. On failure no
    // checker is left, since the old one was dropped above.
    MIREL_VIEW_TRY(checker->Construct(this));
    ageChecker_ = std::move(checker);
    return RunAgeCheck(age);
}

MIResult MirelProductDetailFormBase::RunAgeCheck(int age)
{
    MIREL_VIEW_REQUIRE(ageChecker_);
    // The raw pointer is taken because the check may report back while it runs, and that may move
    // ageChecker_ away. The object stays alive in retiredCheckers_ until EndCheckerCall.
    MirelAgeAuthorityChecker* checker = ageChecker_.get();
    // Counts the calls now inside a checker. Each increase must be matched by EndCheckerCall
    // before returning, or retired checkers would pile up.
    ++checkerCalls_;
    result r = checker->CheckAgeAuthority(age);
    EndCheckerCall();
    return r;
}

void MirelProductDetailFormBase::NotifyCheckerOfNameAuth(EMirelNameAuthResult outcome)
{
    // Without a checker nobody is waiting for the outcome, and it is dropped.
    if (!ageChecker_) return;
    MirelAgeAuthorityChecker* checker = ageChecker_.get();
    ++checkerCalls_;
    checker->NotifyNameAuthClosed(outcome);
    EndCheckerCall();
}

void MirelProductDetailFormBase::DeleteAgeChecker()
{
    // A checker that reports from inside its own call is kept until the
    // call has returned.
    if (checkerCalls_ > 0 && ageChecker_) retiredCheckers_.push_back(std::move(ageChecker_));
    // Destroys the checker at once when no call is running; after the move above the pointer is
    // already null.
    ageChecker_.reset();
}

void MirelProductDetailFormBase::EndCheckerCall()
{
    // Only the outermost call frees the retired checkers. With two nested calls the inner one
    // lowers the count to 1 and keeps them, and the outer one reaches 0 and clears the list.
    if (--checkerCalls_ == 0) retiredCheckers_.clear();
}

// The text names 18 whatever the product's own age limit is; HandleButtonAction opens this popup
// for limits from 18 upwards.
MIResult MirelProductDetailFormBase::OpenAgeWarning()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    MIString text;
    MIREL_VIEW_TRY(text.Format(
        255,
        MirelViewUtil::LocalizedString(
            "IDS_DELMA_POP_YOU_MUST_BE_AT_LEAST_PD_YEARS_OLD_TO_DOWNLOAD_THIS_APPLICATION_DOWNLOAD_Q")
            .GetPointer(),
        18));
    MIREL_VIEW_TRY(params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION")));
    MIREL_VIEW_TRY(params.AddParam(100075, text));
    return manager->OpenPopup(POPUP_AGE_WARNING, &params);
}

MIResult MirelProductDetailFormBase::StackWithProduct(int formId, bool withOrderId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    params.AddParam(100003, ProductId());
    // The order id is passed on request only; among the callers here, that is the bundle form.
    if (withOrderId) params.AddParam(100019, OrderId());
    params.AddParam(100088, false);
    return manager->StackForm(formId, &params);
}

MIResult MirelProductDetailFormBase::StackProblemReport()
{
    // Cleared before the form is opened, so the mark set by action 4018 does not outlast this
    // attempt, even if stacking fails.
    problemReportPending_ = false;
    return StackWithProduct(FORM_PROBLEM_REPORT, false);
}

MIResult MirelProductDetailFormBase::StartSettingsApplication(const char* category)
{
    Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance();
    MIREL_VIEW_REQUIRE(apps);
    std::unique_ptr<Qel::App::AppControl> control(
        apps->FindAppControlN(String("qel.appcontrol.provider.settings"), String()));
    MIREL_VIEW_REQUIRE(control);
    Qel::Base::Collection::ArrayList arguments;
    MIREL_VIEW_TRY(arguments.Construct(10));
    arguments.Add(new String(category));
    // This page is the listener, and OnAppControlCompleted receives the outcome.
    result r = control->Start(&arguments, this);
    // Frees the String allocated for the list; it runs before the result is tested, so a failed
    // start frees it too.
    arguments.RemoveAll(true);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

void MirelProductDetailFormBase::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    switch (actionId) {
    // Needs no product detail, as this button appears only when none was read.
    case ACTION_TRY_AGAIN:
        Clean();
        Load();
        return;
    case 4001: {
        // Recorded before the checks, because the warning and the age check can put off the get
        // until the user has answered.
        pendingActionId_ = 4001;
        if (detail == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        // The order of the tests decides the way. A limit of 18 or more gets the warning in every
        // store. A limit of 15 leads to the age check only in the Korean store with the name check
        // flag set, and otherwise straight to the get flow. A limit below 12 always goes straight
        // on.
        int age = MirelViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge());
        if (age >= 18) {
            result r = OpenAgeWarning();
            if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        } else if (MirelViewUtil::IsKoreanStore() && detail->GetNameAuthYn() && age >= 12) {
            StartAgeCheck(age);
        } else {
            PrepareProcessToGet();
        }
        return;
    }
    case 4004: {
        int id = manager->TransactionIdByProductId(ProductId());
        // -1 means the manager has no transaction for the product, so there is nothing to cancel;
        // the page is refreshed either way.
        if (id != -1) manager->CancelRequest(id);
        Refresh();
        return;
    }
    case 4005:
        if (detail == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        if (Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance()) {
            result r = apps->LaunchApplication(detail->GetGuid());
            if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        }
        return;
    case 4006:
        if (detail == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        // Themes and fonts are not launched like applications; the settings application is opened
        // at the matching category instead.
        if (detail->GetContentType() == EMirelXmlContentType_theme)
            StartSettingsApplication("category:Theme");
        else if (detail->GetContentType() == EMirelXmlContentType_font)
            StartSettingsApplication("category:FontType");
        else
            MIREL_LOG("[MirelView] unexpected content Type:%d", static_cast<int>(detail->GetContentType()));
        return;
    case 4015: StackWithProduct(FORM_BUNDLE, true); return;
    case 4016: {
        if (detail == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        MirelViewParam params;
        params.AddParam(100003, ProductId());
        params.AddParam(100059, ProductWebLink(detail->GetProductId()));
        params.AddParam(100004, detail->GetProductName());
        params.AddParam(100088, false);
        manager->StackForm(FORM_COMMENTS, &params);
        return;
    }
    case 4017: StackWithProduct(FORM_RECOMMENDED, false); return;
    case 4018: {
        // Set before the sign-in test, so the wish to report a problem is remembered while the
        // user signs in. StackProblemReport clears it.
        problemReportPending_ = true;
        CMirelConfiguration* config = Config();
        if (config == nullptr) return;
        if (!config->GetLoggedIn()) {
            if (!MirelViewUtil::IsQelLoggedIn()) {
                QelLogin();
            } else {
                MirelViewParam params;
                params.AddParam(100088, false);
                manager->StackForm(MIREL_FORM_LOGIN_CONFIRM, &params);
            }
            return;
        }
        StackProblemReport();
        return;
    }
    default: return;
    }
}

MIResult MirelProductDetailFormBase::CreateSoftkey()
{
    // The product pages' frame has no softkeys.
    return E_SUCCESS;
}

void MirelProductDetailFormBase::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (actionId == 2001 && manager != nullptr) manager->RemoveForm(false);
}

void MirelProductDetailFormBase::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* detail = ProductDetail();
    // Checked before anything else, so a missing manager or configuration also keeps the answer
    // from the base class.
    if (manager == nullptr || Config() == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    if (detail == nullptr) {
        // The page was never read: its box gone, the way on shows.
        MirelFormBase::OnPopupClosed(popupId, returnValue);
        // The base class has handled the answer by now and may have left this page, hence the test
        // that it is still the current form.
        if (popupId == MIREL_POPUP_ERROR && manager->CurrentForm() == this) ShowPageNotRead();
        return;
    }
    if (popupId != POPUP_INSTALL_LOCATION) {
        MirelFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    // 7058 switches the install location to the other memory, from external to 0 and from internal
    // to 1, and then resumes the get flow. A failed switch is only logged and the flow still goes
    // on. 7059 opens an error box instead, and other values do nothing.
    if (returnValue == 7058) {
        result r = Qel::System::SettingInfo::SetAppInstallLocation(MirelViewUtil::IsUsingExternalMemory() ? 0 : 1);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        r = PostProcessCheckSizeAvailable();
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    } else if (returnValue == 7059) {
        manager->OpenErrorMessageBox(0xFF0E, MIString());
    }
}

void MirelProductDetailFormBase::OnAppControlCompleted(const Qel::Base::String& appControlId,
                                                       const Qel::Base::String& operationId,
                                                       const Qel::Base::Collection::IList*)
{
    MIREL_LOG("[MirelView] app control %ls %ls completed", appControlId.GetPointer(), operationId.GetPointer());
}

// ---- replies ----

MIResult MirelProductDetailFormBase::SendDownloadForReply(CMirelRespXmlBase* response)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    auto* reply = dynamic_cast<CMirelRespXmlDownloadUri*>(response);
    MIREL_VIEW_REQUIRE(reply);
    // For a bundle the item list is opened on top, and the download of this product is still
    // requested below.
    if (detail->GetBundleYN()) StackWithProduct(FORM_BUNDLE, true);
    // The request below reads image path 0, so at least the icon must have been registered by the
    // header.
    if (ImageRequestCount() < 1) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    result r = SendDownloadRequest(reply->GetDownloadUri(), detail->GetRealContentSize(), detail->GetInstallSize(),
                                   reply->GetProductId(), detail->GetProductName(), detail->GetGuid(), OrderId(),
                                   detail->GetProductImgUrl(), ImagePathAt(0), detail->GetLoadType(),
                                   detail->GetContentType(), detail->GetVersion());
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelProductDetailFormBase::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_productDetail:
    case EMirelXmlFunction_purchaseDetail:
    case EMirelXmlFunction_purchaseDetailEx:
    case EMirelXmlFunction_guidProductDetail:
    case EMirelXmlFunction_guidProductDetailEx:
        // Order matters: the controls are built first, Refresh then sets their state, and the
        // image requests go out last, so that FillImage finds the buttons the pictures belong to.
        MIREL_VIEW_TRY(FillDetailForm(response));
        Refresh();
        MIREL_VIEW_TRY(SendImageRequest());
        return E_SUCCESS;
    case EMirelXmlFunction_downloadEx:
    case EMirelXmlFunction_download: return SendDownloadForReply(response);
    case EMirelXmlFunction_purchaseListEx: return TakeOrderLookupPage(response);
    default: return MirelScrollableDetailFormBase::FillForm(response);
    }
}

MIResult MirelProductDetailFormBase::FillError(CMirelRespErrorBase* error)
{
    Refresh();
    MIResult r = MirelScrollableDetailFormBase::FillError(error);
    // The page was never read: the way on shows once the box has gone (at
    // once when none came, as after Back on the wait).
    MirelViewManager* manager = MirelViewManager::Existing();
    // If a popup is still open, OnPopupClosed shows the try-again controls once the error box has
    // closed.
    if (ProductDetail() == nullptr && manager != nullptr && manager->CurrentPopup() == nullptr) ShowPageNotRead();
    return r;
}

MIResult MirelProductDetailFormBase::ShowPageNotRead()
{
    MIREL_VIEW_REQUIRE(scroll_);
    // Both FillError and OnPopupClosed can lead here for the same failure; the second call finds
    // the button and adds nothing.
    if (tryAgainButton_ != nullptr) return E_SUCCESS;
    const int width = ClientRect().width - 2 * MARGIN;
    const MIString text = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAGE_NOT_SHOWN");
    Label* line = new Label();
    Label* unused = nullptr;
    // Fixed positions serve here because no product content is laid out: the line takes 120 to 180
    // and the button starts at 200.
    result r = line->Construct(Rectangle(MARGIN, 120, width, 60), text);
    if (!IsFailed(r)) r = line->SetTextConfig(MirelViewUtil::FittingTextSize(text, width - 8, 34, 24),
                                             Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    line->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    line->SetTextColor(Color::COLOR_WHITE);
    MIREL_VIEW_TRY(AddOrDrop(scroll_, unused, line, r));
    Button* button = new Button();
    button->SetName(MIString("IDC_PRODUCT_TRY_AGAIN"));
    r = button->Construct(Rectangle(MARGIN, 200, width, 80), MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_TRY_AGAIN"));
    if (!IsFailed(r)) {
        button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        button->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = button->SetTextSize(32);
        button->SetActionId(ACTION_TRY_AGAIN);
        button->AddActionEventListener(*this);
    }
    MIREL_VIEW_TRY(AddOrDrop(scroll_, tryAgainButton_, button, r));
    RequestRedraw();
    return E_SUCCESS;
}

MIResult MirelProductDetailFormBase::FillDownload(CMirelRespAppBase* response)
{
    if (response == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    Refresh();
    return MirelScrollableDetailFormBase::FillDownload(response);
}

Button* MirelProductDetailFormBase::FindButtonByImageIndex(int index)
{
    // The indexes follow the order in which image addresses were registered, so that order and
    // this mapping must change together.
    if (index == 0) return iconButton_;
    CMirelRespXmlProductDetails* detail = ProductDetail();
    // Index 1 is the age banner only in the Brazil store and only when the product has a grade
    // image. In all other cases the picture at that index has no button here.
    if (index == 1 && MirelViewUtil::IsBrazilStore() && detail != nullptr && !detail->GetContentGradeImgUrl().IsEmpty())
        return ageBannerButton_;
    return nullptr;
}

MIResult MirelProductDetailFormBase::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    int position = FindImageUrlIndex(response->GetImgPath());
    // An image that is not among this page's addresses is ignored and is not an error.
    if (position < 0) return E_SUCCESS;
    if (Button* button = FindButtonByImageIndex(position)) {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        MIREL_VIEW_REQUIRE(repository);
        // The bitmap created here belongs to this method and is freed at the end of the block,
        // after the button has been given it.
        std::unique_ptr<Bitmap> bitmap(repository->CreateBitmapN(response->GetImgPath()));
        if (bitmap) {
            SetBackgrounds(*button, *bitmap);
            button->RequestRedraw();
        }
    }
    MIREL_VIEW_TRY(MirelScrollableDetailFormBase::FillImage(response));
    return E_SUCCESS;
}

// The fields are only cleared, not deleted, and this follows the base class's own clean-up.
// Clearing them lets CreateSectionButton and ShowPageNotRead build again, so a new control field
// needs its line here too.
MIResult MirelProductDetailFormBase::CleanControls()
{
    MirelScrollableDetailFormBase::CleanControls();
    iconButton_ = nullptr;
    downloadButton_ = nullptr;
    progressLabel_ = nullptr;
    progressBar_ = nullptr;
    commentsButton_ = nullptr;
    recommendedButton_ = nullptr;
    problemReportButton_ = nullptr;
    bundlesButton_ = nullptr;
    tryAgainButton_ = nullptr;
    priceLabel_ = nullptr;
    progressPanel_ = nullptr;
    ageBannerButton_ = nullptr;
    return E_SUCCESS;
}

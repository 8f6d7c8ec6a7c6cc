/*
 * Builds the detail page of a bought product from the server's answer about the order.
 * SendPurchaseDetailRequest asks for it, and FillDetailForm keeps a copy in purchase_, hands its
 * product part to the base class and lays out the page from the top. The price texts, the purchase
 * block and the update test all read that copy, so they have nothing to show until the answer has
 * arrived. Later answers pass through FillForm, where the first download answer for a marked
 * update settles the store's badge and clears the mark in purchase_.
 */
#include "forms/MirelPurchasedDetailForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlPurchaseDetail.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int AGE_WARNING_POPUP = 2019;
constexpr int YES = 7073;
const char* const STORE_APP_ID = "q4mz7rk2wd";

// Null when the utility object does not exist, which FillDetailForm checks before it builds
// anything.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelPurchasedDetailForm::MirelPurchasedDetailForm()
{
    SetName(MIString("MirelPurchasedDetailForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

// Defined here and not in the header, because the unique_ptr member needs the complete
// purchase-detail type to delete it and the header only declares that class.
MirelPurchasedDetailForm::~MirelPurchasedDetailForm() = default;

// A key that was not passed gives an empty string. The const_casts are there because ViewParam is
// called on a non-const form; the parameters are only read.
MIString MirelPurchasedDetailForm::Param(int key) const
{
    MIString value;
    if (const_cast<MirelPurchasedDetailForm*>(this)->ViewParam().HasParam(key))
        const_cast<MirelPurchasedDetailForm*>(this)->ViewParam().GetParam(key, value);
    return value;
}

MIString MirelPurchasedDetailForm::ProductId() { return Param(100003); }
MIString MirelPurchasedDetailForm::OrderId() { return Param(100018); }

// Both ids are read with a check here, not through Param, so a failed read stops the request
// instead of sending an empty id. The item sequence is fixed at "1", the same value FillDetailForm
// puts on the product.
MIResult MirelPurchasedDetailForm::SendPurchaseDetailRequest()
{
    String productId, orderId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100018, orderId));
    CMirelReqXmlPurchaseDetail request;
    request.SetFunctionId(EMirelXmlFunction_purchaseDetail);
    String sequence("1");
    request.SetProductId(productId);
    request.SetOrderId(orderId);
    request.SetOrdItemSeq(sequence);
    request.imgWidth = 256;
    request.imgHeight = 256;
    return SendRequest(EMirelInterface_Xml, &request);
}

// False before the answer has arrived, and false again once FillForm has cleared the mark.
bool MirelPurchasedDetailForm::IsUpdatedOnServer() const
{
    return purchase_ && purchase_->GetUpdateClsF();
}

MIResult MirelPurchasedDetailForm::FillDetailForm(CMirelRespXmlBase* response)
{
    // The cast gives null for a null response as well as for one of another type, so the check
    // below covers both.
    auto* answer = dynamic_cast<CMirelRespXmlPurchaseDetail*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(answer);
    MIREL_VIEW_REQUIRE(config);
    // A copy is kept, so the page does not depend on how long the response lives.
    purchase_.reset(new CMirelRespXmlPurchaseDetail(*answer));
    // The page's builders read a product detail: the order's product part,
    // marked as bought under its order.
    CMirelRespXmlProductDetails product;
    // Only the shared base part is assigned; whatever the derived product type adds keeps its
    // constructed values, apart from the order fields set next.
    static_cast<CMirelRespXmlProductDetailBase&>(product) = *answer;
    product.SetOrderId(OrderId());
    product.SetOrderItemSeq(MIString("1"));
    product.SetAleadyPurchased(true);
    // Must come before the Create calls, which read the kept product detail.
    MIREL_VIEW_TRY(KeepProductDetail(&product));
    // Layout restarts at the top margin. CreatePurchaseInfo comes last because it places its box
    // at the contentBottom_ reached by then.
    contentBottom_ = 12;
    MIREL_VIEW_TRY(CreateProductDetailHeader());
    MIREL_VIEW_TRY(CreateDownloadButton());
    MIREL_VIEW_TRY(CreateProgress());
    if (!config->GetFreeStore()) MIREL_VIEW_TRY(CreateCommentsButton());
    MIREL_VIEW_TRY(CreateRecommendedButton());
    MIREL_VIEW_TRY(CreateProblemReportButton());
    if (answer->GetBundleYN()) MIREL_VIEW_TRY(CreateBundlesButton());
    return CreatePurchaseInfo();
}

MIString MirelPurchasedDetailForm::PurchaseInfoText() const
{
    if (!purchase_) return MIString();
    const CMirelRespXmlPurchaseDetail& p = *purchase_;
    auto line = [](const char* label, const String& value) {
        return MirelViewUtil::LocalizedString(label) + String(": ") + value;
    };
    String os = p.GetCompatibleOs().IsEmpty() ? String("1.0") : p.GetCompatibleOs();
    String voucher = p.GetCouponName().IsEmpty() ? String("-") : p.GetCouponName();
    return line("IDS_DELMA_BODY_VERSION", p.GetVersion()) + String("\n") +
           line("IDS_DELMA_BODY_COMPATIBLE_OS", String("lumora ") + os) + String("\n") +
           line("IDS_DELMA_BODY_PURCHASE_DATE",
                MirelViewUtil::FormattedDateStringFromDateStringInResponse(p.GetPurchaseDate())) +
           String("\n") + line("IDS_DELMA_BODY_PAYMENT_METHOD", p.GetSettlementType()) + String("\n") +
           line("IDS_DELMA_HEADER_USED_VOUCHER", voucher);
}

MIResult MirelPurchasedDetailForm::CreatePurchaseInfo()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width - 24;
    const String text = PurchaseInfoText();
    int height = 0;
    // The height is measured for the same width and text size that the box gets below. If the 30
    // changes in one place only, the text no longer fits its box; the extra 40 is room around the
    // text.
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width, 30, text, height));
    auto* box = new TextBox();
    const Rectangle bounds(12, contentBottom_, width, height + 40);
    result r = box->Construct(bounds, TEXT_BOX_BORDER_ROUNDED);
    if (!IsFailed(r)) r = box->SetTextSize(30);
    if (!IsFailed(r)) r = box->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, Qel::Graphics::Color(255, 255, 255, 255));
    if (!IsFailed(r)) {
        box->SetAutoLinkMask(0);
        box->SetFocusable(false);
        r = box->SetText(text);
    }
    // Each step runs only if the one before it succeeded. Until AddControl succeeds the box
    // belongs to this method, which is why the failure branch deletes it; afterwards the panel
    // holds it and info_ only points to it.
    if (!IsFailed(r)) r = scroll_->AddControl(*box);
    if (IsFailed(r)) {
        delete box;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    info_ = box;
    // Moves the running bottom past the box and a gap of 12, ready for whatever is placed next.
    contentBottom_ += bounds.height + 12;
    return E_SUCCESS;
}

// With a normal price of 5.00 and 3.00 paid, 5.00 is struck and 3.00 is shown. With no paid
// amount, or the same one, the normal price stands alone and the struck text is a single space.
// The amounts are compared as text, not as numbers.
MIResult MirelPurchasedDetailForm::GetPriceString(MIString& struckPrice, MIString& price)
{
    MIREL_VIEW_REQUIRE(purchase_.get());
    const String currency = purchase_->GetCurrencyUnit();
    const String normal = purchase_->GetNormalPrice();
    const String paid = purchase_->GetPaymentAmount();
    if (paid.IsEmpty() || paid.Equals(normal, false)) {
        struckPrice = String(" ");
        price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, normal);
    } else {
        struckPrice = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, normal);
        price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, paid);
    }
    return E_SUCCESS;
}

// An update is tested first, so an installed product with a newer version offers the update rather
// than launch or set. Update and get share action 4001. Only an installed, current product is told
// apart by content type, and widgets and Java applications then get the installed title with -1 as
// the action.
MIResult MirelPurchasedDetailForm::GetDownloadButtonTitleAndActionId(MIString& title, int& actionId)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(detail, installed, updatable));
    if (updatable) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_SK_UPDATE");
        actionId = 4001;
    } else if (!installed) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_GET");
        actionId = 4001;
    } else {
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
    }
    return E_SUCCESS;
}

MIResult MirelPurchasedDetailForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    // The base class handles the answer first, and if it fails the badge and the mark stay
    // untouched.
    MIREL_VIEW_TRY(MirelProductDetailFormBase::FillForm(response));
    const EMirelXmlFunctionId function = response->GetFunctionId();
    if (function != EMirelXmlFunction_download && function != EMirelXmlFunction_downloadEx) return E_SUCCESS;
    MIREL_VIEW_REQUIRE(purchase_.get());
    // This test and the clearing at the end make the step happen once per loaded order: a second
    // download answer finds the mark gone and leaves the badge alone.
    if (!purchase_->GetUpdateClsF()) return E_SUCCESS;
    if (purchase_->GetLoadType() == 2) {
        bool installed = false;
        String version;
        MirelViewUtil::CheckAppInstalled(0, String(STORE_APP_ID), installed,
                                         version);
        if (installed) {
            Qel::App::NotificationManager notifications;
            MIREL_VIEW_TRY(notifications.Construct());
            const int badge = notifications.GetBadgeNumber(Qel::App::AppId(STORE_APP_ID));
            // A badge of 3 becomes 2, and one already at 0 is left so that it cannot go negative.
            // If the notification fails, the method returns before the mark is cleared, so the
            // next download answer tries again.
            if (badge > 0) MIREL_VIEW_TRY(notifications.NotifyOnBehalf(Qel::App::AppId(STORE_APP_ID), badge - 1));
        }
    }
    // Cleared even when the badge was not lowered, for instance because the store application is
    // not installed.
    purchase_->SetUpdateClsF(false);
    return E_SUCCESS;
}

// Only 4080 is handled here, and it closes the page just as the back key does; every other action
// goes to the base class.
void MirelPurchasedDetailForm::HandleButtonAction(int actionId)
{
    if (actionId != 4080) {
        MirelProductDetailFormBase::HandleButtonAction(actionId);
        return;
    }
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

// Softkeys other than 2001 are dropped here and do not reach the base class.
void MirelPurchasedDetailForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager != nullptr && actionId == 2001) manager->RemoveForm(true);
}

void MirelPurchasedDetailForm::OnFormBackRequested(Form&)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

// The age warning is settled here and never reaches the base class: yes goes on with the get, and
// any other answer ends it without a message.
void MirelPurchasedDetailForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId == AGE_WARNING_POPUP) {
        if (returnValue == YES) PrepareProcessToGet();
        return;
    }
    MirelProductDetailFormBase::OnPopupClosed(popupId, returnValue);
}

void MirelPurchasedDetailForm::NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state)
{
    // The age check of the Korean store: a passed check goes on with the get.
    if (state == EMIREL_AGE_AUTHORITY_NONE) return;
    // The checker is deleted for every final state, passed or not, and before the get goes on. The
    // NONE state returns earlier and leaves it in place.
    DeleteAgeChecker();
    if (state == EMIREL_AGE_AUTHORITY_PERMITTED) PrepareProcessToGet();
}

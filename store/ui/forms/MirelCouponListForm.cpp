#include "forms/MirelCouponListForm.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "forms/MirelPurchasePricing.h"
#include "protocol/CMirelReqXmlCommentList.h"
#include "protocol/CMirelReqXmlCouponList.h"
#include "response/CMirelRespXmlCouponList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Base/Double.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ELEMENT_BADGE = 10000;
constexpr int ELEMENT_NAME = 10001;
constexpr int ELEMENT_VALIDITY = 10002;
constexpr int ELEMENT_CHECK = 10004;
constexpr int ELEMENT_DISCOUNT = 10010;
constexpr int BITMAP_AMOUNT_BADGE = 13016;
constexpr int BITMAP_NOT_APPLY = 13018;
constexpr int BITMAP_IMAGE_PLACEHOLDER = 13002;
constexpr int BITMAP_WIDGET_BADGE = 13021;
constexpr int FORM_VOUCHER_REGISTER = 1023;
constexpr int RETURN_PREPAID_VOUCHER = 7011;
constexpr int RETURN_VOUCHER = 7009;
const Color WHITE(255, 255, 255, 255);
const Color GREY(192, 192, 192, 255);

bool IsVoucherList(EMirelXmlFunctionId function)
{
    return function == EMirelXmlFunction_customerCouponList || function == EMirelXmlFunction_purchaseCouponList;
}

MIResult AddFooterItem(Footer* footer, int actionId, const char* textId)
{
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(actionId));
    item.SetText(MirelViewUtil::LocalizedString(textId));
    return footer->AddItem(item);
}

void StackVoucherRegistration()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->StackForm(FORM_VOUCHER_REGISTER);
}

void Close()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

String PriceText(const String& currency, double price)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price);
    return MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, String(text));
}

}  // namespace

MirelCouponListForm::MirelCouponListForm()
{
    SetName(MIString("MirelCouponListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_MY_VOUCHERS"));
}

MIResult MirelCouponListForm::Clean()
{
    MirelListFormBase::Clean();
    rates_.clear();
    amounts_.clear();
    rateFlags_.clear();
    return E_SUCCESS;
}

MIResult MirelCouponListForm::CreateFooterItem()
{
    return AddFooterItem(GetFooter(), ACTION_REGISTER, "IDS_DELMA_HEADER_REGISTER_VOUCHER");
}

void MirelCouponListForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2000) StackVoucherRegistration();
    if (actionId == 2001) Close();
}

void MirelCouponListForm::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_REGISTER) {
        StackVoucherRegistration();
        return;
    }
    MirelListFormBase::HandleButtonAction(actionId);
}

int MirelCouponListForm::TextWidth() const
{
    return ClientRect().width - 116 - (RowsHaveCheckBox() ? 72 : 0);
}

MIResult MirelCouponListForm::CreateListItemFormat(int height)
{
    const int width = ClientRect().width;
    const int textWidth = TextWidth();
    auto format = std::make_unique<CustomListItemFormat>();
    MIREL_VIEW_TRY(format->Construct());
    MIREL_VIEW_TRY(format->AddElement(ELEMENT_BADGE, Rectangle(12, 10, 80, 80)));
    MIREL_VIEW_TRY(format->AddElement(ELEMENT_DISCOUNT, Rectangle(12, 10, 80, 80)));
    MIREL_VIEW_TRY(format->AddElement(ELEMENT_NAME, Rectangle(104, 6, textWidth, 48)));
    MIREL_VIEW_TRY(format->AddElement(ELEMENT_VALIDITY, Rectangle(104, 54, textWidth, height - 60)));
    if (RowsHaveCheckBox()) MIREL_VIEW_TRY(format->AddElement(ELEMENT_CHECK, Rectangle(width - 72, 20, 60, 60)));
    delete rowFormat_;
    rowFormat_ = format.release();
    return E_SUCCESS;
}

MIResult MirelCouponListForm::SendCouponListRequest()
{
    CMirelReqXmlCouponList request;
    request.SetFunctionId(EMirelXmlFunction_customerCouponList);
    request.SetStartNum(StartNum());
    request.SetEndNum(EndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCouponListForm::KeepPage(const CMirelRespXmlCouponList& page, int& shown)
{
    auto* kept = dynamic_cast<CMirelRespXmlCouponList*>(KeptResponse());
    if (kept == nullptr) {
        shown = 0;
        auto* copy = new (std::nothrow) CMirelRespXmlCouponList(page);
        MIREL_VIEW_REQUIRE(copy);
        KeepResponse(copy);
        return E_SUCCESS;
    }
    MIREL_VIEW_REQUIRE(kept->GetList());
    shown = kept->GetList()->GetCount();
    const Qel::Base::Collection::ArrayList* more = page.GetList();
    const int count = more != nullptr ? more->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* element = dynamic_cast<const CMirelRespXmlCouponElement*>(more->GetAt(i));
        MIREL_VIEW_REQUIRE(element);
        auto* copy = new (std::nothrow) CMirelRespXmlCouponElement(*element);
        MIREL_VIEW_REQUIRE(copy);
        kept->GetList()->Add(copy);
    }
    kept->SetEndNum(kept->GetEndNum() + count);
    return E_SUCCESS;
}

MIResult MirelCouponListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (!IsVoucherList(response->GetFunctionId())) return MirelFormBase::FillForm(response);
    auto* page = dynamic_cast<CMirelRespXmlCouponList*>(response);
    MIREL_VIEW_REQUIRE(page);
    MIREL_VIEW_REQUIRE(customList_);
    SetShowRetrieving(false);
    int shown = 0;
    MIREL_VIEW_TRY(KeepPage(*page, shown));
    MIREL_VIEW_TRY(RemoveMoreRetrievingButton());
    MIREL_VIEW_TRY(AddVoucherRows(shown));
    if (page->GetList() != nullptr && page->GetList()->GetCount() >= PAGE_SIZE) MIREL_VIEW_TRY(AddMoreButton(ROW_HEIGHT));
    if (customList_->GetItemCount() == 0) MIREL_VIEW_TRY(SetShowNoData(true));
    return Redraw();
}

MIResult MirelCouponListForm::AddVoucherRows(int first)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    for (int id : {13015, 13016, 13017}) MIREL_VIEW_REQUIRE(repository->BitmapById(id));
    auto* kept = dynamic_cast<CMirelRespXmlCouponList*>(KeptResponse());
    MIREL_VIEW_REQUIRE(kept);
    MIREL_VIEW_REQUIRE(kept->GetList());
    for (int i = first; i < kept->GetList()->GetCount(); ++i) {
        auto* voucher = dynamic_cast<const CMirelRespXmlCouponElement*>(kept->GetList()->GetAt(i));
        MIREL_VIEW_REQUIRE(voucher);
        MIREL_VIEW_TRY(AddVoucherRow(*voucher));
    }
    return E_SUCCESS;
}

MIResult MirelCouponListForm::SetVoucherRowElements(const CMirelRespXmlCouponElement& voucher,
                                                   const MirelVoucherValues& values, MirelCustomListItem& row)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    String discount;
    int badge = BITMAP_AMOUNT_BADGE;
    if (values.IsRate())
        badge = MirelPurchasePricing::RateBadge(values.rate, discount);
    else
        discount = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(voucher.GetCurrencyUnit(),
                                                                                voucher.GetDiscountPrice());
    Bitmap* picture = repository->BitmapById(badge);
    MIREL_VIEW_REQUIRE(picture);
    const String validity =
        MirelViewUtil::FormattedDateStringFromDateStringInResponse(voucher.GetAvailablePeriodStartDate()) +
        String(" ~ ") + MirelViewUtil::FormattedDateStringFromDateStringInResponse(voucher.GetAvailablePeriodEndDate());
    MIREL_VIEW_TRY(row.SetElement(ELEMENT_BADGE, *picture));
    MIREL_VIEW_TRY(row.SetMirelEnrichedTextListElement(ELEMENT_DISCOUNT, discount, 20, WHITE,
                                                       Qel::Graphics::TEXT_ALIGNMENT_CENTER,
                                                       Qel::Graphics::TEXT_ALIGNMENT_MIDDLE));
    MIREL_VIEW_TRY(row.SetMirelEnrichedTextListElement(ELEMENT_NAME, voucher.GetCouponName(), 38, WHITE,
                                                       Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                       Qel::Graphics::TEXT_ALIGNMENT_MIDDLE));
    // The whole period on its line: smaller letters rather than a cut date.
    const int validitySize = MirelViewUtil::FittingTextSize(validity, TextWidth(), 30, 20);
    MIREL_VIEW_TRY(row.SetMirelEnrichedTextListElement(ELEMENT_VALIDITY, validity, validitySize, GREY,
                                                       Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                       Qel::Graphics::TEXT_ALIGNMENT_MIDDLE));
    if (RowsHaveCheckBox()) MIREL_VIEW_TRY(row.SetCheckBox(true));
    return E_SUCCESS;
}

MIResult MirelCouponListForm::AddVoucherRow(const CMirelRespXmlCouponElement& voucher)
{
    MIREL_VIEW_REQUIRE(rowFormat_);
    const MirelVoucherValues values = MirelPurchasePricing::VoucherOf(voucher);
    if (!values.valid) return E_INVALID_FORMAT;  // no row, and no rows after it
    auto row = std::make_unique<MirelCustomListItem>();
    MirelViewUtil::SetDarkRowBackground(*row);
    result r = row->Construct(ROW_HEIGHT);
    if (!IsFailed(r)) r = row->SetItemFormat(*rowFormat_);
    if (!IsFailed(r)) r = SetVoucherRowElements(voucher, values, *row);
    if (!IsFailed(r)) r = customList_->AddItem(*row, -1);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    row.release();  // the list owns it now
    rowKeys_.push_back(values.issuedSeq);
    rates_.push_back(values.rate);
    amounts_.push_back(values.amount);
    rateFlags_.push_back(values.IsRate());
    return E_SUCCESS;
}

void MirelCouponListForm::AddEmptyRowEntries()
{
    rowKeys_.push_back(String());
    rates_.push_back(0.0);
    amounts_.push_back(0.0);
    rateFlags_.push_back(false);
}

MIResult MirelCouponListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (IsVoucherList(response->GetFunctionId())) SetShowRetrieving(false);
    if (response->GetFunctionId() == EMirelXmlFunction_customerCouponList) {
        RemoveMoreRetrievingButton();
        AddMoreButton(ROW_HEIGHT);
        if (customList_ != nullptr && customList_->GetItemCount() == 0) SetShowNoData(true);
    }
    return MirelFormBase::FillFormError(response);
}

void MirelCouponListForm::OnItemStateChanged(const Qel::Ui::Control&, int index, int, Qel::Ui::ItemStatus)
{
    // Only the get-more row pages; the loading row is not enabled.
    if (index < RowCount() || !MoreRowShown() || customList_ == nullptr || !customList_->IsItemEnabled(index)) return;
    if (IsFailed(SendMoreRequest())) MIREL_LOG("[MirelView] SendMoreRequest fail!!");
}

// ---- the voucher choice of a purchase ----

MirelCouponSelectListForm::MirelCouponSelectListForm()
{
    SetName(MIString("MirelCouponSelectListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SELECT_VOUCHER"));
}

MIResult MirelCouponSelectListForm::CreateFooterItem()
{
    return AddFooterItem(GetFooter(), ACTION_PURCHASE, "IDS_DELMA_SK3_PURCHASE");
}

void MirelCouponSelectListForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2000) Confirm();
    if (actionId == 2001) Close();
}

void MirelCouponSelectListForm::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_PURCHASE) {
        Confirm();
        return;
    }
    MirelListFormBase::HandleButtonAction(actionId);
}

MIResult MirelCouponSelectListForm::CreateList()
{
    topOffset_ += HEADER_HEIGHT;
    return CreateCustomList(CUSTOM_LIST_STYLE_RADIO);
}

MIResult MirelCouponSelectListForm::Load()
{
    if (header_ == nullptr) MIREL_VIEW_TRY(CreateProductDetailHeader());
    if (RowCount() == 0) MIREL_VIEW_TRY(AddNotApplyListItem());
    MIREL_VIEW_TRY(UpdatePriceLabel());
    bool discounted = false;
    ViewParam().GetParam(100044, discounted);
    return discounted ? MirelFormBase::Load() : MirelListFormBase::Load();
}

MIResult MirelCouponSelectListForm::CreateProductDetailHeader()
{
    MirelViewParam& p = ViewParam();
    String name, imageUrl, seller;
    int rating = 0;
    p.GetParam(100004, name);
    p.GetParam(100005, imageUrl);
    p.GetParam(100008, seller);
    p.GetParam(100007, rating);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    const int width = ClientRect().width;

    auto panel = std::make_unique<Panel>();
    MIREL_VIEW_TRY(panel->Construct(Rectangle(0, 0, width, HEADER_HEIGHT)));
    auto addLabel = [&panel](const Rectangle& bounds, const String& text, int size, const Color& color,
                             Label** added) -> result {
        auto* label = new Label();
        result r = label->Construct(bounds, text);
        if (!IsFailed(r)) r = label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(color);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        if (!IsFailed(r)) r = panel->AddControl(*label);
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        if (added != nullptr) *added = label;
        return E_SUCCESS;
    };
    MIREL_VIEW_TRY(addLabel(Rectangle(12, 6, width - 24, 44), name, 40, WHITE, nullptr));

    auto* image = new Button();
    result r = image->Construct(Rectangle(12, 56, 112, 112));
    if (!IsFailed(r)) {
        image->SetActionId(4019);
        image->AddActionEventListener(*this);
        AddImageRequest(imageUrl);
        bool loaded = false;
        if (Bitmap* bitmap = LoadBitmapByUrl(imageUrl, static_cast<MirelBitmapId>(BITMAP_IMAGE_PLACEHOLDER), loaded)) {
            image->SetNormalBackgroundBitmap(*bitmap);
            image->SetPressedBackgroundBitmap(*bitmap);
            if (loaded) delete bitmap;
        }
        r = panel->AddControl(*image);
    }
    if (IsFailed(r)) {
        delete image;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    imageButton_ = image;
    int contentType = 0;
    p.GetParam(100012, contentType);
    Bitmap* frame = contentType == EMirelXmlContentType_widget ? repository->BitmapById(BITMAP_WIDGET_BADGE) : nullptr;
    if (frame != nullptr) {
        Label* overlay = nullptr;
        MIREL_VIEW_TRY(addLabel(Rectangle(12 + 34, 56 + 74, frame->GetWidth(), frame->GetHeight()), String(), 20,
                                WHITE, &overlay));
        overlay->SetBackgroundBitmap(*frame);
    }

    MIREL_VIEW_TRY(addLabel(Rectangle(136, 56, width - 148, 38), seller, 34, GREY, nullptr));
    Label* stars = nullptr;
    MIREL_VIEW_TRY(addLabel(Rectangle(136, 98, 120, 24), String(), 24, WHITE, &stars));
    if (Bitmap* bitmap = MirelViewUtil::CreateRatingBitmapN(rating, false)) {
        stars->SetBackgroundBitmap(*bitmap);
        delete bitmap;
    }
    MIREL_VIEW_TRY(addLabel(Rectangle(136, 130, (width - 148) / 2, 36), String(), 28, Color(255, 245, 104, 255),
                            &priceLabel_));
    MIREL_VIEW_TRY(addLabel(Rectangle(136 + (width - 148) / 2, 130, (width - 148) / 2, 36), String(), 28,
                            Color(72, 72, 72, 255), &basePriceLabel_));
    basePriceLabel_->SetShowState(false);
    MIREL_VIEW_TRY(AddControl(*panel));
    header_ = panel.release();
    return SendImageRequest();
}

MIResult MirelCouponSelectListForm::AddNotApplyListItem()
{
    MIREL_VIEW_REQUIRE(customList_);
    MIREL_VIEW_REQUIRE(rowFormat_);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Bitmap* picture = repository ? repository->BitmapById(BITMAP_NOT_APPLY) : nullptr;
    MIREL_VIEW_REQUIRE(picture);
    auto row = std::make_unique<MirelCustomListItem>();
    MirelViewUtil::SetDarkRowBackground(*row);
    result r = row->Construct(ROW_HEIGHT);
    if (!IsFailed(r)) r = row->SetItemFormat(*rowFormat_);
    if (!IsFailed(r)) r = row->SetElement(ELEMENT_BADGE, *picture);
    if (!IsFailed(r))
        r = row->SetMirelEnrichedTextListElement(ELEMENT_NAME, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NOT_APPLY"),
                                                 38, WHITE, Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                 Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) r = row->SetCheckBox(true);
    if (!IsFailed(r)) r = customList_->AddItem(*row, -1);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    row.release();
    AddEmptyRowEntries();
    return customList_->SetItemChecked(0, true);
}

int MirelCouponSelectListForm::CheckedRow() const
{
    if (customList_ == nullptr) return -1;
    for (int row = 0; row < customList_->GetItemCount(); ++row)
        if (customList_->IsItemChecked(row)) return row;
    return -1;
}

MIResult MirelCouponSelectListForm::UpdatePriceLabel()
{
    MIREL_VIEW_REQUIRE(priceLabel_);
    MIREL_VIEW_REQUIRE(basePriceLabel_);
    bool isRate = false;
    double rate = 0.0, amount = 0.0;
    const int row = CheckedRow();
    if (row >= 0) {
        if (row >= RowCount()) {
            MIREL_LOG("[MirelView] no voucher values for row %d", row);
            return E_OUT_OF_RANGE;
        }
        isRate = IsRateAt(row);
        rate = RateAt(row);
        amount = AmountAt(row);
    }
    bool discounted = false;
    String baseText, currency;
    ViewParam().GetParam(100044, discounted);
    ViewParam().GetParam(discounted ? 100045 : 100010, baseText);
    ViewParam().GetParam(100011, currency);
    double base = -1.0;
    if (IsFailed(Qel::Base::Double::Parse(baseText, base)) || base < 0.0) {
        MIREL_LOG("[MirelView] base price \"%ls\" is no price", baseText.GetPointer());
        return E_SUCCESS;
    }
    priceAfterVoucher_ = isRate ? base * (1.0 - rate) : std::max(base - amount, 0.0);
    priceLabel_->SetText(PriceText(currency, priceAfterVoucher_));
    basePriceLabel_->SetText(PriceText(currency, base));
    basePriceLabel_->SetShowState(priceAfterVoucher_ != base);
    if (header_ != nullptr) header_->RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelCouponSelectListForm::SendCouponListRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    CMirelReqXmlPurchaseCouponList request;
    request.SetFunctionId(EMirelXmlFunction_purchaseCouponList);
    request.SetProductId(productId);
    // The not-apply row is no voucher.
    request.SetStartNum(StartNum() - 1);
    request.SetEndNum(EndNum() - 1);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCouponSelectListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIResult r = MirelCouponListForm::FillForm(response);
    if (response->GetFunctionId() == EMirelXmlFunction_purchaseCouponList && !IsFailed(r)) r = UpdatePriceLabel();
    return r;
}

void MirelCouponSelectListForm::OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus)
{
    UpdatePriceLabel();
}

void MirelCouponSelectListForm::Confirm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelFormBase* below = manager ? manager->LowerForm(this) : nullptr;
    if (below == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    MirelViewParam& own = ViewParam();
    const bool prepaid = own.HasParam(100051);
    const int row = CheckedRow();
    if (row >= 0) {
        if (row >= static_cast<int>(rowKeys_.size())) {
            MIREL_LOG("[MirelView] no issued sequence for row %d", row);
            return;
        }
        MirelViewParam& theirs = below->ViewParam();
        if (prepaid) {
            String method;
            own.GetParam(100051, method);
            theirs.AddParam(100051, method);
        }
        theirs.AddParam(100020, rowKeys_[row]);
        theirs.AddParam(100046, priceAfterVoucher_);
    }
    SetReturnValue(prepaid ? RETURN_PREPAID_VOUCHER : RETURN_VOUCHER);
    manager->RemoveForm(false);
}

MIResult MirelCouponSelectListForm::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (FindImageUrlIndex(response->GetImgPath()) < 0) return E_SUCCESS;
    MIREL_VIEW_REQUIRE(imageButton_);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    if (Bitmap* bitmap = repository->CreateBitmapN(response->GetImgPath())) {
        imageButton_->SetNormalBackgroundBitmap(*bitmap);
        imageButton_->SetPressedBackgroundBitmap(*bitmap);
        delete bitmap;
        imageButton_->RequestRedraw();
    }
    return MirelViewBase::FillImage(response);
}

const CMirelRespXmlCouponElement* MirelCouponListForm::KeptVoucher(int index) const
{
    auto* kept = dynamic_cast<CMirelRespXmlCouponList*>(KeptResponse());
    if (kept == nullptr || kept->GetList() == nullptr) return nullptr;
    return dynamic_cast<const CMirelRespXmlCouponElement*>(kept->GetList()->GetAt(index));
}

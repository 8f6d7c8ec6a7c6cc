// The purchase screen's structure: building, the grouped list and its rows,
// the selection, the header, the footer, the price label and the
// information row.

#include "forms/MirelIntegratedBillingForm.h"

#include <cstdio>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlCommentList.h"
#include "response/CMirelRespXmlCouponElement.h"
#include "response/CMirelRespXmlCouponList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Double.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::CustomItem;
using Qel::Ui::Controls::GroupedListView;
using Qel::Ui::Controls::ListItemBase;

namespace {

// Roles are fixed while group indexes shift: the rental and voucher groups may be missing, so an
// index has to go through RoleOf before it is compared with one of these.
enum Role { ROLE_RENTAL = 0, ROLE_PAYMENT = 1, ROLE_VOUCHER = 2, ROLE_INFO = 3 };

// Null when there is no CMirelUtil instance, so callers have to check it; BuildScreen and
// UpdateVoucher fail on null instead of going on without a configuration.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// The result of GetParam is dropped here, so a failed read is not reported. Values the screen
// cannot do without are read with MIREL_VIEW_TRY instead.
MIString TextParam(MirelViewParam& params, int key)
{
    MIString value;
    params.GetParam(key, value);
    return value;
}

bool BoolParam(MirelViewParam& params, int key)
{
    bool value = false;
    params.GetParam(key, value);
    return value;
}

}  // namespace

MirelIntegratedBillingForm::MirelIntegratedBillingForm()
{
    SetName(MIString("MirelIntegratedBillingForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

MirelIntegratedBillingForm::~MirelIntegratedBillingForm() = default;

// ---- building ----

MIResult MirelIntegratedBillingForm::ReadOffer()
{
    // Copies the offer from the view parameters into pricing_ and currency_. CreateDetail runs
    // this before anything is built, because the rows, the price label and the voucher rules work
    // from these members and not from the parameters.
    MirelViewParam& p = ViewParam();
    pricing_.card = BoolParam(p, 100033);
    pricing_.psms = BoolParam(p, 100034);
    pricing_.cyberCash = BoolParam(p, 100035);
    pricing_.prepaidCard = BoolParam(p, 100036);
    pricing_.directBill = BoolParam(p, 100037);
    pricing_.sellingPrice = TextParam(p, 100010);
    pricing_.reducedPrice = TextParam(p, 100045);
    pricing_.discounted = BoolParam(p, 100044);
    pricing_.phoneBillPrice = TextParam(p, 100039);
    pricing_.reducedPhoneBillPrice = TextParam(p, 100048);
    pricing_.phoneBillDiscounted = BoolParam(p, 100047);
    currency_ = TextParam(p, 100011);
    return E_SUCCESS;
}

// There are two ways to a built screen. A discounted product takes no vouchers, so its screen is
// built here at once with a null voucher list. For other products this only reads the offer, and
// Load asks for the vouchers.
MIResult MirelIntegratedBillingForm::CreateDetail()
{
    MIREL_VIEW_TRY(ReadOffer());
    if (!pricing_.discounted) return E_SUCCESS;
    return BuildScreen(nullptr);
}

MIResult MirelIntegratedBillingForm::Load()
{
    bool discounted = false;
    // Unlike ReadOffer, this read has to succeed, since the flag decides whether a request goes
    // out. A discounted product sends none, as CreateDetail has built its screen without vouchers.
    MIREL_VIEW_TRY(ViewParam().GetParam(100044, discounted));
    if (discounted) return E_SUCCESS;
    // The waiting display goes on before sending and is taken back when sending fails, as no
    // answer would then come to end it.
    SetShowRetrieving(true);
    result r = SendInitialRequest();
    if (IsFailed(r)) {
        SetShowRetrieving(false);
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

// The product id is required and a failed read sends nothing. Entries 1 to 1000 are asked for in a
// single request, and no further range is requested here.
MIResult MirelIntegratedBillingForm::SendCouponListRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    CMirelReqXmlPurchaseCouponList request;
    request.SetFunctionId(EMirelXmlFunction_purchaseCouponList);
    request.SetProductId(productId);
    request.SetStartNum(1);
    request.SetEndNum(1000);
    request.allCoupon = true;
    return SendRequest(EMirelInterface_Xml, &request);
}

// Builds from top to bottom, and the order matters: the header moves contentBottom_ to where the
// list starts, and the row tables must be filled before the list gets this form as its provider,
// because GetGroupCount and GetItemCount answer from them. A null `vouchers` means a screen
// without a voucher group.
MIResult MirelIntegratedBillingForm::BuildScreen(CMirelRespXmlBase* vouchers)
{
    MIREL_VIEW_REQUIRE(Config());
    contentBottom_ = 12;
    MIREL_VIEW_TRY(CreateProductDetailHeader());
    MirelViewParam& p = ViewParam();
    // Parameter 100089 alone does not make a rental: at least one of 100090 and 100091 must come
    // with it. Otherwise rentalRows_ stays empty.
    if (p.HasParam(100089) && (p.HasParam(100090) || p.HasParam(100091))) {
        MIREL_VIEW_TRY(pricing_.SetRental(TextParam(p, 100089), TextParam(p, 100090), TextParam(p, 100091)));
        rentalRows_ = pricing_.RentalRows();
    }
    paymentRows_ = pricing_.PaymentRows(MirelViewUtil::IsIranStore());
    if (vouchers != nullptr) MIREL_VIEW_TRY(SetVoucher(vouchers));
    Rectangle client = ClientRect();
    // Until AddControl succeeds the list belongs to this method, which deletes it on failure.
    // list_ is set only afterwards, so a failed build leaves no dangling pointer, and the row
    // methods can take a null list_ to mean that the list is not ready.
    auto* list = new GroupedListView();
    list->SetName(MIString("IDC_PURCHASE_LIST"));
    result r = list->Construct(Rectangle(0, contentBottom_, client.width, client.height - contentBottom_),
                               Qel::Ui::Controls::GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    if (!IsFailed(r)) r = list->SetItemProvider(*this);
    if (!IsFailed(r)) {
        list->AddGroupedListViewItemEventListener(*this);
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    list_ = list;
    // The rows' first states: payment rows wait for a term in rental mode,
    // vouchers for a payment method unless they cover everything.
    GetGroupCount();
    // Both loops need list_ and the group indexes that the GetGroupCount call just assigned.
    // Without a rental the payment rows need no first state, because UpdatePaymentMethod changes
    // rows in rental mode only.
    for (int i = 0; pricing_.rental && i < static_cast<int>(paymentRows_.size()); ++i) UpdatePaymentMethod(i);
    for (int i = 0; i < static_cast<int>(voucherRows_.size()); ++i) UpdateVoucher(i);
    // The label exists only when the header found load type 2, and UpdatePriceLabel fails without
    // it.
    if (priceLabel_ != nullptr) UpdatePriceLabel();
    return E_SUCCESS;
}

// Keeps a copy of the response, so the caller's object is not held on to, and fills voucherRows_
// with indexes into that copy. If the second of three vouchers is invalid, voucherRows_ is {0, 2},
// and row 1 on the screen stands for element 2.
MIResult MirelIntegratedBillingForm::SetVoucher(CMirelRespXmlBase* response)
{
    // A form that already keeps a response refuses another one, so the indexes in voucherRows_
    // cannot come to point into a different list.
    if (KeptResponse() != nullptr) return E_FAILURE;
    auto* list = dynamic_cast<CMirelRespXmlCouponList*>(response);
    MIREL_VIEW_REQUIRE(list);
    auto* copy = new (std::nothrow) CMirelRespXmlCouponList(*list);
    MIREL_VIEW_REQUIRE(copy);
    KeepResponse(copy);
    voucherRows_.clear();
    const Qel::Base::Collection::ArrayList* elements = copy->GetList();
    for (int i = 0; elements != nullptr && i < elements->GetCount(); ++i) {
        auto* element = dynamic_cast<const CMirelRespXmlCouponElement*>(elements->GetAt(i));
        // A voucher whose rate or amount is no number gets no row.
        if (element != nullptr && MirelPurchasePricing::VoucherOf(*element).valid) voucherRows_.push_back(i);
    }
    return E_SUCCESS;
}

// Null when nothing is kept or when the kept response is of another type.
CMirelRespXmlCouponList* MirelIntegratedBillingForm::Vouchers() const
{
    return dynamic_cast<CMirelRespXmlCouponList*>(KeptResponse());
}

// Accepts -1, the value for no selection, and other rows out of range, and answers them with
// default values. Callers can pass selectedVoucher_ unchecked but must test the row or `valid`
// before relying on the result.
MirelVoucherValues MirelIntegratedBillingForm::VoucherOfRow(int row) const
{
    CMirelRespXmlCouponList* vouchers = Vouchers();
    if (vouchers == nullptr || row < 0 || row >= static_cast<int>(voucherRows_.size())) return {};
    auto* element = dynamic_cast<const CMirelRespXmlCouponElement*>(vouchers->GetList()->GetAt(voucherRows_[row]));
    return element ? MirelPurchasePricing::VoucherOf(*element) : MirelVoucherValues();
}

// ---- header ----

MIResult MirelIntegratedBillingForm::CreateProductDetailHeader()
{
    // Lays out the name, icon, seller and, for load type 2, the rating and price. Starting at
    // contentBottom_ 12, the 40 pixel name moves it to 52, and the 112 pixel icon plus a gap of 14
    // moves it to 178, where the list begins. The required parameters are read before any control
    // is created, so most missing data stops the header early.
    MirelViewParam& p = ViewParam();
    MIString name, iconUrl, seller;
    int contentType = 0, rating = 0, loadType = 0;
    MIREL_VIEW_TRY(p.GetParam(100004, name));
    MIREL_VIEW_TRY(p.GetParam(100006, iconUrl));
    MIREL_VIEW_TRY(p.GetParam(100008, seller));
    MIREL_VIEW_TRY(p.GetParam(100012, contentType));
    MIREL_VIEW_TRY(p.GetParam(100064, rating));
    const int width = ClientRect().width;
    // Takes a new control together with the result of setting it up, and either adds it or deletes
    // it. After a failure the pointer is dead, so each call is wrapped in MIREL_VIEW_TRY, which
    // leaves the method.
    auto add = [this](Qel::Ui::Control* control, result r) {
        if (!IsFailed(r)) r = AddControl(*control);
        if (IsFailed(r)) {
            delete control;
            MIREL_VIEW_FAILED(r);
        }
        return r;
    };
    auto* nameLabel = new Qel::Ui::Controls::Label();
    result r = nameLabel->Construct(Rectangle(0, contentBottom_, width - 24, 40), name);
    if (!IsFailed(r)) r = nameLabel->SetTextConfig(40, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    nameLabel->SetTextColor(Color::COLOR_WHITE);
    MIREL_VIEW_TRY(add(nameLabel, r));
    // Moves contentBottom_ below the name and keeps that position in y, the top edge for the
    // badge, icon and seller. contentBottom_ itself moves on only at the end.
    const int y = contentBottom_ += nameLabel->GetHeight();

    if (!TextParam(p, 100089).IsEmpty() && !TextParam(p, 100090).IsEmpty()) {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        Bitmap* badge = repository ? repository->BitmapById(13064) : nullptr;
        // A missing badge picture is logged and skipped; it does not stop the purchase screen from
        // being built.
        if (badge == nullptr) {
            MIREL_LOG("[MirelView]AppTypeIcon is not exist.");
        } else {
            auto* label = new Qel::Ui::Controls::Label();
            r = label->Construct(Rectangle(width - 48, y + 2, 40, 40), String());
            if (!IsFailed(r)) label->SetBackgroundBitmap(*badge);
            MIREL_VIEW_TRY(add(label, r));
        }
    }

    auto* icon = new Qel::Ui::Controls::Button();
    r = icon->Construct(Rectangle(12, y, 112, 112));
    if (!IsFailed(r)) {
        icon->SetActionId(4019);
        icon->AddActionEventListener(*this);
        // Registers the address, so that FillImage recognises the picture when it arrives later.
        // Until then the button shows what LoadBitmapByUrl finds, if anything.
        AddImageRequest(iconUrl);
        bool loaded = false;
        if (Bitmap* bitmap = LoadBitmapByUrl(iconUrl, static_cast<MirelBitmapId>(13002), loaded)) {
            icon->SetNormalBackgroundBitmap(*bitmap);
            icon->SetPressedBackgroundBitmap(*bitmap);
            // Only a bitmap reported as loaded is deleted here; one returned with `loaded` false
            // is left alone.
            if (loaded) delete bitmap;
        }
    }
    MIREL_VIEW_TRY(add(icon, r));
    // Set only after the button was added, as `add` deletes it on failure and FillImage would then
    // use a dead pointer.
    iconButton_ = icon;

    auto* sellerLabel = new Qel::Ui::Controls::Label();
    r = sellerLabel->Construct(Rectangle(124, y, width - 188, 40), seller);
    // A long name is set smaller, not cut (the label keeps 4 pixels a side).
    const int sellerSize = MirelViewUtil::FittingTextSize(seller, width - 196, 40, 26);
    if (!IsFailed(r)) r = sellerLabel->SetTextConfig(sellerSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    sellerLabel->SetTextColor(Color(144, 148, 159));
    MIREL_VIEW_TRY(add(sellerLabel, r));

    MIREL_VIEW_TRY(p.GetParam(100063, loadType));
    // Other load types get neither rating nor price label. priceLabel_ then stays null, and the
    // code that updates the price has to cope with that.
    if (loadType == 2) {
        auto* ratingLabel = new Qel::Ui::Controls::Label();
        r = ratingLabel->Construct(Rectangle(134, y + 6 + sellerLabel->GetHeight(), 120, 24), String());
        if (!IsFailed(r)) {
            if (Bitmap* stars = MirelViewUtil::CreateRatingBitmapN(rating, false)) {
                ratingLabel->SetBackgroundBitmap(*stars);
                delete stars;
            }
        }
        MIREL_VIEW_TRY(add(ratingLabel, r));
        // An earlier price label is removed first, so that building the header again does not
        // leave two of them on the form.
        if (priceLabel_ != nullptr) {
            RemoveControl(*priceLabel_);
            priceLabel_ = nullptr;
        }
        // Sits right of the icon and below seller and rating: with y at 52 its top is 52 + 12 + 40
        // + 24 = 128 and its left edge 112 + 36 = 148. It ends at 168, above the list at 178. The
        // dash stays until UpdatePriceLabel has a price to show.
        auto* price = new Qel::Ui::Controls::Label();
        r = price->Construct(Rectangle(icon->GetWidth() + 36, y + 12 + sellerLabel->GetHeight() + ratingLabel->GetHeight(),
                                       width - 36 - icon->GetWidth(), 40),
                             String("-"));
        if (!IsFailed(r)) r = price->SetTextConfig(40, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        price->SetTextColor(Color(255, 245, 104));
        price->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_RIGHT);
        MIREL_VIEW_TRY(add(price, r));
        priceLabel_ = price;
    }
    contentBottom_ += 14 + icon->GetHeight();
    return E_SUCCESS;
}

MIResult MirelIntegratedBillingForm::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    // An answer for a picture this form did not ask for is ignored and counts as success.
    if (FindImageUrlIndex(response->GetImgPath()) < 0) return E_SUCCESS;
    MIREL_VIEW_REQUIRE(iconButton_);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    // When no bitmap can be made the button keeps its present picture, and the base class still
    // gets the response.
    if (Bitmap* bitmap = repository->CreateBitmapN(response->GetImgPath())) {
        iconButton_->SetNormalBackgroundBitmap(*bitmap);
        iconButton_->SetPressedBackgroundBitmap(*bitmap);
        delete bitmap;
        iconButton_->RequestRedraw();
    }
    return MirelDetailFormBase::FillImage(response);
}

// ---- footer and price ----

MIResult MirelIntegratedBillingForm::CreateFooterItem()
{
    Qel::Ui::Controls::Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    Qel::Ui::Controls::FooterItem buy, cancel;
    MIREL_VIEW_TRY(buy.Construct(ACTION_PURCHASE));
    buy.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_PURCHASE"));
    MIREL_VIEW_TRY(cancel.Construct(ACTION_CANCEL));
    cancel.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"));
    // Purchase has to be added first: the enabling code here, in PurchaseEnabled and in
    // SetPurchaseEnabled addresses it as item 0.
    MIREL_VIEW_TRY(footer->AddItem(buy));
    MIREL_VIEW_TRY(footer->AddItem(cancel));
    // Nothing is chosen yet, so the button starts disabled and UpdateFooter turns it on.
    MIREL_VIEW_TRY(footer->SetItemEnabled(0, false));
    return E_SUCCESS;
}

bool MirelIntegratedBillingForm::PurchaseEnabled() const
{
    // The cast is needed only because GetFooter is not const; the footer is just read.
    Qel::Ui::Controls::Footer* footer = const_cast<MirelIntegratedBillingForm*>(this)->GetFooter();
    return footer != nullptr && footer->GetItemCount() > 0 && footer->IsItemEnabled(0);
}

void MirelIntegratedBillingForm::SetPurchaseEnabled(bool enabled)
{
    if (Qel::Ui::Controls::Footer* footer = GetFooter()) {
        // The footer may exist before CreateFooterItem has filled it, so item 0 is not touched
        // while the count is zero.
        if (footer->GetItemCount() > 0) footer->SetItemEnabled(0, enabled);
        footer->RequestRedraw();
    }
}

MIResult MirelIntegratedBillingForm::UpdateFooter()
{
    MIREL_VIEW_REQUIRE(GetFooter());
    bool methodReady = selectedMethod_ != -1 && (!pricing_.rental || rentalTerm_ != -1);
    MirelVoucherValues voucher = VoucherOfRow(selectedVoucher_);
    // The term is not asked for again here, because UpdateVoucher disables the vouchers of a
    // rental until a term is chosen.
    bool fullVoucher = selectedVoucher_ >= 0 && voucher.valid && voucher.IsRate() && voucher.rate == 1.0;
    // A request on its way keeps the button off until it is answered.
    SetPurchaseEnabled((methodReady || fullVoucher) && !requestRunning_);
    return E_SUCCESS;
}

// The price for the chosen method and term with no voucher taken off.
MIResult MirelIntegratedBillingForm::GetPaymentAmountPrice(MIString& price)
{
    price = pricing_.PaymentAmountPrice(selectedMethod_, SelectedTerm());
    return E_SUCCESS;
}

// Prices any voucher row, not just the selected one: UpdateVoucher uses it to test a row before it
// can be chosen. A row of -1 or an invalid voucher passes a null voucher, which gives the price
// without one.
MIResult MirelIntegratedBillingForm::GetCouponAppliedPrice(int voucherRow, double& price)
{
    MirelVoucherValues voucher = VoucherOfRow(voucherRow);
    return pricing_.AppliedPrice(selectedMethod_ == -1 ? -1 : selectedMethod_, SelectedTerm(),
                                 voucherRow >= 0 && voucher.valid ? &voucher : nullptr, price);
}

// priceToPay_ is stored even when the label shows only a dash, so a dash does not mean that the
// member is unset.
MIResult MirelIntegratedBillingForm::UpdatePriceLabel()
{
    MIREL_VIEW_REQUIRE(priceLabel_);
    MIREL_VIEW_TRY(GetCouponAppliedPrice(selectedVoucher_, priceToPay_));
    // With a choice still open the price is not final and a dash is shown. Zero is the exception:
    // a voucher that covers everything settles the price before a method is picked, so 0.00 is
    // shown.
    bool unchosen = selectedMethod_ == -1 || (pricing_.rental && rentalTerm_ == -1);
    if (unchosen && priceToPay_ != 0.0) {
        priceLabel_->SetText(String("-"));
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", priceToPay_);
        priceLabel_->SetText(MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency_, String(text)));
    }
    priceLabel_->RequestRedraw();
    return E_SUCCESS;
}

MIString MirelIntegratedBillingForm::InformationText() const
{
    MIString text;
    MirelVoucherValues voucher = VoucherOfRow(selectedVoucher_);
    // Only a voucher worth a fixed amount adds this warning, so the text and its height change
    // with the selected voucher.
    if (selectedVoucher_ >= 0 && voucher.amount > 0.0) {
        text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_POP_REMAINING_VOUCHER_VALUE_WILL_BE_LOST"));
        text.Append("\n\n");
    }
    text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_APPLICATION_IS_NOT_REFUNDABLE_WHEN_PURCHASE_HAS_COMPLETED_MSG"));
    return text;
}

MIResult MirelIntegratedBillingForm::UpdateInformation()
{
    // infoGroup_ stays -1 until CreateItem has made the row. Before that there is nothing to
    // refresh, which is not an error.
    if (infoGroup_ == -1) {
        MIREL_LOG("[MirelView] Information is not exist");
        return E_SUCCESS;
    }
    MIREL_VIEW_REQUIRE(list_);
    // The refresh makes the list build the row anew, which also measures its height again for the
    // changed text.
    return list_->RefreshList(infoGroup_, 0, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
}

// ---- groups and rows ----

int MirelIntegratedBillingForm::GetGroupCount()
{
    // Besides counting, this assigns the group indexes the other methods rely on, so it has to run
    // after voucherRows_ changes. Without a rental but with vouchers, payment is 0, voucher 1 and
    // information 2, and the count is 3. A rental without vouchers gives rental 0, payment 1 and
    // information 2.
    int next = 0;
    rentalGroup_ = pricing_.rental ? next++ : -1;
    paymentGroup_ = next++;
    voucherGroup_ = voucherRows_.empty() ? -1 : next++;
    int info = next++;
    // The information row's group is known once its row exists.
    if (infoGroup_ != -1) infoGroup_ = info;
    return next;
}

int MirelIntegratedBillingForm::RoleOf(int groupIndex) const
{
    // Must come before the comparisons: a missing group is stored as -1, so a negative index would
    // match it.
    if (groupIndex < 0) return -1;
    if (groupIndex == rentalGroup_) return ROLE_RENTAL;
    if (groupIndex == paymentGroup_) return ROLE_PAYMENT;
    if (groupIndex == voucherGroup_) return ROLE_VOUCHER;
    // Information follows the last present group. Missing groups are -1 and drop out of the
    // maximum: payment 0 and voucher 1 give 2. infoGroup_ cannot serve here, as it is unset until
    // the row exists. GetGroupCount must have run, or index 0 would count as information.
    int last = std::max({rentalGroup_, paymentGroup_, voucherGroup_}) + 1;
    return groupIndex == last ? ROLE_INFO : -1;
}

int MirelIntegratedBillingForm::GetItemCount(int groupIndex)
{
    switch (RoleOf(groupIndex)) {
    case ROLE_RENTAL: return static_cast<int>(rentalRows_.size());
    case ROLE_PAYMENT: return static_cast<int>(paymentRows_.size());
    case ROLE_VOUCHER: return static_cast<int>(voucherRows_.size());
    case ROLE_INFO: return 1;
    default:
        MIREL_LOG("[MirelView]unexpected index - groupIndex:%d, groupItemCount:%d", groupIndex, 0);
        return 0;
    }
}

// The list gets the new header and gives it back through DeleteGroupItem. An unknown index still
// gets a header, with an empty title, while null is returned only when Construct fails.
Qel::Ui::Controls::GroupItem* MirelIntegratedBillingForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto* item = new Qel::Ui::Controls::GroupItem();
    if (IsFailed(item->Construct(Dimension(itemWidth, 100)))) {
        delete item;
        return nullptr;
    }
    item->SetTextSize(40);
    const char* title = nullptr;
    switch (RoleOf(groupIndex)) {
    case ROLE_RENTAL: title = "IDS_DELMA_BODY_RENTAL_PERIOD"; break;
    case ROLE_PAYMENT: title = "IDS_DELMA_BODY_SELECT_PAYMENT_METHOD"; break;
    case ROLE_VOUCHER: title = "IDS_DELMA_HEADER_SELECT_VOUCHER"; break;
    case ROLE_INFO:
        // Uses the same limit of two characters as CreateItem, so a header without a row below it
        // has no title.
        if (InformationText().GetLength() >= 2) title = "IDS_DELMA_BODY_INFORMATION";
        break;
    default: MIREL_LOG("[MirelView]unexpected index - groupIndex:%d, groupName:%ls", groupIndex, L""); break;
    }
    item->SetElement(title ? MirelViewUtil::LocalizedString(title) : String());
    return item;
}

// Null tells the list that there is no row. Items returned here come back to DeleteItem, which
// frees them.
ListItemBase* MirelIntegratedBillingForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    switch (RoleOf(groupIndex)) {
    case ROLE_RENTAL: return CreateRentalTermPrice(itemIndex, itemWidth);
    case ROLE_PAYMENT: {
        ListItemBase* item = CreatePaymentMethod(itemIndex, itemWidth);
        return item;
    }
    case ROLE_VOUCHER: return CreateVoucher(itemIndex, itemWidth);
    case ROLE_INFO: {
        if (InformationText().GetLength() < 2) return nullptr;
        ListItemBase* item = CreateInformation(itemIndex, itemWidth);
        // From here on UpdateInformation refreshes the row, and GetGroupCount keeps the index up
        // to date.
        infoGroup_ = groupIndex;
        MIREL_LOG("[MirelView]after information created");
        return item;
    }
    default: return nullptr;
    }
}

bool MirelIntegratedBillingForm::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

bool MirelIntegratedBillingForm::DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

// In each pair of paymentRows_, `first` is the string id of the label and `second` the payment
// method. The method also serves as the element id in the row.
ListItemBase* MirelIntegratedBillingForm::CreatePaymentMethod(int itemIndex, int itemWidth)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(paymentRows_.size())) return nullptr;
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_MARK);
    if (!IsFailed(r))
        r = item->AddElement(Rectangle(10, 20, itemWidth - 20, 60), paymentRows_[itemIndex].second,
                             MirelViewUtil::LocalizedString(paymentRows_[itemIndex].first), false);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

ListItemBase* MirelIntegratedBillingForm::CreateRentalTermPrice(int itemIndex, int itemWidth)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(rentalRows_.size())) {
        MIREL_LOG("[MirelView]RentalPeriod is invalid");
        return nullptr;
    }
    // The row number and the term index can differ; the texts and prices belong to the term.
    // rentalTerm_ holds the row, and SelectedTerm does the same translation.
    const int term = rentalRows_[itemIndex];
    MIString text;
    if (IsFailed(MirelPurchasePricing::TermText(pricing_.terms[term], pricing_.RowPriceEntry(term), currency_, text)))
        return nullptr;
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_MARK);
    if (!IsFailed(r)) r = item->AddElement(Rectangle(10, 20, itemWidth - 20, 60), 4068 + itemIndex, text, false);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

// Checks neither the kept list nor the row, so callers must do it first, as CreateVoucher does.
// The element itself is a voucher, because SetVoucher put only such indexes into voucherRows_.
MIString MirelIntegratedBillingForm::VoucherNameOfRow(int row, MIString& endDate, MIString& badge, int& badgeId) const
{
    CMirelRespXmlCouponList* vouchers = Vouchers();
    auto* element = dynamic_cast<const CMirelRespXmlCouponElement*>(vouchers->GetList()->GetAt(voucherRows_[row]));
    MirelVoucherValues values = MirelPurchasePricing::VoucherOf(*element);
    if (values.IsRate()) {
        badgeId = MirelPurchasePricing::RateBadge(values.rate, badge);
    } else {
        // An amount is shown in the voucher's own currency unit, not in currency_, the currency of
        // the product.
        badge = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(element->GetCurrencyUnit(),
                                                                             element->GetDiscountPrice());
        badgeId = 13016;
    }
    endDate = MIString("~ ");
    endDate.Append(MirelViewUtil::FormattedDateStringFromDateStringInResponse(element->GetAvailablePeriodEndDate()));
    return element->GetCouponName();
}

ListItemBase* MirelIntegratedBillingForm::CreateVoucher(int itemIndex, int itemWidth)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    if (Vouchers() == nullptr || repository == nullptr || itemIndex < 0 ||
        itemIndex >= static_cast<int>(voucherRows_.size())) {
        MIREL_VIEW_NULL();
        return nullptr;
    }
    MIString endDate, badge;
    int badgeId = 0;
    MIString name = VoucherNameOfRow(itemIndex, endDate, badge, badgeId);
    Bitmap* bitmap = repository->BitmapById(badgeId);
    // Without its badge picture the voucher gets no row. This is tested before the item is
    // created, so nothing has to be freed.
    if (bitmap == nullptr) {
        MIREL_VIEW_NULL();
        return nullptr;
    }
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_MARK);
    // A voucher that cannot be chosen yet shows its amount greyed on the row
    // itself: on the badge the greyed amount could not be read.
    const bool enabled = list_ == nullptr || voucherGroup_ == -1 || list_->IsItemEnabled(voucherGroup_, itemIndex);
    // While BuildScreen is still adding the list, list_ is null and rows count as enabled.
    // UpdateVoucher corrects them afterwards and has changed rows drawn again.
    if (!IsFailed(r) && enabled) r = item->AddElement(Rectangle(12, 24, 124, 52), 4071, *bitmap);
    // The text lies 6 pixels inside the badge on each side: 112 by 40 at (18, 30) within 124 by 52
    // at (12, 24).
    if (!IsFailed(r))
        r = item->AddElement(Rectangle(18, 30, 112, 40), 4072, badge, 20, Color::COLOR_WHITE, Color::COLOR_WHITE,
                             Color::COLOR_WHITE, false);
    if (!IsFailed(r)) r = item->AddElement(Rectangle(148, 3, 232, 42), 4073, name, false);
    if (!IsFailed(r)) r = item->AddElement(Rectangle(148, 45, 232, 34), 4074, endDate, false);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

ListItemBase* MirelIntegratedBillingForm::CreateInformation(int, int itemWidth)
{
    const MIString text = InformationText();
    int height = 0;
    // Width and text size must match those of the element below, or the text would not fit the
    // measured height. The row adds 30 pixels, 15 above and 15 below: a text 120 high gets a row
    // of 150.
    if (IsFailed(MirelViewUtil::GetTextHeight(itemWidth - 16, 40, text, height))) return nullptr;
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, height + 30), Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (!IsFailed(r))
        r = item->AddElement(Rectangle(8, 15, itemWidth - 16, height), 4075, text, 40, Color::COLOR_WHITE,
                             Color::COLOR_WHITE, Color::COLOR_WHITE, false);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

// ---- row states ----

MIResult MirelIntegratedBillingForm::UpdatePaymentMethod(int itemIndex)
{
    // Clears the chosen method whichever row is passed, and before any early return. Calling this
    // after storing a new choice would lose it.
    selectedMethod_ = -1;
    selectedPaymentRow_ = -1;
    if (!pricing_.rental || list_ == nullptr) return E_SUCCESS;
    MIREL_VIEW_TRY(list_->SetItemChecked(paymentGroup_, itemIndex, false));
    // Without a term there is no price to pay, so the methods stay disabled. With one, a method is
    // enabled only if it is available for that term.
    if (rentalTerm_ == -1) return list_->SetItemEnabled(paymentGroup_, itemIndex, false);
    return list_->SetItemEnabled(paymentGroup_, itemIndex,
                                 pricing_.MethodAvailable(paymentRows_[itemIndex].second, SelectedTerm()));
}

// Clears the chosen voucher and decides whether this row can be chosen. It reads the payment
// choice, so that has to be settled first.
MIResult MirelIntegratedBillingForm::UpdateVoucher(int itemIndex)
{
    selectedVoucher_ = -1;
    if (voucherGroup_ == -1 || list_ == nullptr) return E_SUCCESS;
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_TRY(list_->SetItemChecked(voucherGroup_, itemIndex, false));
    MirelVoucherValues voucher = VoucherOfRow(itemIndex);
    bool enabled = false;
    if (pricing_.rental && rentalTerm_ == -1) {
        enabled = false;
    } else if (selectedPaymentRow_ == -1) {
        // With no method chosen only a voucher that covers everything can be used, since nothing
        // is left to pay.
        enabled = voucher.rate == 1.0;
    } else {
        double applied = 0.0;
        // A rest above zero but below the configured minimum cannot be paid, so with a minimum of
        // 0.50 a rest of 0.30 disables the voucher. A rest of 0.60 is accepted for card payment
        // only; the other methods need the rest to be zero or less.
        MIREL_VIEW_TRY(GetCouponAppliedPrice(itemIndex, applied));
        if (voucher.rate == 1.0)
            enabled = true;
        else if (applied > 0.0 && applied < config->GetMinPrice())
            enabled = false;
        else if (selectedMethod_ == MIREL_PAY_CARD)
            enabled = true;
        else
            enabled = applied <= 0.0;
    }
    // An unchanged row is not drawn again. A changed one gets its new state before the refresh,
    // because CreateVoucher asks the list for that state when it decides on the badge.
    if (list_->IsItemEnabled(voucherGroup_, itemIndex) == enabled) return E_SUCCESS;
    MIREL_VIEW_TRY(list_->SetItemEnabled(voucherGroup_, itemIndex, enabled));
    // The row is drawn again with or without its badge.
    return list_->RefreshList(voucherGroup_, itemIndex, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
}

// ---- selection ----

void MirelIntegratedBillingForm::OnGroupedListViewItemStateChanged(GroupedListView& list, int groupIndex,
                                                                  int itemIndex, int, Qel::Ui::Controls::ListItemStatus)
{
    // Keeps one choice per group by unchecking the other rows. A failure returns before any
    // selection member changes.
    for (int i = 0; i < list.GetItemCountAt(groupIndex); ++i) {
        if (i == itemIndex || !list.IsItemChecked(groupIndex, i)) continue;
        result r = list.SetItemChecked(groupIndex, i, false);
        if (IsFailed(r)) {
            MIREL_LOG("[MirelView][r]Failed to SetItemChecked. GroupIndex:%d, ItemIndex:%d", groupIndex, i);
            return;
        }
    }
    // Payment rows go first, because UpdatePaymentMethod clears selectedPaymentRow_, which
    // UpdateVoucher reads. MIREL_VIEW_TRY leaves only the lambda, so the handler still sees the
    // failure in r.
    auto updateAll = [&](bool payments) {
        if (payments)
            for (int i = 0; i < static_cast<int>(paymentRows_.size()); ++i) MIREL_VIEW_TRY(UpdatePaymentMethod(i));
        for (int i = 0; i < static_cast<int>(voucherRows_.size()); ++i) MIREL_VIEW_TRY(UpdateVoucher(i));
        return E_SUCCESS;
    };
    result r = E_SUCCESS;
    switch (RoleOf(groupIndex)) {
    case ROLE_RENTAL:
        // Tapping the chosen row again takes the choice back: with row 1 chosen, another tap gives
        // -1. A change of term also clears method and voucher, whose availability depends on it.
        rentalTerm_ = rentalTerm_ == itemIndex ? -1 : itemIndex;
        r = updateAll(true);
        break;
    case ROLE_PAYMENT: {
        // Has to be worked out before selectedPaymentRow_ is overwritten, as the method below
        // depends on it too.
        bool again = selectedPaymentRow_ == itemIndex;
        selectedPaymentRow_ = again ? -1 : itemIndex;
        selectedMethod_ = again ? -1 : paymentRows_[itemIndex].second;
        // Only the vouchers are updated; passing true would clear the method just stored.
        r = updateAll(false);
        break;
    }
    case ROLE_VOUCHER: selectedVoucher_ = selectedVoucher_ == itemIndex ? -1 : itemIndex; break;
    case ROLE_INFO: return;
    default: MIREL_LOG("[MirelView]unexpected index - groupIndex:%d, itemIndex:%d", groupIndex, itemIndex); return;
    }
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return;
    }
    // The three updates are independent: a failure is reported and the next one still runs. On a
    // screen without a price label the footer therefore still follows the selection.
    if (IsFailed(r = UpdatePriceLabel())) MIREL_VIEW_FAILED(r);
    if (IsFailed(r = UpdateFooter())) MIREL_VIEW_FAILED(r);
    if (IsFailed(r = UpdateInformation())) MIREL_VIEW_FAILED(r);
}

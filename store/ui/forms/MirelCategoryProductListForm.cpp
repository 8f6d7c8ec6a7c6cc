#include "forms/MirelCategoryProductListForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int POPUP_SORT_BY = 2016;
constexpr int BAR_HEIGHT = 72;
constexpr int FLEXIBLE_BAR_HEIGHT = 80;
// Per bar position: x, width, normal, pressed and focused bitmaps.
struct Slot {
    int x, width, normal, pressed, focused;
};
constexpr Slot SLOTS[3] = {{10, 153, 13029, 13079, 13030}, {163, 154, 13033, 13081, 13034}, {317, 153, 13031, 13080, 13032}};

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

Bitmap* BitmapOf(int id)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    return repository ? repository->BitmapById(id) : nullptr;
}

}  // namespace

MirelCategoryProductListForm::MirelCategoryProductListForm() : MirelCategoryProductListForm(false) {}

MirelCategoryProductListForm::MirelCategoryProductListForm(bool flexible) : flexible_(flexible)
{
    SetName(MIString(flexible ? "MirelFlexibleCategoryProductListForm" : "MirelCategoryProductListForm"));
    SetViewTitle(flexible ? String() : MirelViewUtil::LocalizedString("IDS_DELMA_TAB_CATEGORY"));
}

MirelFlexibleCategoryProductListForm::MirelFlexibleCategoryProductListForm() : MirelCategoryProductListForm(true) {}

MIResult MirelCategoryProductListForm::Load()
{
    MIString name;
    MIREL_VIEW_TRY(ViewParam().GetParam(100002, name));
    MIREL_VIEW_TRY(SetHeaderTitle(name.IsEmpty() && !flexible_ ? MirelViewUtil::LocalizedString("IDS_DELMA_TAB_CATEGORY")
                                                                : name));
    return MirelProductListFormBase::Load();
}

MIResult MirelCategoryProductListForm::Clean()
{
    MirelProductListFormBase::Clean();
    sortOrder_ = EMirelXmlAlign_bestselling;
    if (!flexible_) sortIndex_ = 0;
    return E_SUCCESS;
}

MIResult MirelCategoryProductListForm::CreateHeaderItem()
{
    Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    Bitmap* icon = BitmapOf(13054);
    MIREL_VIEW_REQUIRE(icon);
    ButtonItem item;
    MIREL_VIEW_TRY(item.Construct(BUTTON_ITEM_STYLE_ICON, ACTION_SORT_BY));
    MIREL_VIEW_TRY(item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon));
    return header->SetButton(BUTTON_POSITION_LEFT, item);
}

MIResult MirelCategoryProductListForm::CreateCustomBar()
{
    const int barHeight = flexible_ ? FLEXIBLE_BAR_HEIGHT : BAR_HEIGHT;
    auto* bar = new Label();
    result r = bar->Construct(Rectangle(0, 0, 480, barHeight), String());
    if (!IsFailed(r)) {
        if (Bitmap* back = BitmapOf(13035)) bar->SetBackgroundBitmap(*back);
        r = AddControl(*bar);
    }
    if (IsFailed(r)) {
        delete bar;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    CMirelConfiguration* config = Config();
    const bool freeFirst = config != nullptr && config->GetFreeTabPreceding();
    // Page 1 All on the left; Free and Paid in the store's order.
    positions_[0] = 0;
    positions_[1] = freeFirst ? 1 : 2;
    positions_[2] = freeFirst ? 2 : 1;
    const char* texts[3] = {"IDS_DELMA_OPT2_ALL", "IDS_DELMA_BUTTON_FREE_M_NO_PAY", "IDS_DELMA_BUTTON_PAID"};
    for (int page = 1; page <= 3; ++page) {
        const Slot& slot = SLOTS[positions_[page - 1]];
        auto* button = new Button();
        const Rectangle bounds = flexible_ ? Rectangle(slot.x == 317 ? 316 : slot.x, 10, 153, 60)
                                           : Rectangle(slot.x, 7, slot.width, 56);
        r = button->Construct(bounds, MirelViewUtil::LocalizedString(texts[page - 1]));
        if (!IsFailed(r)) {
            // Dark text: the tab pictures are light, the focused one too.
            button->SetTextColor(Qel::Graphics::Color::COLOR_BLACK);
            if (Bitmap* normal = BitmapOf(slot.normal)) button->SetNormalBackgroundBitmap(*normal);
            if (Bitmap* pressed = BitmapOf(slot.pressed)) button->SetPressedBackgroundBitmap(*pressed);
            button->SetActionId(ACTION_ALL + page - 1);
            button->AddActionEventListener(*this);
            r = AddControl(*button);
        }
        if (IsFailed(r)) {
            delete button;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        buttons_[page - 1] = button;
    }
    pageIndex_ = 1;
    if (!IsFailed(SetPageButtonFocus(1))) topOffset_ += barHeight;
    return E_SUCCESS;
}

MIResult MirelCategoryProductListForm::SetPageButtonFocus(int page)
{
    if (page < 1 || page > 3) return E_SUCCESS;
    for (int p = 1; p <= 3; ++p) {
        const Slot& slot = SLOTS[positions_[p - 1]];
        Bitmap* bitmap = BitmapOf(p == page ? slot.focused : slot.normal);
        MIREL_VIEW_REQUIRE(bitmap);
        MIREL_VIEW_REQUIRE(buttons_[p - 1]);
        buttons_[p - 1]->SetNormalBackgroundBitmap(*bitmap);
        buttons_[p - 1]->RequestRedraw();
    }
    return E_SUCCESS;
}

MIResult MirelCategoryProductListForm::SendCategoryProductListRequest()
{
    String id, name;
    if (flexible_) {
        // Each key is sent only when present.
        ViewParam().GetParam(100000, id);
        ViewParam().GetParam(100002, name);
    } else {
        MIREL_VIEW_TRY(ViewParam().GetParam(100000, id));
        MIREL_VIEW_TRY(ViewParam().GetParam(100002, name));
    }
    CMirelReqXmlCategoryProductList request;
    request.SetFunctionId(flexible_ ? EMirelXmlFunction_flexibleCategoryProductList
                                    : EMirelXmlFunction_categoryProductList);
    request.SetCategoryID(id);
    request.SetCategoryName(name);
    request.SetAlignType(sortOrder_);
    request.SetListType(static_cast<CMirelReqXmlCategoryProductList::EMirelXmlCategoryProductListType>(statusFilter_));
    request.SetContentType(contentTypeFilter_);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCategoryProductListForm::SendSorted(EMirelXmlAlignTypeAttr order, int index)
{
    Clean();
    sortOrder_ = order;
    sortIndex_ = index;
    result r = SetShowRetrieving(true);
    if (IsFailed(r) && !flexible_) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    return SendInitialRequest();
}

void MirelCategoryProductListForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (actionId == ACTION_SORT_BY) {
        if (manager == nullptr) return;
        MirelViewParam params;
        params.AddParam(100097, sortIndex_);
        if (pageIndex_ == 2 && !flexible_) params.AddParam(100104, true);
        if (IsFailed(manager->OpenPopup(POPUP_SORT_BY, &params)))
            MIREL_LOG("[MirelView] [%s] Failed to open to Sortby popup!!", __func__);
        return;
    }
    if (actionId < ACTION_ALL || actionId > ACTION_PAID) {
        MirelProductListFormBase::HandleButtonAction(actionId);
        return;
    }
    if (listView_ == nullptr) {
        MIREL_LOG("[MirelView] __pListView is null!!");
        return;
    }
    const int page = actionId - ACTION_ALL + 1;
    if (page == pageIndex_) return;
    pageIndex_ = page;
    if (IsFailed(SetPageButtonFocus(page))) {
        MIREL_LOG("[MirelView] Failed to SetPageButtonFocus");
        return;
    }
    CancelAllExpectedTransactions();
    Clean();
    if (IsFailed(listView_->UpdateList())) {
        MIREL_LOG("[MirelView] Failed to __pListView->UpdateList");
        return;
    }
    CMirelConfiguration* config = Config();
    if (actionId == ACTION_PAID && config != nullptr && config->GetFreeStore()) {
        SetShowRetrieving(false);
        if (flexible_) SetShowNoData(true);
        else SetShowNodata(true);
        if (manager == nullptr) {
            MIREL_LOG("[MirelView] pViewManager is null!!");
            return;
        }
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SERVICE_WILL_BE_AVAILABLE_SOON"));
        manager->OpenPopup(MIREL_POPUP_ERROR, &params);
        return;
    }
    SetShowRetrieving(true);
    statusFilter_ = page - 1;
    if (IsFailed(SendInitialRequest())) MIREL_LOG("[MirelView] Failed to SendCategoryProductListRequest()");
}

void MirelCategoryProductListForm::OnPopupClosed(int popupId, int value)
{
    if (popupId != POPUP_SORT_BY) {
        MirelProductListFormBase::OnPopupClosed(popupId, value);
        return;
    }
    switch (value) {
    case 7051: SendBestSellingRequest(); break;
    case 7052: SendLowPriceRequest(); break;
    case 7053: SendRecentRequest(); break;
    case 7054: SendHighratingRequest(); break;
    default: break;
    }
}

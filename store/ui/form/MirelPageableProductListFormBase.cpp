#include "form/MirelPageableProductListFormBase.h"

#include <memory>

#include "protocol/CMirelReqXmlProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"

#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int BITMAP_PAGE_PANEL = 13035;
constexpr int BITMAP_SORT_BY = 13054;

// A text button of the header bar at `position`.
MIResult SetHeaderButton(Header* header, ButtonPosition position, int actionId, const String& text)
{
    MIREL_VIEW_REQUIRE(header);
    ButtonItem item;
    MIREL_VIEW_TRY(item.Construct(BUTTON_ITEM_STYLE_TEXT, actionId));
    item.SetText(text);
    MIREL_VIEW_TRY(header->SetButton(position, item));
    return E_SUCCESS;
}

MIResult AddHeaderItem(Header* header, int actionId, const String& text)
{
    MIREL_VIEW_REQUIRE(header);
    HeaderItem item;
    MIREL_VIEW_TRY(item.Construct(actionId));
    item.SetText(text);
    MIREL_VIEW_TRY(header->AddItem(item));
    return E_SUCCESS;
}

}  // namespace

// ---- pageable ----

MirelPageableProductListFormBase::MirelPageableProductListFormBase()
    : centerText1_("Button1"), centerText2_("Button2"), leftText_("L"), rightText_("R")
{
}

MIResult MirelPageableProductListFormBase::SendProductListRequest()
{
    CMirelReqXmlProductList request;
    request.SetFunctionId(static_cast<EMirelXmlFunctionId>(currentFunctionId_));
    request.SetContentType(contentTypeFilter_);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum() - firstProductRow_);
    request.SetEndNum(ProductListRequestEndNum() - firstProductRow_);
    return SendRequest(EMirelInterface_Xml, &request);
}

void MirelPageableProductListFormBase::HandleButtonAction(int actionId)
{
    if (actionId < ACTION_FIRST_PAGE || actionId > ACTION_FIRST_PAGE + MAX_PAGES - 1) {
        MirelListFormBase::HandleButtonAction(actionId);
        return;
    }
    int page = actionId - ACTION_FIRST_PAGE;
    currentPage_ = page;
    signed char function = pageFunctionIds_[page];
    if (function < 0 || function == currentFunctionId_) return;
    // Answers for the old page are dropped.
    CancelAllExpectedTransactions();
    currentFunctionId_ = function;
    Clean();
    SetShowRetrieving(true);
    if (IsFailed(SendInitialRequest())) SetShowRetrieving(false);
}

MIResult MirelPageableProductListFormBase::CreateHeaderItem()
{
    Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    if (headerWanted_[0]) MIREL_VIEW_TRY(MakeHeaderRightButton());
    if (headerWanted_[1]) MIREL_VIEW_TRY(MakeHeaderLeftButton());
    if (headerWanted_[2] && headerStyle_ == 2) MIREL_VIEW_TRY(MakeHeaderCenterButton_1());
    if (headerWanted_[3] && headerStyle_ == 2) MIREL_VIEW_TRY(MakeHeaderCenterButton_2());
    return E_SUCCESS;
}

MIResult MirelPageableProductListFormBase::MakeHeaderRightButton()
{
    return SetHeaderButton(GetHeader(), BUTTON_POSITION_RIGHT, 4008, rightText_);
}

MIResult MirelPageableProductListFormBase::MakeHeaderLeftButton()
{
    return SetHeaderButton(GetHeader(), BUTTON_POSITION_LEFT, 4007, leftText_);
}

MIResult MirelPageableProductListFormBase::MakeHeaderCenterButton_1()
{
    return AddHeaderItem(GetHeader(), 4007, centerText1_);
}

MIResult MirelPageableProductListFormBase::MakeHeaderCenterButton_2()
{
    return AddHeaderItem(GetHeader(), 4008, centerText2_);
}

MIResult MirelPageableProductListFormBase::CreatePageButtonPanel()
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Bitmap* back = repository ? repository->BitmapById(BITMAP_PAGE_PANEL) : nullptr;
    MIREL_VIEW_REQUIRE(back);
    Rectangle client = ClientRect();
    Rectangle bounds(client.x, client.y, client.width, 80);
    auto panel = std::make_unique<Panel>();
    MIREL_VIEW_TRY(panel->Construct(bounds));
    panel->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    auto label = std::make_unique<Label>();
    MIREL_VIEW_TRY(label->Construct(Rectangle(0, 0, bounds.width, bounds.height), String()));
    label->SetBackgroundBitmap(*back);
    MIREL_VIEW_TRY(panel->AddControl(*label));
    label.release();
    MIREL_VIEW_TRY(AddControl(*panel));
    pagePanel_ = panel.release();
    return E_SUCCESS;
}

MIResult MirelPageableProductListFormBase::CreatePageButtons()
{
    MIREL_VIEW_REQUIRE(pagePanel_);
    int width = (ClientRect().width - 20) / pageCount_;
    for (int i = 0; i < pageCount_ && i < MAX_PAGES; ++i) {
        auto button = std::make_unique<Button>();
        button->SetName(MIString("IDC_PAGE_") + Qel::Base::Integer::ToString(i + 1));
        MIREL_VIEW_TRY(button->Construct(Rectangle(width * i + 10, 10, width, 64), pageTexts_[i]));
        MIREL_VIEW_TRY(BuildPageButton(button.get(), ACTION_FIRST_PAGE + i));
        button->SetEnabled(i != currentPage_);
        MIREL_VIEW_TRY(pagePanel_->AddControl(*button));
        pageButtons_[i] = button.release();
    }
    return E_SUCCESS;
}

MIResult MirelPageableProductListFormBase::BuildPageButton(Button* button, int actionId)
{
    MIREL_VIEW_REQUIRE(button);
    int normalId = 13033, disabledId = 13034;
    if (actionId == ACTION_FIRST_PAGE) {
        normalId = 13029;
        disabledId = 13030;
    } else if (actionId == ACTION_FIRST_PAGE - 1 + pageCount_) {
        normalId = 13031;
        disabledId = 13032;
    }
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    int width = (ClientRect().width - 20) / pageCount_;
    Bitmap* normal = nullptr;
    Bitmap* disabled = nullptr;
    MIREL_VIEW_TRY(MirelViewUtil::GetButtonBitmapFromTemplateN(width, 64, repository->BitmapById(normalId), &normal));
    std::unique_ptr<Bitmap> normalOwned(normal);
    MIREL_VIEW_TRY(MirelViewUtil::GetButtonBitmapFromTemplateN(width, 64, repository->BitmapById(disabledId), &disabled));
    std::unique_ptr<Bitmap> disabledOwned(disabled);
    button->SetNormalBackgroundBitmap(*normal);
    button->SetPressedBackgroundBitmap(*normal);
    button->SetDisabledBackgroundBitmap(*disabled);
    button->SetDisabledTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    button->AddActionEventListener(*this);
    button->SetActionId(actionId);
    return E_SUCCESS;
}

MIResult MirelPageableProductListFormBase::Redraw()
{
    if (pagePanel_ != nullptr) pagePanel_->RequestRedraw(true);
    return MirelListFormBase::Redraw();
}

// ---- sortable ----

MIResult MirelSortableProductListFormBase::MakeHeaderLeftButton()
{
    Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Bitmap* icon = repository ? repository->BitmapById(BITMAP_SORT_BY) : nullptr;
    MIREL_VIEW_REQUIRE(icon);
    ButtonItem item;
    MIREL_VIEW_TRY(item.Construct(BUTTON_ITEM_STYLE_ICON, ACTION_SORT_BY));
    MIREL_VIEW_TRY(item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon));
    MIREL_VIEW_TRY(header->SetButton(BUTTON_POSITION_LEFT, item));
    return E_SUCCESS;
}

bool MirelSortableProductListFormBase::SortChoiceOf(int returnValue, int& index, EMirelXmlAlignTypeAttr& order)
{
    static const EMirelXmlAlignTypeAttr ORDERS[] = {EMirelXmlAlign_bestselling, EMirelXmlAlign_lowPrice,
                                                    EMirelXmlAlign_recent, EMirelXmlAlign_highRating};
    if (returnValue < 7051 || returnValue > 7054) return false;
    index = returnValue - 7051;
    order = ORDERS[index];
    return true;
}

MIResult MirelSortableProductListFormBase::Clean()
{
    // A cleaned list starts again from the most recent products; the deriving
    // form sets the order chosen in the sort popup after its own Clean.
    MirelProductListFormBase::Clean();
    sortOrder_ = EMirelXmlAlign_recent;
    return E_SUCCESS;
}

#include "form/MirelListFormBase.h"

#include <memory>

#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Indicator, header and footer: the frame of nearly every store screen.
constexpr unsigned long STORE_FORM_STYLE = 0x3002;
constexpr int BITMAP_SEARCH_BAR = 13050;
constexpr int BITMAP_NO_DATA = 13074;
constexpr int ELEMENT_TEXT = 10001;

// A label that the form owns once added; deleted when it cannot be added.
// Light text: the lists stand on the forms' black background.
MIResult AddLabel(Qel::Ui::Container& parent, const Rectangle& bounds, const String& text, Label** added)
{
    auto* label = new Label();
    result r = label->Construct(bounds, text);
    label->SetTextColor(Color(255, 255, 255, 255));
    if (!IsFailed(r)) r = parent.AddControl(*label);
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    *added = label;
    return E_SUCCESS;
}

}  // namespace

const char* const MirelListFormBase::SEARCH_LABEL_NAME = "SEARCH_LABEL_NAME";

MirelListFormBase::MirelListFormBase() { formStyle_ = STORE_FORM_STYLE; }

MirelListFormBase::~MirelListFormBase()
{
    delete rowFormat_;
    rowFormat_ = nullptr;
    rowKeys_.clear();
}

MIResult MirelListFormBase::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    Rectangle client = ClientRect();
    Label* label = nullptr;
    if (!IsFailed(AddLabel(*this, Rectangle(client.x, client.height / 2 - 20, client.width, 40),
                           MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NO_DATA"), &label))) {
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        label->SetShowState(false);
        SetControlAlwaysOnTop(*label, true);
        noDataLabel_ = label;
    }
    MIREL_VIEW_TRY(CreateNoDataPanel());
    SetBackgroundColor(Color(0, 0, 0, 255));
    MIREL_VIEW_TRY(CreateSearchItem());
    MIREL_VIEW_TRY(CreateListView());
    MIREL_VIEW_TRY(CreateList());
    MIREL_VIEW_TRY(CreateListItemFormat(100));
    return E_SUCCESS;
}

MIResult MirelListFormBase::Load()
{
    if (noDataLabel_ != nullptr) noDataLabel_->SetShowState(false);
    return MirelFormBase::Load();
}

MIResult MirelListFormBase::Redraw()
{
    if (customList_ != nullptr) customList_->RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelListFormBase::Clean()
{
    MirelFormBase::Clean();
    moreRowShown_ = false;
    if (!rowKeys_.empty()) rowKeys_.clear();
    SetShowNoData(false);
    SetShowNodata(false);
    SetShowNodataPosition(false);
    return E_SUCCESS;
}

MIResult MirelListFormBase::CleanControls()
{
    if (customList_ != nullptr) customList_->RemoveAllItems();
    if (listView_ != nullptr) {
        listViewItemCount_ = 0;
        listView_->UpdateList();
    }
    return E_SUCCESS;
}

int MirelListFormBase::StartNum()
{
    if (customList_ == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    int count = customList_->GetItemCount();
    return moreRowShown_ ? count : count + 1;
}

int MirelListFormBase::EndNum() { return StartNum() + PAGE_SIZE - 1; }

int MirelListFormBase::ProductListRequestStartNum()
{
    if (listView_ == nullptr) return 1;
    int count = listView_->GetItemCount();
    return moreRowShown_ ? count : count + 1;
}

int MirelListFormBase::ProductListRequestEndNum() { return ProductListRequestStartNum() + PAGE_SIZE - 1; }

MIResult MirelListFormBase::SendMoreRequest()
{
    MIREL_VIEW_REQUIRE(customList_);
    RemoveMoreRetrievingButton();
    AddRetrievingButton();
    Redraw();
    return SendInitialRequest();
}

MIResult MirelListFormBase::AddEndRow(int height, const char* textId, bool enabled)
{
    MIREL_VIEW_REQUIRE(customList_);
    MIREL_VIEW_REQUIRE(rowFormat_);
    auto item = std::make_unique<MirelCustomListItem>();
    result r = item->Construct(height);
    if (!IsFailed(r)) r = item->SetItemFormat(*rowFormat_);
    if (!IsFailed(r))
        r = item->SetMirelEnrichedTextListElement(ELEMENT_TEXT, MirelViewUtil::LocalizedString(textId), 38,
                                                  Color(255, 255, 255, 255), Qel::Graphics::TEXT_ALIGNMENT_CENTER,
                                                  Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) r = customList_->AddItem(*item, -1);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    item.release();  // the list owns it now
    if (!enabled) customList_->SetItemEnabled(customList_->GetItemCount() - 1, false);
    moreRowShown_ = true;
    return Redraw();
}

MIResult MirelListFormBase::AddMoreButton(int height)
{
    if (moreRowShown_ || KeptResponse() == nullptr) return E_SUCCESS;
    return AddEndRow(height, "IDS_DELMA_BODY_GET_MORE", true);
}

MIResult MirelListFormBase::AddRetrievingButton() { return AddEndRow(100, "IDS_DELMA_BODY_LOADING_ING", false); }

MIResult MirelListFormBase::RemoveMoreRetrievingButton()
{
    if (!moreRowShown_ || customList_ == nullptr) return E_SUCCESS;
    MIREL_VIEW_TRY(customList_->RemoveItemAt(customList_->GetItemCount() - 1));
    moreRowShown_ = false;
    return Redraw();
}

MIResult MirelListFormBase::SetShowNoData(bool show)
{
    MIREL_VIEW_REQUIRE(customList_);
    MIREL_VIEW_REQUIRE(noDataLabel_);
    if (noDataLabel_->GetShowState() == show) return E_SUCCESS;
    customList_->SetShowState(!show);
    noDataLabel_->SetShowState(show);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelListFormBase::SetShowNodata(bool show)
{
    MIREL_VIEW_REQUIRE(listView_);
    listView_->SetShowState(!show);
    MIREL_VIEW_REQUIRE(noDataPanel_);
    noDataPanel_->SetShowState(show);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelListFormBase::SetShowNodataPosition(bool lowered)
{
    MIREL_VIEW_REQUIRE(noDataPanel_);
    noDataPanel_->SetPosition(80, lowered ? 262 : 162);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelListFormBase::CreateNoDataPanel()
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    const Qel::Graphics::Bitmap* picture = repository ? repository->BitmapById(BITMAP_NO_DATA) : nullptr;
    MIREL_VIEW_REQUIRE(picture);
    auto panel = std::make_unique<Panel>();
    MIREL_VIEW_TRY(panel->Construct(Rectangle(80, 162, 320, 280)));
    Label* image = nullptr;
    Label* text = nullptr;
    MIREL_VIEW_TRY(AddLabel(*panel, Rectangle(40, 0, 240, 240), String(), &image));
    image->SetBackgroundBitmap(*picture);
    MIREL_VIEW_TRY(AddLabel(*panel, Rectangle(0, 240, 320, 40), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NO_DATA"),
                            &text));
    text->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    text->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    MIREL_VIEW_TRY(AddControl(*panel));
    noDataPanel_ = panel.release();
    noDataPanel_->SetShowState(false);
    // Shown, it lies over the (empty) list and its rows above it.
    return SetControlAlwaysOnTop(*noDataPanel_, true);
}

MIResult MirelListFormBase::CreateSearchItem()
{
    Rectangle client = ClientRect();
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    const Qel::Graphics::Bitmap* bar = repository ? repository->BitmapById(BITMAP_SEARCH_BAR) : nullptr;
    MIREL_VIEW_REQUIRE(bar);
    Label* back = nullptr;
    MIREL_VIEW_TRY(AddLabel(*this, Rectangle(0, topOffset_, client.width, SEARCH_BAR_HEIGHT), String(), &back));
    back->SetBackgroundBitmap(*bar);
    back->AddTouchEventListener(*this);
    searchBar_ = back;
    Label* hint = nullptr;
    MIREL_VIEW_TRY(AddLabel(*this, Rectangle(45, topOffset_, client.width - 45, SEARCH_BAR_HEIGHT),
                            MirelViewUtil::LocalizedString("IDS_DELMA_SK_SEARCH"), &hint));
    hint->SetName(String(SEARCH_LABEL_NAME));
    hint->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    // A grey dark enough to read on the light bar.
    hint->SetTextColor(Color(96, 100, 110, 255));
    hint->AddTouchEventListener(*this);
    searchText_ = hint;
    topOffset_ += SEARCH_BAR_HEIGHT;
    return E_SUCCESS;
}

MIResult MirelListFormBase::CreateListView()
{
    Rectangle client = ClientRect();
    auto* list = new ListView();
    list->SetName(MIString("IDC_STORE_LIST"));
    result r = list->Construct(Rectangle(client.x, topOffset_, client.width, client.height - topOffset_), true, false);
    if (!IsFailed(r)) {
        list->SetItemProvider(*this);
        list->AddListViewItemEventListener(*this);
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    list->SetTextOfEmptyList(String());
    // The rows draw light text, as on the forms' dark background.
    list->SetBackgroundColor(GetBackgroundColor());
    list->SetShowState(false);
    listView_ = list;
    return E_SUCCESS;
}

MIResult MirelListFormBase::CreateList() { return CreateCustomList(CUSTOM_LIST_STYLE_NORMAL); }

MIResult MirelListFormBase::CreateCustomList(CustomListStyle style)
{
    Rectangle client = ClientRect();
    auto* list = new CustomList();
    list->SetName(MIString("IDC_STORE_CUSTOM_LIST"));
    result r = list->Construct(Rectangle(client.x, topOffset_, client.width, client.height - topOffset_), style, true);
    if (!IsFailed(r)) {
        list->AddCustomItemEventListener(*this);
        list->SetTextOfEmptyList(String());
        // Below its rows too the list shows the form's colour.
        list->SetBackgroundColor(GetBackgroundColor());
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    customList_ = list;
    return E_SUCCESS;
}

MIResult MirelListFormBase::CreateListItemFormat(int height)
{
    auto format = std::make_unique<CustomListItemFormat>();
    MIREL_VIEW_TRY(format->Construct());
    MIREL_VIEW_TRY(format->AddElement(ELEMENT_TEXT, Rectangle(12, 10, ClientRect().width - 24, height - 20)));
    delete rowFormat_;
    rowFormat_ = format.release();
    return E_SUCCESS;
}

MIResult MirelListFormBase::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    std::vector<int> indexes = ImageUrlIndexes(response->GetImgPath());
    if (indexes.empty()) return E_SUCCESS;
    MIREL_VIEW_TRY(MirelViewBase::FillImage(response));
    for (int index : indexes) {
        if (listView_ == nullptr) break;
        result r = listView_->RefreshList(RowOfImage(index), LIST_REFRESH_TYPE_ITEM_MODIFY);
        if (IsFailed(r)) {
            MIREL_LOG("[MirelView] [%s] Failed to draw image", __func__);
            return r;
        }
    }
    return E_SUCCESS;
}

MIResult MirelListFormBase::FillError(CMirelRespErrorBase* error)
{
    RemoveMoreRetrievingButton();
    AddMoreButton(100);
    if (listView_ != nullptr) SetShowNodata(listView_->GetItemCount() < 1);
    result r = MirelFormBase::FillError(error);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    // A change of this list that the store never confirmed: read what it
    // holds (not when the phone had no room for the answer: nor would it now).
    if (error != nullptr && (error->GetErrCode() == EMirelLocalError_OutcomeUnknown ||
                             error->GetErrCode() == EMirelLocalError_StoppedWaiting)) {
        Clean();
        Load();
    }
    return r;
}

void MirelListFormBase::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case 4110:
        if (IsFailed(SendBestSellingRequest())) MIREL_LOG("[MirelView] SendBestSellingRequest fail!!");
        break;
    case 4111:
        if (IsFailed(SendLowPriceRequest())) MIREL_LOG("[MirelView] SendLowPriceRequest fail!!");
        break;
    case 4112:
        if (IsFailed(SendRecentRequest())) MIREL_LOG("[MirelView] SendRecentRequest fail!!");
        break;
    case 4113:
        if (IsFailed(SendHighratingRequest())) MIREL_LOG("[MirelView] SendHighratingRequest fail!!");
        break;
    case 4079: break;
    default: MirelFormBase::HandleButtonAction(actionId); break;
    }
}

bool MirelListFormBase::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void MirelListFormBase::OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point&,
                                       const Qel::Ui::TouchEventInfo&)
{
    if (&source != searchBar_ && &source != searchText_) return;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null!!");
        return;
    }
    manager->StackForm(MIREL_FORM_SEARCH);
}

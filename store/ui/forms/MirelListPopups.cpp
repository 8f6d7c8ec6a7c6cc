#include "forms/MirelListPopups.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

struct SortOption {
    const char* textId;
    int elementId;
    int value;
};
constexpr SortOption kSortOptions[] = {
    {"IDS_DELMA_OPT2_BEST_SELLING", 6000, 7051},
    {"IDS_DELMA_OPT2_PRICE_C_LOW_TO_HIGH", 6001, 7052},
    {"IDS_DELMA_OPT2_MOST_RECENT", 6002, 7053},
    {"IDS_DELMA_OPT2_RATING_C_HIGH_TO_LOW", 6003, 7054},
};

struct Gender {
    const char* textId;
    int elementId;
    int value;
};
constexpr Gender kGenders[] = {{"IDS_DELMA_BODY_MALE", 7000, 7056}, {"IDS_DELMA_BODY_FEMALE", 7001, 7057}};

// One choice row: 440 x 100 with a radio mark and the text at `text`.
CustomItem* ChoiceRowN(const String& caption, int elementId, const Rectangle& text)
{
    auto* item = new CustomItem();
    if (IsFailed(item->Construct(Qel::Graphics::Dimension(440, 100), LIST_ANNEX_STYLE_RADIO))) {
        MIREL_LOG("[MirelView] Failed to pItem->Construct()");
        delete item;
        return nullptr;
    }
    if (IsFailed(item->AddElement(text, elementId, caption, 34, Color::COLOR_BLACK, Color::COLOR_BLACK,
                                  Color::COLOR_BLACK, true))) {
        MIREL_LOG("[MirelView] Failed to AddElement!!");
        delete item;
        return nullptr;
    }
    return item;
}

// A white list view with item dividers and no fast scroll on the popup's panel.
MIResult AddChoiceList(MirelPopupBase& popup, const Rectangle& bounds, IListViewItemProvider& provider,
                       IListViewItemEventListener& listener, ListView*& list)
{
    MIREL_VIEW_REQUIRE(popup.DetailPanel());
    auto* view = new ListView();
    view->SetName(MIString("IDC_POPUP_LIST"));
    result r = view->Construct(bounds, true, false);
    if (!IsFailed(r)) {
        view->SetBackgroundColor(Color::COLOR_WHITE);
        view->SetItemProvider(provider);
        view->AddListViewItemEventListener(listener);
        r = popup.DetailPanel()->AddControl(*view);
    }
    if (IsFailed(r)) {
        delete view;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    list = view;
    return E_SUCCESS;
}

}  // namespace

// ---- sort by ----

MirelSortbyPopup::MirelSortbyPopup() { SetReturnValue(-1); }

void MirelSortbyPopup::SetTitle() { popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_OPT2_SORT_BY"); }

MIResult MirelSortbyPopup::CreateDetail()
{
    content_ = Qel::Graphics::Dimension(0, 10);
    SetTitle();
    MIREL_VIEW_TRY(CreateSortbyListView());
    content_.height += WithoutPrice() ? 420 : 520;
    content_.width += 440;
    return E_SUCCESS;
}

MIResult MirelSortbyPopup::CreateSortbyListView()
{
    count_ = 0;
    for (const SortOption& option : kSortOptions) {
        if (WithoutPrice() && option.elementId == 6001) continue;
        texts_[count_] = MirelViewUtil::LocalizedString(option.textId);
        values_[count_] = option.value;
        elementIds_[count_] = option.elementId;
        ++count_;
    }
    return AddChoiceList(*this, Rectangle(0, 0, 440, count_ == 4 ? 400 : 300), *this, *this, list_);
}

MIResult MirelSortbyPopup::CreateButton()
{
    return AddButtonAt(Rectangle(60, count_ == 4 ? 430 : 330, 320, 60),
                       MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"), ACTION_CANCEL);
}

MIResult MirelSortbyPopup::Load()
{
    MIREL_VIEW_REQUIRE(list_);
    MIREL_VIEW_TRY(list_->UpdateList());
    MIREL_VIEW_TRY(ViewParam().GetParam(100097, current_));
    int row = current_;
    if (WithoutPrice() && current_ >= 1) row = current_ - 1;
    if (row >= 0 && row < count_) list_->SetItemChecked(row, true);
    return E_SUCCESS;
}

ListItemBase* MirelSortbyPopup::CreateItem(int index, int)
{
    if (index < 0 || index >= count_) return nullptr;
    return ChoiceRowN(texts_[index], elementIds_[index], Rectangle(30, 20, 280, 60));
}

bool MirelSortbyPopup::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void MirelSortbyPopup::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus)
{
    if (index < 0 || index >= count_) return;
    for (int i = 0; i < count_; ++i) list.SetItemChecked(i, false);
    if (IsFailed(list.SetItemChecked(index, true))) {
        MIREL_LOG("[MirelView] [%s] Failed to __pListView->SetItemChecked", __func__);
        return;
    }
    int value = values_[index];
    list_ = nullptr;
    RemoveAllControls();
    CloseWith(value);
}

void MirelSortbyPopup::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_CANCEL) return;
    list_ = nullptr;
    RemoveAllControls();
    CloseWith(-1);
}

// ---- gender ----

void MirelGenderSelectPopup::SetTitle()
{
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SELECT_GENDER");
}

MIResult MirelGenderSelectPopup::CreateDetail()
{
    content_.height = 10;
    SetTitle();
    MIREL_VIEW_TRY(CreateInformationLabel());
    return CreateSortbyListView();
}

MIResult MirelGenderSelectPopup::CreateInformationLabel()
{
    String text = MirelViewUtil::LocalizedString("IDS_DELMA_POP_GENDER_INFORMATION_REQUIRED_FOR_RELEVANT_RECOMMENDATIONS");
    int measure = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(content_.width - 20, 34, text, measure));
    MIREL_VIEW_TRY(AddLabelAt(Rectangle(10, content_.height, 368, measure + 34), text, 34));
    content_.height += measure + 34;
    return E_SUCCESS;
}

MIResult MirelGenderSelectPopup::CreateSortbyListView()
{
    MIREL_VIEW_TRY(AddChoiceList(*this, Rectangle(0, content_.height, 388, 200), *this, *this, list_));
    content_.height += 210;
    return E_SUCCESS;
}

MIResult MirelGenderSelectPopup::CreateButton()
{
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, 174, 60), MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"),
                               ACTION_OK, &ok_));
    ok_->SetEnabled(false);
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(204, content_.height, 174, 60),
                               MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"), ACTION_CANCEL, &cancel_));
    content_.height += 70;
    return E_SUCCESS;
}

MIResult MirelGenderSelectPopup::Load()
{
    MIREL_VIEW_REQUIRE(list_);
    MIREL_VIEW_TRY(list_->UpdateList());
    if (ViewParam().HasParam(100098) && !IsFailed(ViewParam().GetParam(100098, preselected_)) && preselected_ >= 0 &&
        preselected_ < 2)
        list_->SetItemChecked(preselected_, true);
    return E_SUCCESS;
}

ListItemBase* MirelGenderSelectPopup::CreateItem(int index, int)
{
    if (index < 0 || index >= 2) return nullptr;
    return ChoiceRowN(MirelViewUtil::LocalizedString(kGenders[index].textId), kGenders[index].elementId,
                      Rectangle(30, 20, 380, 60));
}

bool MirelGenderSelectPopup::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void MirelGenderSelectPopup::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus)
{
    if (list_ == nullptr || index < 0 || index >= 2) return;
    list.SetItemChecked(0, false);
    list.SetItemChecked(1, false);
    if (IsFailed(list.SetItemChecked(index, true))) {
        MIREL_LOG("[MirelView] [%s] Failed to SetItemChecked", __func__);
        return;
    }
    SetReturnValue(static_cast<MirelReturnValueId>(kGenders[index].value));
    chosen_ = true;
    if (ok_ != nullptr) {
        ok_->SetEnabled(true);
        ok_->RequestRedraw(true);
    }
}

void MirelGenderSelectPopup::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_OK && actionId != ACTION_CANCEL) return;
    int value = actionId == ACTION_OK && chosen_ ? ReturnValue() : -1;
    list_ = nullptr;
    ok_ = cancel_ = nullptr;
    RemoveAllControls();
    CloseWith(value);
}

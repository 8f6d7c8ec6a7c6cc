#include "LaunchSelectCountry.h"

#include "CountryGet.h"
#include "LaunchForms.h"
#include "LaunchNumberForms.h"
#include "LaunchRegistration.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SimpleItem.h"
#include "SingleTone.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

CountryGet* Table() { return SingleTone::GetInstance()->__pCountryGet; }

ListItemBase* Row(const CountryField& row, int width) {
    auto* item = new SimpleItem();
    item->Construct(Qel::Graphics::Dimension(width, 72), LIST_ANNEX_STYLE_NORMAL);
    item->SetElement(row.name + String("  +") + row.callingCode);
    return item;
}

}  // namespace

bool LaunchSelectCountry::Initialize() {
    if (ConstructWithBars("IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY", true) != E_SUCCESS) return false;
    SetOrientationType();
    AddFooterItem(ACTION_ENTER_CODE, "IDS_LAUNCH_COUNTRY_ENTER");
    Qel::Graphics::Dimension size = GetClientAreaBounds().GetSize();
    search_ = new EditField();
    search_->Construct(Qel::Graphics::Rectangle(0, 0, size.width, 80), EDIT_FIELD_STYLE_NORMAL_SMALL,
                       INPUT_STYLE_OVERLAY, false, 100);
    search_->SetName(String("IDC_SEARCH"));
    search_->SetGuideText(LaunchForms::Text("IDS_LAUNCH_COUNTRY_SEARCHGUIDETEXT"));
    search_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_SEARCH);
    search_->AddTextEventListener(*this);
    AddControl(*search_);
    Qel::Graphics::Rectangle below(0, 80, size.width, size.height - 80);
    groups_ = new GroupedListView();
    groups_->Construct(below, GROUPED_LIST_VIEW_STYLE_INDEXED, true, true);
    groups_->SetName(String("IDC_COUNTRYLIST"));
    groups_->SetItemProvider(*this);
    groups_->AddGroupedListViewItemEventListener(*this);
    groups_->SetFastScrollIndex(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), false);
    groups_->AddFastScrollListener(*this);
    AddControl(*groups_);
    resultList_ = new ListView();
    resultList_->Construct(below, true, false);
    resultList_->SetName(String("IDC_RESULTLIST"));
    resultList_->SetItemProvider(*this);
    resultList_->AddListViewItemEventListener(*this);
    resultList_->SetShowState(false);
    AddControl(*resultList_);
    return true;
}

void LaunchSelectCountry::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    const Qel::Graphics::Dimension size = GetClientAreaBounds().GetSize();
    if (search_) search_->SetBounds(Qel::Graphics::Rectangle(0, 0, size.width, 80));
    const Qel::Graphics::Rectangle below(0, 80, size.width, size.height - 80);
    if (groups_) groups_->SetBounds(below);
    if (resultList_) resultList_->SetBounds(below);
    Draw();
}

int LaunchSelectCountry::GetGroupCount() {
    CountryGet* table = Table();
    return table ? static_cast<int>(table->GroupLetters().size()) : 0;
}

int LaunchSelectCountry::GetItemCount(int groupIndex) {
    CountryGet* table = Table();
    if (table == nullptr) return 0;
    auto letter = table->GroupLetters().find(groupIndex);
    return letter == table->GroupLetters().end() ? 0 : table->LetterCounts().at(letter->second);
}

ListItemBase* LaunchSelectCountry::CreateItem(int groupIndex, int itemIndex, int itemWidth) {
    CountryGet* table = Table();
    int position = table ? table->Calculate(groupIndex, itemIndex) : -1;
    if (position < 0 || position >= static_cast<int>(table->DistinctRows().size())) return nullptr;
    return Row(*table->DistinctRows()[position], itemWidth);
}

GroupItem* LaunchSelectCountry::CreateGroupItem(int groupIndex, int itemWidth) {
    CountryGet* table = Table();
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 42));
    auto letter = table ? table->GroupLetters().find(groupIndex) : std::map<int, char>::const_iterator();
    if (table && letter != table->GroupLetters().end()) item->SetElement(String(std::string(1, letter->second).c_str()));
    return item;
}

bool LaunchSelectCountry::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool LaunchSelectCountry::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void LaunchSelectCountry::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int itemIndex, int,
                                                            ListItemStatus) {
    if (CountryGet* table = Table()) SelectedItemPop(table->Calculate(groupIndex, itemIndex));
}

void LaunchSelectCountry::OnFastScrollIndexSelected(Qel::Ui::Control&, String& index) {
    CountryGet* table = Table();
    if (table == nullptr || index.GetLength() == 0) return;
    for (const auto& [group, letter] : table->GroupLetters()) {
        if (index[0] == static_cast<mchar>(letter)) {
            groups_->ScrollToItem(group, 0);
            groups_->Draw();
            return;
        }
    }
    // A letter without countries leaves the list where it is.
}

ListItemBase* LaunchSelectCountry::CreateItem(int index, int itemWidth) {
    CountryGet* table = Table();
    if (table == nullptr || index < 0 || index >= static_cast<int>(results_.size())) return nullptr;
    return Row(*table->DistinctRows()[results_[index]], itemWidth);
}

bool LaunchSelectCountry::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void LaunchSelectCountry::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    if (index >= 0 && index < static_cast<int>(results_.size())) SelectedItemPop(results_[index]);
}

bool LaunchSelectCountry::SearchText(const String& text) {
    CountryGet* table = Table();
    results_ = table ? table->Search(text) : std::vector<int>();
    bool searching = text.GetLength() > 0;
    if (resultList_) {
        resultList_->SetShowState(searching);
        resultList_->UpdateList();
    }
    if (groups_) groups_->SetShowState(!searching);
    return searching && !results_.empty();
}

void LaunchSelectCountry::SelectedItemPop(int index) {
    CountryGet* table = Table();
    if (table == nullptr || index < 0 || index >= static_cast<int>(table->DistinctRows().size())) return;
    LaunchRegistration::pState = table->DistinctRows()[index]->name;
    LaunchRegistration::pNumber = table->DistinctRows()[index]->callingCode;
    Pop();
}

void LaunchSelectCountry::OnTextValueChanged(const Qel::Ui::Control&) {
    SearchText(search_->GetText());
    Draw();
}

void LaunchSelectCountry::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_ENTER_CODE) {
        PushForm(new LaunchWriteCountry());
        return;
    }
    BaseForm::OnActionPerformed(source, actionId);
}

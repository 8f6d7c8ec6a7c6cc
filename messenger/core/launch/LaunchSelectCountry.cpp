#include "LaunchSelectCountry.h"

#include "CountryGet.h"
#include "LaunchForms.h"
#include "LaunchNumberForms.h"
#include "LaunchRegistration.h"
#include "Qel/Ui/Controls/SimpleItem.h"
#include "SingleTone.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {
CountryGet* Table() { return SingleTone::GetInstance()->__pCountryGet; }
}  // namespace

bool LaunchSelectCountry::Initialize() {
    if (ConstructWithBars("IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY", true) != E_SUCCESS) return false;
    AddFooterItem(ACTION_ENTER_CODE, "IDS_LAUNCH_COUNTRY_ENTER");
    search_ = new EditField();
    search_->Construct(Qel::Graphics::Rectangle(0, 0, 480, 80), EDIT_FIELD_STYLE_NORMAL_SMALL, INPUT_STYLE_OVERLAY,
                       false, 100);
    search_->SetName(String("IDC_SEARCH"));
    search_->SetGuideText(LaunchForms::Text("IDS_LAUNCH_COUNTRY_SEARCHGUIDETEXT"));
    search_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_SEARCH);
    search_->AddTextEventListener(*this);
    AddControl(*search_);
    Qel::Graphics::Dimension size = GetClientAreaBounds().GetSize();
    list_ = new ListView();
    list_->Construct(Qel::Graphics::Rectangle(0, 80, size.width, size.height - 80), true, true);
    list_->SetName(String("IDC_COUNTRYLIST"));
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(*list_);
    SearchText(String());
    return true;
}

bool LaunchSelectCountry::SearchText(const String& text) {
    shown_.clear();
    CountryGet* table = Table();
    if (table) {
        if (text.GetLength() == 0) {
            for (size_t i = 0; i < table->DistinctRows().size(); ++i) shown_.push_back(static_cast<int>(i));
        } else {
            shown_ = table->Search(text);
        }
    }
    if (list_) list_->UpdateList();
    return text.GetLength() > 0 && !shown_.empty();
}

ListItemBase* LaunchSelectCountry::CreateItem(int index, int itemWidth) {
    CountryGet* table = Table();
    if (table == nullptr || index < 0 || index >= static_cast<int>(shown_.size())) return nullptr;
    const CountryField& row = *table->DistinctRows()[shown_[index]];
    auto* item = new SimpleItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 72), LIST_ANNEX_STYLE_NORMAL);
    item->SetElement(row.name + String("  +") + row.callingCode);
    return item;
}

void LaunchSelectCountry::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    if (index >= 0 && index < static_cast<int>(shown_.size())) SelectedItemPop(shown_[index]);
}

void LaunchSelectCountry::SelectedItemPop(int index) {
    CountryGet* table = Table();
    if (table == nullptr || index < 0 || index >= static_cast<int>(table->DistinctRows().size())) return;
    LaunchRegistration::pState = table->DistinctRows()[index]->name;
    LaunchRegistration::pNumber = table->DistinctRows()[index]->callingCode;
    Pop();
}

void LaunchSelectCountry::OnTextValueChanged(const Qel::Ui::Control&) { SearchText(search_->GetText()); }

void LaunchSelectCountry::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_ENTER_CODE) {
        PushForm(new LaunchWriteCountry());
        return;
    }
    BaseForm::OnActionPerformed(source, actionId);
}

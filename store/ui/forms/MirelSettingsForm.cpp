/*
 * Shows one picker and translates between its rows and the stored setting. The constructor fills
 * two parallel lists, one to display and one to store, and the row index links them:
 * CreateScrollPanelDetail turns the stored value into a row, Save turns the chosen row back into a
 * value. Footer presses reach HandleSoftkeyAction by way of HandleButtonAction.
 */
#include "forms/MirelSettingsForm.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

MirelSettingsForm::MirelSettingsForm()
{
    SetName(MIString("MirelSettingsForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_OPT2_SETTINGS"));
    texts_.Construct(10);
    values_.Construct(10);
    // Text and value of an option are added together, so an index means the same option in both
    // lists: 0 off, 1 wifi, 2 packet. A new option needs both of its entries in one row here.
    const char* const options[3][2] = {
        {"IDS_DELMA_SK3_OFF", "off"}, {"IDS_DELMA_BODY_WI_FI_ONLY", "wifi"}, {"IDS_DELMA_BUTTON_PACKET_DATA", "packet"}};
    for (const auto& option : options) {
        texts_.Add(MirelViewUtil::LocalizedString(option[0]));
        values_.Add(String(option[1]));
    }
}

MIResult MirelSettingsForm::CreateSoftkey()
{
    // The form's style has no soft keys; the footer offers both actions.
    return E_SUCCESS;
}

MIResult MirelSettingsForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    const std::pair<int, const char*> items[2] = {{ACTION_SAVE, "IDS_DELMA_SK_SAVE"},
                                                  {ACTION_CANCEL, "IDS_DELMA_SK_CANCEL"}};
    for (const auto& entry : items) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(entry.first));
        item.SetText(MirelViewUtil::LocalizedString(entry.second));
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    return E_SUCCESS;
}

MIResult MirelSettingsForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    String value;
    MIREL_VIEW_TRY(MirelViewUtil::GetUpdateNotificationValue(value));
    // A stored "wifi" gives 1. A value that matches no option leaves -1, so no row is preselected.
    int position = -1;
    for (int i = 0; i < values_.GetCount(); ++i) {
        String option;
        if (!IsFailed(values_.GetAt(i, option)) && option == value) position = i;
    }
    auto* picker = new MirelItemPicker();
    Qel::Graphics::Rectangle bounds(12, 12, ClientRect().width - 24, 30);
    result r = picker->Construct(bounds, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_UPDATE_NOTIFICATION"), String());
    if (!IsFailed(r)) {
        picker->SetItemList(&texts_);
        picker->SetSelectedItemIndex(position);
        r = scroll_->AddControl(*picker);
    }
    // Until the panel has taken the picker nobody else owns it, so a failed Construct or
    // AddControl has to delete it here. picker_ is set only on success, and Save relies on null
    // meaning that there is no picker.
    if (IsFailed(r)) {
        delete picker;
        picker_ = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    picker_ = picker;
    return CreateDummyTail();
}

void MirelSettingsForm::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_SAVE || actionId == ACTION_CANCEL) HandleSoftkeyAction(actionId);
    else MirelScrollableDetailFormBase::HandleButtonAction(actionId);
}

void MirelSettingsForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId == ACTION_SAVE) Save();
    else if (actionId == ACTION_CANCEL) manager->RemoveForm(false);
}

// Called only from HandleSoftkeyAction, which has already found the manager, so Existing() is not
// tested again here.
void MirelSettingsForm::Save()
{
    if (picker_ == nullptr) return;
    String value;
    // Nothing chosen, or a failed write (logged by the utility): the form stays.
    if (IsFailed(values_.GetAt(picker_->SelectedItemIndex(), value))) return;
    if (IsFailed(MirelViewUtil::SetUpdateNotificationValue(value))) return;
    MirelViewManager::Existing()->RemoveForm(false);
}

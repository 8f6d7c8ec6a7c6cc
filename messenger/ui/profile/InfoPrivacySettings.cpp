/*
 * Shows two settings rows whose values come from the shared InitConst state, and opens a choice
 * form when one is tapped. The form is both provider and listener of its list. Since values are
 * read while an item is being created, UpdateList is what brings a changed setting to the screen;
 * ReInitialize and a rotation both call it. It also listens to the task manager from
 * OnInitializing until it is destroyed.
 */
#include "InfoPrivacySettings.h"

#include "InitConst.h"
#include "ParloTaskManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "SettingSelectItemForm.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {
String Text(const String& key) { return QMRSystemUtil::GetStringTableStr(key); }
}  // namespace

InfoPrivacySettings::~InfoPrivacySettings() {
    SingleTone* app = SingleTone::GetInstance();
    // Unregisters only if the application still holds the same task manager. Otherwise the saved
    // pointer may refer to an object that is already gone, and calling it would be undefined.
    if (__pTaskManager && app && app->__pTaskManager == __pTaskManager) __pTaskManager->RemoveListener(this);
}

bool InfoPrivacySettings::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("PRIVACY"));
    SetOrientationType();
    return true;
}

result InfoPrivacySettings::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text(String("IDS_MYPAGE_PRIVACYSETTING")));
    SetFooterStyle(29, String(), String());
    __pPanel = new Panel();
    __pPanel->Construct(GetClientRect());
    AddControl(*__pPanel);
    __pList = new GroupedListView();
    __pList->Construct(GetClientRect(), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    __pList->SetName(String("IDC_PRIVACY_LIST"));
    // Provider and listener are set before UpdateList below, which needs the provider to build the
    // rows.
    __pList->SetItemProvider(*this);
    __pList->AddGroupedListViewItemEventListener(*this);
    __pPanel->AddControl(*__pList);
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    __pList->UpdateList();
    return E_SUCCESS;
}

void InfoPrivacySettings::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    // Rebuilds the rows so that a value changed in the choice form appears on return.
    if (__pList) __pList->UpdateList();
}

void InfoPrivacySettings::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // Remembered so that the choice form opened later can be given the current orientation.
    __nOrientation = status;
    if (__pPanel) __pPanel->SetBounds(GetClientRect());
    if (__pList) {
        __pList->SetBounds(GetClientRect());
        __pList->UpdateList();
    }
    Draw();
    Show();
}

GroupItem* InfoPrivacySettings::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, 0));
    return item;
}

bool InfoPrivacySettings::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

ListItemBase* InfoPrivacySettings::CreateItem(int, int index, int width) {
    // Only rows 0 and 1 exist, matching GetItemCount; another index gets no item.
    if (index < 0 || index > 1) return nullptr;
    // A deep orange that reads on the light rows.
    const Color orange(170, 85, 0);
    auto* item = new CustomItem();
    item->Construct(Dimension(width - 24, 72), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(12, 6, width - 24, 24), ELEMENT_TITLE,
                     Text(String(index == 0 ? "IDS_MYPAGE_SHOWPHONENUMBER" : "IDS_MYPAGE_SHOW_BIRTHDAY")), 24, orange,
                     orange, orange, true);
    item->AddElement(Rectangle(12, 24, width - 24, 48), ELEMENT_VALUE,
                     Text(index == 0 ? InitConst::SHOW_PHONENUMBER_TEXT : InitConst::MYBIRTHDAY_SETTING_TEXT), true);
    // Without an own birthday its row cannot be chosen. Doing this at creation means the state is
    // worked out again at each rebuild.
    if (index == 1 && __pList) __pList->SetItemEnabled(0, 1, InitConst::MYBIRTHDAY != String("0000-12-31"));
    return item;
}

bool InfoPrivacySettings::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void InfoPrivacySettings::OnGroupedListViewItemStateChanged(GroupedListView&, int, int index, int, ListItemStatus) {
    // The status is not looked at: a state change on either row opens its choice.
    if (index != 0 && index != 1) return;
    auto* choice = new SettingSelectItemForm();
    choice->SetTitleString(index == 0 ? SettingSelectItemForm::MODE_PHONE_NUMBER : SettingSelectItemForm::MODE_BIRTHDAY);
    choice->GetPreFormOrientationStatus(__nOrientation);
    PushForm(choice);
}

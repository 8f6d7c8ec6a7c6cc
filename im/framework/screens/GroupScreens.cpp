#include "screens/GroupScreens.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/MultiSelect.h"
#include "seam/Notification.h"
#include "store/Group.h"
#include "store/GroupModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// The groups in id order, freed with the list; null without a model.
struct SortedGroups {
    SortedGroups()
    {
        GroupModel* groups = IMManager::GetGroupModel();
        list = groups ? groups->GetAllSortedGroups() : nullptr;
    }
    ~SortedGroups()
    {
        if (list == nullptr) return;
        list->RemoveAll(true);
        delete list;
    }
    Group* At(int index) const
    {
        return list && index >= 0 && index < list->GetCount() ? static_cast<Group*>(list->GetAt(index)) : nullptr;
    }
    Qel::Base::Collection::ArrayList* list;
};

// The add-contact screen's arguments: the chosen group's name.
Qel::Base::Collection::ArrayList* NewGroupArgument(const String& name)
{
    auto* list = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(10);
    list->Add(new String(name));
    return list;
}

}  // namespace

// ---- Group list ----

GroupListController* GroupListController::Get()
{
    static GroupListController grplistctlr;   // the global controller of the group list
    return &grplistctlr;
}

int GroupListController::GetGroupListCount()
{
    SortedGroups groups;
    return groups.list ? groups.list->GetCount() + 1 : 1;
}

ListItemBase* GroupListController::processCreateItem(int index, int, IMView* view)
{
    if (view == nullptr || index < 0) return nullptr;
    String text;
    if (index == 0) {
        text = Text("IDS_CREATE_GROUP");
    } else {
        SortedGroups groups;
        Group* group = groups.At(index - 1);
        if (group == nullptr) return nullptr;   // gone from the model
        text = String(group->GetGroupName());
    }
    int w = view->GetClientAreaBounds().width;
    return NewTextRow(w, 100, LIST_ANNEX_STYLE_NORMAL, Rectangle(12, 28, w == 480 ? 456 : 776, 44), kFirstRow + index,
                      text);
}

bool GroupListController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void GroupListController::processListViewItemStateChanged(ListView&, int index, int, ListItemStatus, IMView*)
{
    if (index == 0) {
        IMManager::notifyEvent(BuildEvent(ImEvent::ToGroup));
        return;
    }
    SortedGroups groups;
    Group* group = groups.At(index - 1);
    if (group == nullptr) return;
    IMManager::notifyListEvent(BuildEvent(ImEvent::ToAddContact), NewGroupArgument(String(group->GetGroupName())));
}

void GroupListController::processAction(const Qel::Ui::Control&, int actionId, IMView*)
{
    // Done and Cancel both leave the add-contact screen's choice as it was.
    if (actionId == kDone || actionId == kCancel) IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact));
}

void GroupListController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status, IMView* view)
{
    if (auto* screen = dynamic_cast<GroupListScreen*>(view)) screen->OrientationChange(status);
}

bool GroupListScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("GROUP_LIST"));
    return true;
}

result GroupListScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    UpdateFooterItems();
    GetHeader()->SetStyle(HEADER_STYLE_TITLE);
    GetHeader()->SetTitleText(Text("IDS_GROUP_LIST"));
    LayoutControlsPortrait();
    return E_SUCCESS;
}

void GroupListScreen::UpdateFooterItems()
{
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->RemoveAllItems();
    for (auto [action, textId] : {std::pair<int, const char*>{GroupListController::kDone, "IDS_DONE"},
                                  std::pair<int, const char*>{GroupListController::kCancel, "IDS_OVERLAY_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    footer->AddActionEventListener(*this);
}

void GroupListScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, client.width, client.height), true, false);
    list_->SetName(String("IDC_GROUP_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(list_);
}

void GroupListScreen::OrientationChange(Qel::Ui::OrientationStatus status)
{
    if (status < 1 || status > 4 || list_ == nullptr) return;
    Rectangle client = GetClientAreaBounds();
    list_->SetBounds(Rectangle(0, 0, client.width, client.height));
    list_->UpdateList();
    Draw();
}

bool GroupListScreen::updateScreen()
{
    CleanActivePopups();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void GroupListScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

void GroupListScreen::onModelUpdate(IMModel*, void* data)
{
    PostModelUpdate(data);   // handled on the UI thread
}

void GroupListScreen::onModelUpdate(void* data)
{
    if (data != nullptr) DeleteNotification(static_cast<Notification*>(data));   // nothing to change
}

// ---- New group ----

GroupController* GroupController::Get()
{
    static GroupController gc;   // the global controller of the new group screen
    return &gc;
}

void GroupController::CreateGroup(IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    GroupModel* groups = IMManager::GetGroupModel();
    if (screen == nullptr || screen->GetEditField() == nullptr || groups == nullptr) return;
    String typed = screen->GetEditField()->GetText();
    String name = typed;
    name.Trim();
    if (name.IsEmpty()) {
        view->InitializeAndShowPopup(0, Text("IDS_GROUP_NAME_EMPTY"));
        return;
    }
    IMString id(name);
    id.ToLowerCase();
    if (std::unique_ptr<Group> existing(groups->FindByGroupId(id)); existing) {
        view->InitializeAndShowPopup(0, Text("IDS_GROUP_ALREADY_EXISTS"));
        return;
    }
    std::unique_ptr<Group> group(groups->CreateGroup());
    group->SetGroupName(IMString(name));
    group->SetGroupId(id);
    groups->SaveOrUpdate(group.get());
    screen->GetEditField()->SetText(String());
    // The MSN build does not hand the new group to the add-contact screen.
    if (&ImBuild() == &kMsnBuild) {
        IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact));
    } else {
        IMManager::notifyListEvent(BuildEvent(ImEvent::ToAddContact), NewGroupArgument(typed));
    }
}

void GroupController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    if (screen == nullptr) return;
    switch (actionId) {
    case kNext: CreateGroup(view); break;
    case kSave:
    case kHide:
        // The text stays; only the keypad goes.
        overLayStatus_ = false;
        if (EditField* field = screen->GetEditField()) {
            field->HideKeypad();
            field->Draw();
            field->Show();
        }
        screen->SetFooterItems();
        screen->RequestRedraw();
        break;
    default: break;
    }
}

void GroupController::OnTextValueChanged(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    if (screen == nullptr) return;
    screen->UpdateFirstItem();
    screen->GetFooter()->Draw();
    screen->GetFooter()->Show();
}

void GroupController::processFormBackRequested(const Qel::Ui::Control&, IMView* view)
{
    if (auto* screen = dynamic_cast<GroupScreen*>(view); screen && screen->GetEditField())
        screen->GetEditField()->SetText(String());
    IMManager::notifyEvent(BuildEvent(ImEvent::ToGroupList));
}

void GroupController::processOverlayControlCreated(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    if (screen == nullptr) return;
    overLayStatus_ = true;
    screen->SetFooterItems();
    view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR,
                               view->GetClientAreaBounds().width == 480);
}

void GroupController::processOverlayControlClosed(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    if (screen == nullptr) return;
    overLayStatus_ = false;
    screen->SetFooterItems();
    view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
}

void GroupController::LayoutControls(IMView* view)
{
    auto* screen = dynamic_cast<GroupScreen*>(view);
    if (screen == nullptr) return;
    int w = view->GetClientAreaBounds().width;
    if (overLayStatus_) view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, w == 480);
    for (Qel::Ui::Control* control : {static_cast<Qel::Ui::Control*>(screen->GetLabel()),
                                      static_cast<Qel::Ui::Control*>(screen->GetEditField())}) {
        if (control == nullptr) continue;
        Rectangle at = control->GetBounds();
        control->SetBounds(at.x, at.y, w - 2 * at.x, at.height);
    }
    screen->RequestRedraw();
}

void GroupController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    LayoutControls(view);
}

bool GroupScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("GROUP_SCREEN"));
    return true;
}

result GroupScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    SetFormBackEventListener(this);
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());

    int w = GetClientAreaBounds().width;
    label_ = new Label();
    label_->Construct(Rectangle(12, 0, w - 24, 50), Text("IDS_CREATE_NEW_GROUP"));
    label_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label_->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    label_->SetTextConfig(38, LABEL_TEXT_STYLE_NORMAL);
    field_ = new EditField();
    field_->Construct(Rectangle(12, 56, w - 24, 106), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 100);
    field_->SetName(String("IDC_GROUP_NAME"));
    field_->SetOverlayKeypadCommandButtonVisible(false);
    field_->AddActionEventListener(*this);
    field_->AddTextEventListener(*this);
    field_->AddScrollPanelEventListener(*this);
    field_->AddKeypadEventListener(*this);
    AddControl(label_);
    AddControl(field_);
    SetFooterItems();
    return E_SUCCESS;
}

void GroupScreen::SetFooterItems()
{
    Footer* footer = GetFooter();
    footer->RemoveAllItems();
    bool open = GroupController::Get()->GetOverLayStatus();
    using C = GroupController;
    const std::pair<int, const char*> openItems[] = {{C::kSave, "IDS_SAVE"}, {C::kHide, "IDS_HIDE"}};
    const std::pair<int, const char*> closedItems[] = {{C::kNext, "IDS_NEXT"}};
    auto add = [&](const auto& items) {
        for (auto [action, textId] : items) {
            FooterItem item;
            item.Construct(action);
            item.SetText(Text(textId));
            footer->AddItem(item);
        }
    };
    if (open) {
        add(openItems);
        footer->RemoveBackButton();
    } else {
        add(closedItems);
        footer->SetBackButton();
    }
    UpdateFirstItem();
}

void GroupScreen::UpdateFirstItem()
{
    Footer* footer = GetFooter();
    if (footer != nullptr && footer->GetItemCount() > 0)
        footer->SetItemEnabled(0, field_ != nullptr && !field_->GetText().IsEmpty());
}

result GroupScreen::OnDraw()
{
    if (field_ != nullptr && GroupController::Get()->GetOverLayStatus() && !isBackground_) {
        field_->SetFocusable(true);
        field_->SetFocus();
        field_->SetKeypadEnabled(true);
        field_->ShowKeypad();
    }
    return E_SUCCESS;
}

bool GroupScreen::updateScreen()
{
    CleanActivePopups();
    GroupController::Get()->SetOverLayStatus(true);
    SetFooterItems();
    return true;
}

void GroupScreen::onForeground()
{
    IMScreen::onForeground();
    isBackground_ = false;
}

#include "screens/SelfInfoView.h"

#include <algorithm>
#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/IMManager.h"
#include "screens/ProfileScreens.h"
#include "screens/StatusScreen.h"
#include "seam/RequestController.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

int SelfInfoController::isFromBuddyList = IM_ORIGIN_BUDDY_LIST;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Save on the left, cancel on the right, between the field and the list.
Rectangle ButtonBounds(int action, int width)
{
    int half = (width - 36) / 2;
    return Rectangle(action == SelfInfoController::kSave ? 12 : 24 + half, 118, half, 96);
}

// The status list's height: room for the away row where the build has one;
// in landscape what the client area leaves (the list scrolls).
int ListHeight(const Rectangle& client)
{
    int wanted = ImBuild().awayStatusRow ? 462 : 362;
    return client.width == 480 ? wanted : std::min(wanted, client.height - SelfInfoView::kListTop);
}

}  // namespace

SelfInfoController* SelfInfoController::Get()
{
    static SelfInfoController controller;
    return &controller;
}

int SelfInfoController::processGetItemCount(int, IMView*) { return StatusController::RowCount(); }

GroupItem* SelfInfoController::processCreateGroupItem(int, int width, IMView*)
{
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(width, 40));
    item->SetElement(Text("IDS_STATUS"));
    return item;
}

ListItemBase* SelfInfoController::processCreateItem(int, int index, int width, IMView* view)
{
    auto* screen = dynamic_cast<SelfInfoView*>(view);
    if (screen == nullptr || index < 0 || index >= StatusController::RowCount()) return nullptr;
    return StatusController::CreateRowItem(index, width, index == screen->GetSelectedStatus(),
                                           {kIconElement, kTextElement, kCheckElement});
}

bool SelfInfoController::processDeleteGroupItem(int, GroupItem* item, int, IMView*)
{
    delete item;
    return true;
}

bool SelfInfoController::processDeleteItem(int, int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void SelfInfoController::processGroupedListViewItemStateChanged(GroupedListView&, int, int index, int, ListItemStatus,
                                                                IMView* view)
{
    auto* screen = dynamic_cast<SelfInfoView*>(view);
    if (screen == nullptr) return;
    if (index >= 0 && index < StatusController::RowCount()) screen->SetSelectedStatus(index);
    if (screen->GetStatusList() != nullptr) screen->GetStatusList()->UpdateList();
    screen->RequestRedraw();
}

void SelfInfoController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<SelfInfoView*>(view);
    if (screen == nullptr) return;
    if (actionId == kSave) {
        String message = screen->GetMessageField() ? screen->GetMessageField()->GetText() : String();
        PresenceStatus* self = IMManager::GetSelfStatus();
        auto copy = self ? std::make_unique<PresenceStatus>(self) : std::make_unique<PresenceStatus>();
        copy->SetCustomStatusMessage(message);
        if (PropertiesModel* properties = IMManager::GetPropertiesModel()) properties->SetCustomMessage(message);
        // The own-profile column: away here also sets do-not-disturb.
        const StatusRow& row = StatusController::Row(screen->GetSelectedStatus());
        copy->SetPresenceStatus(row.presence);
        copy->SetDoNotDisturb(row.profileDoNotDisturb);
        copy->SetInvisible(row.invisible);
        if (self == nullptr || !copy->Equals(self)) {
            sent_ = std::move(copy);
            if (RequestController* controller = IMManager::GetRequestController()) controller->SetClientPresence(sent_.get());
        }
    }
    if (actionId == kSave || actionId == kCancel) ReturnToOrigin(isFromBuddyList);
}

void SelfInfoController::processFormBackRequested(const Qel::Ui::Control&, IMView*) { ReturnToOrigin(isFromBuddyList); }

void SelfInfoController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    if (auto* screen = dynamic_cast<SelfInfoView*>(view)) screen->LayoutControls();
}

bool SelfInfoView::Initialize()
{
    // The header with the build's title and icon, and no footer: the save
    // and cancel buttons sit between the message field and the status list.
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER))) return false;
    SetName(String("SelfInfoView"));
    return true;
}

result SelfInfoView::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());
    int w = GetClientAreaBounds().width;
    message_ = new EditField();
    message_->Construct(Rectangle(12, 8, w - 24, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, true, 100);
    message_->SetName(String("IDC_SELF_MESSAGE"));
    message_->SetTitleText(Text("IDS_STATUS_TEXT"));
    PresenceStatus* self = IMManager::GetSelfStatus();
    if (self != nullptr) message_->SetText(self->GetCustomStatusMessage());
    AddControl(message_);
    for (auto [action, textId] : {std::pair<int, const char*>{SelfInfoController::kSave, "IDS_SAVE"},
                                  std::pair<int, const char*>{SelfInfoController::kCancel, "IDS_CANCEL"}}) {
        auto* button = new Button();
        button->Construct(ButtonBounds(action, w), Text(textId));
        button->SetName(String(action == SelfInfoController::kSave ? "IDC_SELF_SAVE" : "IDC_SELF_CANCEL"));
        button->SetActionId(action);
        button->AddActionEventListener(*this);
        AddControl(button);
        (action == SelfInfoController::kSave ? save_ : cancel_) = button;
    }
    list_ = new GroupedListView();
    list_->Construct(Rectangle(0, kListTop, w, ListHeight(GetClientAreaBounds())), GROUPED_LIST_VIEW_STYLE_SECTION,
                     true, false);
    list_->SetName(String("IDC_SELF_STATUS_LIST"));
    list_->SetItemProvider(*this);
    list_->AddGroupedListViewItemEventListener(*this);
    AddControl(list_);
    updatePresentStatus();
    return E_SUCCESS;
}

void SelfInfoView::LayoutControls()
{
    Rectangle client = GetClientAreaBounds();
    int w = client.width;
    if (message_ != nullptr) message_->SetBounds(12, 8, w - 24, 100);
    if (save_ != nullptr) save_->SetBounds(ButtonBounds(SelfInfoController::kSave, w));
    if (cancel_ != nullptr) cancel_->SetBounds(ButtonBounds(SelfInfoController::kCancel, w));
    if (list_ != nullptr) {
        list_->SetBounds(0, kListTop, w, ListHeight(client));
        list_->UpdateList();   // the rows are as wide as the list
    }
    RequestRedraw();
}

bool SelfInfoView::updateScreen()
{
    CleanActivePopups();
    PresenceStatus* self = IMManager::GetSelfStatus();
    if (message_ != nullptr && self != nullptr) message_->SetText(self->GetCustomStatusMessage());
    updatePresentStatus();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void SelfInfoView::updatePresentStatus()
{
    PresenceStatus* self = IMManager::GetSelfStatus();
    selectedStatus_ = StatusController::RowOfPresence(self ? self->GetPresenceStatus() : 0);
}

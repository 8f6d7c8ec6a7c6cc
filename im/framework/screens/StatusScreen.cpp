#include "screens/StatusScreen.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "seam/PresenceStatus.h"
#include "seam/RequestController.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int kRowHeight = 100;

const StatusRow kAvailable = {"available.png", "IDS_AVAILABLE", 0, false, false, false};
const StatusRow kBusy = {"busy.png", "IDS_BUSY", 2, true, true, false};
const StatusRow kAway = {"away.png", "IDS_AWAY", 9, false, true, false};
const StatusRow kInvisible = {"invisible.png", "IDS_INVISIBLE", -1, false, false, true};
const StatusRow* const kRowsWithAway[] = {&kAvailable, &kBusy, &kAway, &kInvisible};
const StatusRow* const kRows[] = {&kAvailable, &kBusy, &kInvisible};

}  // namespace

StatusController* StatusController::Get()
{
    static StatusController controller;
    return &controller;
}

int StatusController::RowCount() { return ImBuild().awayStatusRow ? 4 : 3; }

const StatusRow& StatusController::Row(int index)
{
    return ImBuild().awayStatusRow ? *kRowsWithAway[index] : *kRows[index];
}

int StatusController::RowOfPresence(int presence)
{
    for (int i = 0; i + 1 < RowCount(); ++i)
        if (Row(i).presence == presence) return i;
    return RowCount() - 1;   // any other value shows as invisible
}

ListItemBase* StatusController::CreateRowItem(int index, int width, bool checked, const StatusRowElements& ids)
{
    const StatusRow& row = Row(index);
    auto item = std::make_unique<CustomItem>();
    item->Construct(Qel::Graphics::Dimension(width, kRowHeight), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(Color(40, 44, 56, 255));   // under the white text
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(row.icon)));
    if (icon) item->AddElement(Rectangle(12, 30, 40, 40), ids.icon, *icon);
    item->AddElement(Rectangle(64, 28, width - 140, 44), ids.text, IMManager::GetStringFromResource(String(row.textId)),
                     38, Color::COLOR_WHITE, Color::COLOR_BLUE, Color::COLOR_WHITE, true);
    if (checked) {
        std::unique_ptr<Qel::Graphics::Bitmap> check(IMManager::GetBitmapN(String("Right_Icon.png")));
        if (check) item->AddElement(Rectangle(width - 64, 30, 40, 40), ids.check, *check);
    }
    return item.release();
}

ListItemBase* StatusController::processCreateItem(int index, int width, IMView* view)
{
    auto* screen = dynamic_cast<StatusScreen*>(view);
    if (screen == nullptr || index < 0 || index >= RowCount()) return nullptr;
    return CreateRowItem(index, width, index == screen->GetSelectedStatus(), {kIconElement, kTextElement, kCheckElement});
}

bool StatusController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void StatusController::processListViewItemStateChanged(ListView&, int index, int, ListItemStatus, IMView* view)
{
    auto* screen = dynamic_cast<StatusScreen*>(view);
    if (screen == nullptr) return;
    if (index >= 0 && index < RowCount()) {
        screen->SetSelectedStatus(index);
        const StatusRow& row = Row(index);
        // A copy of the own presence: the custom message stays as it is.
        PresenceStatus* self = IMManager::GetSelfStatus();
        sent_ = self ? std::make_unique<PresenceStatus>(self) : std::make_unique<PresenceStatus>();
        sent_->SetPresenceStatus(row.presence);
        sent_->SetDoNotDisturb(row.doNotDisturb);
        sent_->SetInvisible(row.invisible);
        if (RequestController* controller = IMManager::GetRequestController()) controller->SetClientPresence(sent_.get());
    }
    if (screen->GetStatusList() != nullptr) screen->GetStatusList()->UpdateList();
    screen->RequestRedraw();
}

void StatusController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
}

result StatusScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    updatePresentStatus();
    Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    // Below the screen's title line (LayoutControls).
    list_->Construct(Rectangle(0, ContentTop(), client.width, client.height - ContentTop()), true, false);
    list_->SetName(String("IDC_STATUS_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(list_);
    LayoutControls();
    return r;
}

void StatusScreen::LayoutControls()
{
    PlainScreen::LayoutControls();
    if (list_ == nullptr) return;
    Rectangle client = GetClientAreaBounds();
    int top = ContentTop();
    list_->SetBounds(0, top, client.width, client.height - top);
    list_->UpdateList();   // the rows are as wide as the list
}

bool StatusScreen::updateScreen()
{
    PlainScreen::updateScreen();
    updatePresentStatus();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void StatusScreen::ownPresenceEnded()
{
    updatePresentStatus();
    if (list_ != nullptr) list_->UpdateList();
    RequestRedraw();
}

void StatusScreen::updatePresentStatus()
{
    PresenceStatus* self = IMManager::GetSelfStatus();
    selectedStatus_ = StatusController::RowOfPresence(self ? self->GetPresenceStatus() : 0);
}

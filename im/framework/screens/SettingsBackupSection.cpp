#include "screens/SettingsBackupSection.h"

#include <memory>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/list/OwnedCustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
int ClientWidth()
{
    Frame* frame = IMManager::getFrame();
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    return form ? form->GetClientAreaBounds().width : 480;
}
}  // namespace

bool MyProfileSettings::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    if (kind_ != 3) return false;
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 38);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Qel::Graphics::Color::COLOR_WHITE);
    return !IsFailed(canvas.DrawText(Qel::Graphics::Point(rect.x, rect.y),
                                     IMManager::GetStringFromResource(String("IDS_RESTORE_CONVERSATIONS"))));
}

GroupItem* SettingsRestoreConversationsListener::CreateGroupItem(int, int itemWidth)
{
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ClientWidth() == 480 ? 56 : 54));
    item->SetTextSize(30);
    item->SetTextColor(Qel::Graphics::Color(111, 123, 150, 255));
    item->SetElement(IMManager::GetStringFromResource(String("IDS_BACKUP")), nullptr);
    return item;
}

bool SettingsRestoreConversationsListener::DeleteGroupItem(int, GroupItem* item, int)
{
    delete item;
    return true;
}

ListItemBase* SettingsRestoreConversationsListener::CreateItem(int, int, int)
{
    int width = ClientWidth();
    bool portrait = width == 480;
    auto* item = new OwnedCustomItem();
    item->Construct(Qel::Graphics::Dimension(width, portrait ? 100 : 88), LIST_ANNEX_STYLE_NORMAL);
    item->AddOwnedElement(Rectangle(0, portrait ? 28 : 22, width - 24, 50), kRowElement, new MyProfileSettings(3));
    item->SetBackgroundColor(Qel::Graphics::Color(40, 44, 56, 255));
    return item;
}

bool SettingsRestoreConversationsListener::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void SettingsRestoreConversationsListener::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int,
                                                                             int, ListItemStatus)
{
    if (groupIndex == 0) IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
}

#include "screens/SettingsSection.h"

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "app/IMManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

int SettingsSection::ClientWidth()
{
    Frame* frame = IMManager::getFrame();
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    return form ? form->GetClientAreaBounds().width : 480;
}

GroupItem* SettingsSection::CreateGroupItem(int, int itemWidth)
{
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ClientWidth() == 480 ? 56 : 54));
    // The section's header as the profile's: in the list's own text colour.
    item->SetTextSize(30);
    item->SetElement(IMManager::GetStringFromResource(String(titleId_)), nullptr);
    return item;
}

bool SettingsSection::DeleteGroupItem(int, GroupItem* item, int)
{
    delete item;
    return true;
}

bool SettingsSection::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void SettingsSection::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int, int, ListItemStatus)
{
    if (groupIndex == 0) IMManager::notifyEvent(BuildEvent(event_));
}

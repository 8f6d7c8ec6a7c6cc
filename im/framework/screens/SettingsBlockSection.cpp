#include "screens/SettingsBlockSection.h"

#include "Qel/Ui/Controls/CustomItem.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

SettingsBlockListListener::SettingsBlockListListener() : SettingsSection("IDS_BLOCK", ImEvent::ToBlockedList) {}

ListItemBase* SettingsBlockListListener::CreateItem(int, int, int itemWidth)
{
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(12, 25, itemWidth - 24, 50), kRowElement,
                     IMManager::GetStringFromResource(String("IDS_BLOCKED_LIST")), 38, Qel::Graphics::Color::COLOR_WHITE,
                     Qel::Graphics::Color::COLOR_WHITE, Qel::Graphics::Color::COLOR_WHITE, true);
    item->SetBackgroundColor(Qel::Graphics::Color(40, 44, 56, 255));
    return item;
}

/*
 * Builds the single row of picked emoticons from the chat controller's list of picks and takes the
 * last pick off when the clear button is used. The class keeps no picks itself: each CreateItem
 * reads the controller's list and looks the codes up in its map, so a change shows once the list
 * view is updated.
 */
#include "emoticon/EmotIconListViewListener.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "app/IMManager.h"
#include "emoticon/EmoticonEntry.h"
#include "screens/ChatScreen.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

ListItemBase* EmotIconListViewListener::CreateItem(int, int width)
{
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(width, kHeight), LIST_ANNEX_STYLE_NORMAL);
    Qel::Base::Collection::ArrayList* picks = controller_.GetSelectedEmotStrings();
    Qel::Base::Collection::HashMap* map = controller_.GetHashMap();
    int count = picks ? picks->GetCount() : 0;
    // With 11 picks the row starts at index 3 and shows 3 to 10; with eight or fewer it starts at
    // 0.
    int first = count > kShownPicks ? count - kShownPicks : 0;
    for (int i = first; i < count; ++i) {
        // A pick whose code or picture is not found leaves its place empty.
        const auto* code = static_cast<const String*>(picks->GetAt(i));
        // The cast is unchecked, so the map may hold nothing but EmoticonEntry values.
        const auto* entry = map && code ? static_cast<const EmoticonEntry*>(map->GetValue(*code)) : nullptr;
        Qel::Graphics::Bitmap* panel = entry ? entry->GetImage().getEmotIconPanel() : nullptr;
        // Places count from first: the eighth picture lies at x = 10 + 7 * 40 = 290 and has
        // element id 1008, still below kClearElement.
        if (panel != nullptr)
            item->AddElement(Rectangle(10 + (i - first) * 40, 10, 30, 30), kFirstPickElement + (i - first), *panel);
    }
    item->AddElement(Rectangle(width - 110, 5, 100, 40), kClearElement,
                     IMManager::GetStringFromResource(String("IDS_CLEAR")), 28, Qel::Graphics::Color::COLOR_BLACK,
                     Qel::Graphics::Color::COLOR_BLUE, Qel::Graphics::Color::COLOR_BLACK, false);
    return item;
}

bool EmotIconListViewListener::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void EmotIconListViewListener::OnListViewItemStateChanged(ListView& list, int, int elementId, ListItemStatus)
{
    Qel::Base::Collection::ArrayList* picks = controller_.GetSelectedEmotStrings();
    // Touching a picture also arrives here and changes nothing; the empty check keeps the index
    // below from becoming -1.
    if (elementId != kClearElement || picks == nullptr || picks->GetCount() == 0) return;
    picks->RemoveAt(picks->GetCount() - 1, false);   // the key stays the map's
    // The controller counts the picks apart from the list, so both have to go down together.
    controller_.DecreaseCountEmotIconSelected();
    list.UpdateList();
    list.RequestRedraw();
}

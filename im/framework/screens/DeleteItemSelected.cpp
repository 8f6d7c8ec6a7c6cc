/*
 * Builds and draws the single row that shows how many entries are selected. CreateItem asks the
 * current form's controller for the count and fixes it in a DeleteItemSelectedDraw, so a new count
 * needs a new row. The row owns that drawing, while last_ merely points to it.
 */
#include "screens/DeleteItemSelected.h"

#include <memory>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/Frame.h"
#include "app/IMManager.h"
#include "mvc/IMController.h"
#include "screen/IMScreen.h"
#include "screens/ItemSelected.h"
#include "screens/list/OwnedCustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using namespace Qel::Ui::Controls;

bool DeleteItemSelectedDraw::OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                                    ListItemDrawingStatus)
{
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 32);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    Qel::Graphics::EnrichedText text;
    text.Construct(Qel::Graphics::Dimension(rect.width, rect.height));
    text.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    text.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    text.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP);
    String number;
    number.Append(count_);
    number.Append(String(" "));
    // Only 1 takes the singular text; 0 uses the plural.
    const char* id = count_ == 1 ? "IDS_ITEM_SELECTED" : "IDS_ITEMS_SELECTED";
    for (const String& part : {number, IMManager::GetStringFromResource(String(id))}) {
        auto* element = new Qel::Graphics::TextElement();   // the enriched text's until RemoveAll
        element->Construct(part);
        element->SetTextColor(Color::COLOR_WHITE);
        element->SetFont(font);
        text.Add(*element);
    }
    canvas.DrawText(Qel::Graphics::Point(rect.x, rect.y), text);
    // Frees the elements allocated in the loop, so it has to come after DrawText, which still
    // needs them.
    text.RemoveAll(true);
    return false;
}

ListItemBase* DeleteItemSelectedListener::CreateItem(int, int itemWidth)
{
    Frame* frame = IMManager::getFrame();
    auto* screen = frame ? dynamic_cast<IMScreen*>(frame->GetCurrentForm()) : nullptr;
    // IMController and ItemSelected are unrelated bases, so a dynamic_cast is needed to cross
    // between them. A controller that doesn't implement ItemSelected gives null, and no row is
    // built.
    auto* selected = screen ? dynamic_cast<ItemSelected*>(screen->getController()) : nullptr;
    if (selected == nullptr) return nullptr;
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(itemWidth, kBarHeight), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(kBarColor);   // the white count on the bar's blue
    auto* draw = new DeleteItemSelectedDraw(selected->getitemSelectedCount());
    item->AddOwnedElement(Qel::Graphics::Rectangle(0, 0, itemWidth, kBarHeight), kCountElement, draw);
    last_ = draw;
    return item.release();
}

bool DeleteItemSelectedListener::DeleteItem(int, ListItemBase* item, int)
{
    auto* owned = dynamic_cast<OwnedCustomItem*>(item);
    // Cleared only when the row being deleted holds the latest drawing. If a replacement row was
    // created first, last_ already points to its drawing and must survive the old row's deletion.
    if (owned != nullptr && owned->GetDrawing(kCountElement) == last_) last_ = nullptr;
    delete item;
    return true;
}

#include "screens/list/OwnedCustomItem.h"

OwnedCustomItem::~OwnedCustomItem()
{
    for (auto& text : texts_) text->RemoveAll(true);
}

void OwnedCustomItem::AddOwnedElement(const Qel::Graphics::Rectangle& rect, int elementId,
                                      Qel::Ui::Controls::ICustomElement* element)
{
    drawings_.emplace_back(elementId, std::unique_ptr<Qel::Ui::Controls::ICustomElement>(element));
    AddElement(rect, elementId, *element);
}

void OwnedCustomItem::AddOwnedElement(const Qel::Graphics::Rectangle& rect, int elementId,
                                      Qel::Graphics::EnrichedText* text)
{
    texts_.emplace_back(text);
    AddElement(rect, elementId, *text);
}

void OwnedCustomItem::SetOwnedContextItem(Qel::Ui::Controls::ListContextItem* context)
{
    context_.reset(context);
    SetContextItem(context);
}

Qel::Ui::Controls::ICustomElement* OwnedCustomItem::GetDrawing(int elementId) const
{
    for (const auto& [id, drawing] : drawings_) {
        if (id == elementId) return drawing.get();
    }
    return nullptr;
}

#pragma once
// A custom list row that keeps the drawings, enriched texts and context
// item its elements point at, and deletes them with itself.

#include <memory>
#include <vector>

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListContextItem.h"

class OwnedCustomItem : public Qel::Ui::Controls::CustomItem {
public:
    ~OwnedCustomItem() override;
    // Adds the drawing as an element; the row takes it.
    void AddOwnedElement(const Qel::Graphics::Rectangle& rect, int elementId, Qel::Ui::Controls::ICustomElement* element);
    // Adds the text as an element; the row takes it (and its text elements).
    void AddOwnedElement(const Qel::Graphics::Rectangle& rect, int elementId, Qel::Graphics::EnrichedText* text);
    // Sets the context item; the row takes it.
    void SetOwnedContextItem(Qel::Ui::Controls::ListContextItem* context);
    // The drawing of an element added by AddOwnedElement, or null.
    Qel::Ui::Controls::ICustomElement* GetDrawing(int elementId) const;

private:
    std::vector<std::pair<int, std::unique_ptr<Qel::Ui::Controls::ICustomElement>>> drawings_;
    std::vector<std::unique_ptr<Qel::Graphics::EnrichedText>> texts_;
    std::unique_ptr<Qel::Ui::Controls::ListContextItem> context_;
};

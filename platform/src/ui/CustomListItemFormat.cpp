/*
 * Holds an ordered table of element layouts, each with a unique id, a rectangle, a text size and
 * two colours. The shorter AddElement forms fill in defaults and end in the full one, which does
 * the checks. Lookups are linear searches through Find.
 */
#include "Qel/Ui/Controls/CustomListItemFormat.h"

namespace Qel { namespace Ui { namespace Controls {

result CustomListItemFormat::Construct() {
    // Constructing again starts from an empty table.
    elements_.clear();
    return E_SUCCESS;
}

result CustomListItemFormat::AddElement(int elementId, const Graphics::Rectangle& rect) {
    return AddElement(elementId, rect, 30, Graphics::Color::COLOR_BLACK, Graphics::Color::COLOR_BLACK);
}

result CustomListItemFormat::AddElement(int elementId, const Graphics::Rectangle& rect, int textSize) {
    return AddElement(elementId, rect, textSize, Graphics::Color::COLOR_BLACK, Graphics::Color::COLOR_BLACK);
}

result CustomListItemFormat::AddElement(int elementId, const Graphics::Rectangle& rect, int textSize,
                                        const Graphics::Color& normalTextColor, const Graphics::Color& focusedTextColor) {
    if (textSize <= 0) return E_INVALID_ARG;
    if (Find(elementId)) return E_OBJ_ALREADY_EXIST;
    elements_.push_back(ElementFormat{elementId, rect, textSize, normalTextColor, focusedTextColor, false});
    return E_SUCCESS;
}

// Follows the order of adding, not the order of ids. After adding 5, 9 and 7, the successor of 5
// is 9 and that of 9 is 7. The last id and an unknown one give -1.
int CustomListItemFormat::GetNextElementId(int elementId) const {
    for (std::size_t i = 0; i + 1 < elements_.size(); ++i)
        if (elements_[i].id == elementId) return elements_[i + 1].id;
    return -1;
}

Graphics::Rectangle CustomListItemFormat::GetElement(int elementId) const {
    const ElementFormat* e = Find(elementId);
    return e ? e->rect : Graphics::Rectangle();
}

// The pointer goes into the vector, so a later AddElement or Construct can invalidate it.
const CustomListItemFormat::ElementFormat* CustomListItemFormat::Find(int elementId) const {
    for (const ElementFormat& e : elements_)
        if (e.id == elementId) return &e;
    return nullptr;
}

}}}  // namespace Qel::Ui::Controls

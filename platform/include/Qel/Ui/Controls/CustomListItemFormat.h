#pragma once
// The layout of the older custom list's rows: numbered element rectangles
// with text sizes and colours. Rows refer to the format they were given;
// it must outlive them.

#include <cstddef>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Ui { namespace Controls {

class CustomListItemFormat : public Base::Object {
public:
    struct ElementFormat {
        int id;
        Graphics::Rectangle rect;
        int textSize;
        Graphics::Color normal;
        Graphics::Color focused;
        bool focusedBorder;
    };

    result Construct();
    result AddElement(int elementId, const Graphics::Rectangle& rect);
    result AddElement(int elementId, const Graphics::Rectangle& rect, int textSize);
    result AddElement(int elementId, const Graphics::Rectangle& rect, int textSize, const Graphics::Color& normalTextColor,
                      const Graphics::Color& focusedTextColor);
    result SetElementEventEnabled(int elementId, bool enable) { return Find(elementId) ? E_SUCCESS : E_OBJ_NOT_FOUND; }
    int GetFirstElementId() const { return elements_.empty() ? -1 : elements_.front().id; }
    int GetNextElementId(int elementId) const;
    // The element's rectangle in the row; empty when there is no such element.
    Graphics::Rectangle GetElement(int elementId) const;
    const ElementFormat* Find(int elementId) const;

private:
    std::vector<ElementFormat> elements_;
};

}}}  // namespace Qel::Ui::Controls

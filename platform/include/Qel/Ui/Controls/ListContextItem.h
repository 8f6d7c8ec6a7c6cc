#pragma once
// The menu a swept row shows: a few numbered buttons, with a text or
// pictures. The caller keeps it; rows only point at it.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"

namespace Qel { namespace Ui { namespace Controls {

class ListContextItem : public Base::Object {
public:
    result Construct();
    // The older form takes the number of elements it will hold.
    result Construct(int elementCount) { return Construct(); }
    result AddElement(int elementId, const Base::String& text, bool enable = true);
    // A picture element: normal and pressed pictures, and the one shown
    // while it is disabled (the normal one when null); copies are kept.
    result AddElement(int elementId, const Graphics::Bitmap& normalBitmap, const Graphics::Bitmap& pressedBitmap,
                      const Graphics::Bitmap* pDisabledBitmap = nullptr, bool enable = true);
    result SetBackgroundColor(const Graphics::Color& color) { background_ = color; return E_SUCCESS; }

    struct Entry {
        int id;
        Base::String text;
        bool enabled;
        // Normal, pressed and disabled pictures of a picture element.
        std::shared_ptr<const Graphics::Bitmap> bitmaps[3];
        const Graphics::Bitmap* Picture() const {
            return (!enabled && bitmaps[2]) ? bitmaps[2].get() : bitmaps[0].get();
        }
    };
    const std::vector<Entry>& GetElements() const { return elements_; }
    Graphics::Color GetBackgroundColor() const { return background_; }

private:
    std::vector<Entry> elements_;
    Graphics::Color background_ = Graphics::Color(0x40, 0x48, 0x58);
};

}}}  // namespace Qel::Ui::Controls

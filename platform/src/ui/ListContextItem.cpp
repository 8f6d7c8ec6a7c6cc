/*
 * Collects entries in the order they are added, each a text or a set of bitmaps, under an id that
 * must be unique across both kinds.
 */
#include "Qel/Ui/Controls/ListContextItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

result ListContextItem::Construct() {
    // Drops earlier entries, so Construct goes before the first AddElement.
    elements_.clear();
    return E_SUCCESS;
}

result ListContextItem::AddElement(int elementId, const Base::String& text, bool enable) {
    for (const Entry& e : elements_)
        if (e.id == elementId) return E_OBJ_ALREADY_EXIST;
    elements_.push_back(Entry{elementId, text, enable, {}});
    return E_SUCCESS;
}

result ListContextItem::AddElement(int elementId, const Graphics::Bitmap& normalBitmap,
                                   const Graphics::Bitmap& pressedBitmap, const Graphics::Bitmap* pDisabledBitmap,
                                   bool enable) {
    for (const Entry& e : elements_)
        if (e.id == elementId) return E_OBJ_ALREADY_EXIST;
    // Filled aside and appended last, so an empty bitmap or a failed copy leaves elements_
    // unchanged.
    Entry entry{elementId, Base::String(), enable, {}};
    const Graphics::Bitmap* sources[3] = {&normalBitmap, &pressedBitmap, pDisabledBitmap};
    for (int i = 0; i < 3; ++i) {
        // Only the disabled bitmap can be null, and its slot 2 then stays empty.
        if (sources[i] == nullptr) continue;
        if (sources[i]->GetWidth() <= 0) return E_INVALID_ARG;
        std::unique_ptr<Graphics::Bitmap> copy = CopyBitmap(sources[i]);
        if (!copy) return E_OUT_OF_MEMORY;
        entry.bitmaps[i] = std::move(copy);
    }
    elements_.push_back(std::move(entry));
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls

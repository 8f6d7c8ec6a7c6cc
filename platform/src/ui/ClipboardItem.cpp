/*
 * Carries one piece of clipboard content, a string or a bitmap, held through a common base pointer
 * along with its type. Construct checks that the object really is of the kind the type calls for,
 * and every copy duplicates the content.
 */
#include "Qel/Ui/ClipboardItem.h"

#include "Qel/Graphics/Bitmap.h"
#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui {

ClipboardItem::ClipboardItem() = default;
ClipboardItem::~ClipboardItem() = default;
ClipboardItem::ClipboardItem(const ClipboardItem& other) : Base::Object() { CopyFrom(other); }

ClipboardItem& ClipboardItem::operator=(const ClipboardItem& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void ClipboardItem::CopyFrom(const ClipboardItem& other) {
    type_ = other.type_;
    data_.reset();
    // The base pointer cannot be copied without knowing the concrete class, so the casts find it.
    // An empty item matches neither and yields an empty copy.
    if (auto* text = dynamic_cast<const Base::String*>(other.data_.get())) data_ = std::make_unique<Base::String>(*text);
    else if (auto* bitmap = dynamic_cast<const Graphics::Bitmap*>(other.data_.get())) data_ = CopyBitmap(bitmap);
}

result ClipboardItem::Construct(ClipboardDataType dataType, const Base::Object& data) {
    if (dataType == CLIPBOARD_DATA_TYPE_IMAGE) {
        auto* bitmap = dynamic_cast<const Graphics::Bitmap*>(&data);
        if (!bitmap) return E_INVALID_ARG;
        data_ = CopyBitmap(bitmap);
        if (!data_) return E_INVALID_ARG;
    } else {
        // Every type other than image must come with a string.
        auto* text = dynamic_cast<const Base::String*>(&data);
        if (!text || dataType == CLIPBOARD_DATA_TYPE_NONE) return E_INVALID_ARG;
        data_ = std::make_unique<Base::String>(*text);
    }
    type_ = dataType;
    return E_SUCCESS;
}

}}  // namespace Qel::Ui

#include "Qel/Ui/Controls/ButtonItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

BarItemBase::BarItemBase(const BarItemBase& other) : Base::Object() { CopyFrom(other); }

BarItemBase& BarItemBase::operator=(const BarItemBase& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

BarItemBase::~BarItemBase() = default;

void BarItemBase::CopyFrom(const BarItemBase& other) {
    actionId_ = other.actionId_;
    constructed_ = other.constructed_;
    text_ = other.text_;
    for (int i = 0; i < STATUS_COUNT; ++i) {
        icons_[i] = CopyBitmap(other.icons_[i].get());
        backgrounds_[i] = CopyBitmap(other.backgrounds_[i].get());
    }
}

result BarItemBase::ConstructItem(int actionId) {
    if (actionId < 0) return E_INVALID_ARG;
    actionId_ = actionId;
    constructed_ = true;
    return E_SUCCESS;
}

result BarItemBase::SetIcon(int status, const Graphics::Bitmap* bitmap) {
    if (status < 0 || status >= STATUS_COUNT) return E_INVALID_ARG;
    icons_[status] = CopyBitmap(bitmap);
    return E_SUCCESS;
}

const Graphics::Bitmap* BarItemBase::GetIcon(int status) const {
    if (status < 0 || status >= STATUS_COUNT) return nullptr;
    return icons_[status] ? icons_[status].get() : icons_[0].get();
}

result BarItemBase::SetBackgroundBitmap(int status, const Graphics::Bitmap* bitmap) {
    if (status < 0 || status >= STATUS_COUNT) return E_INVALID_ARG;
    backgrounds_[status] = CopyBitmap(bitmap);
    return E_SUCCESS;
}

const Graphics::Bitmap* BarItemBase::GetBackgroundBitmap(int status) const {
    if (status < 0 || status >= STATUS_COUNT) return nullptr;
    return backgrounds_[status].get();
}

result ButtonItem::Construct(ButtonItemStyle style, int actionId) {
    style_ = style;
    return ConstructItem(actionId);
}

}}}  // namespace Qel::Ui::Controls

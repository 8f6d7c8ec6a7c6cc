/*
 * Holds the action id, text, icons and backgrounds of a bar item, with one bitmap slot per status.
 * Bitmaps are copied on the way in and when an item is copied, and the getters lend out pointers
 * that the item still owns. Icons scaled to a requested size are kept in shownIcons_ beside their
 * originals.
 */
#include "Qel/Ui/Controls/ButtonItem.h"

#include "graphics/PixelSurface.h"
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
        // Scaled icons are not copied; GetIcon makes them again on demand.
        shownIcons_[i].reset();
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
    // The scaled copy was made from the old icon and would otherwise still be handed out.
    shownIcons_[status].reset();
    return E_SUCCESS;
}

const Graphics::Bitmap* BarItemBase::GetIcon(int status) const {
    if (status < 0 || status >= STATUS_COUNT) return nullptr;
    return icons_[status] ? icons_[status].get() : icons_[0].get();
}

const Graphics::Bitmap* BarItemBase::GetIcon(int status, const Graphics::Dimension& size) const {
    if (status < 0 || status >= STATUS_COUNT) return nullptr;
    // The cache is keyed by the slot the icon comes from, not by the status asked for. If status 2
    // has no icon, its request is served from slot 0 and shares that slot's scaled copy.
    const int own = icons_[status] ? status : 0;
    const Graphics::Bitmap* icon = icons_[own].get();
    if (icon == nullptr || icon->GetSize() == size) return icon;
    std::unique_ptr<Graphics::Bitmap>& shown = shownIcons_[own];
    // One size is kept per slot, so asking for another size replaces the copy and ends the life of
    // the pointer returned before.
    if (!shown || shown->GetSize() != size) shown = Graphics::BitmapAdoption::ScaledAsDrawn(*icon, size.width, size.height);
    // A bitmap that cannot be copied so is scaled where it is drawn.
    return shown ? shown.get() : icon;
}

result BarItemBase::SetBackgroundBitmap(int status, const Graphics::Bitmap* bitmap) {
    if (status < 0 || status >= STATUS_COUNT) return E_INVALID_ARG;
    backgrounds_[status] = CopyBitmap(bitmap);
    return E_SUCCESS;
}

const Graphics::Bitmap* BarItemBase::GetBackgroundBitmap(int status) const {
    if (status < 0 || status >= STATUS_COUNT) return nullptr;
    // Unlike an icon, a missing background does not fall back to slot 0; the caller gets null.
    return backgrounds_[status].get();
}

result ButtonItem::Construct(ButtonItemStyle style, int actionId) {
    style_ = style;
    return ConstructItem(actionId);
}

}}}  // namespace Qel::Ui::Controls

#pragma once
// Items of the header and footer bars. An item is a value: the bar keeps its
// own copy (bitmaps included), so the caller's item and bitmaps may go as
// soon as the bar call returns. BarItemBase holds what every kind shares.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Ui { namespace Controls {

enum ButtonItemStyle { BUTTON_ITEM_STYLE_TEXT = 0, BUTTON_ITEM_STYLE_ICON = 1 };
enum ButtonPosition { BUTTON_POSITION_LEFT = 0, BUTTON_POSITION_RIGHT = 1 };
// Also the status index of header and footer items and colours.
enum ButtonItemStatus {
    BUTTON_ITEM_STATUS_NORMAL = 0,
    BUTTON_ITEM_STATUS_PRESSED = 1,
    BUTTON_ITEM_STATUS_HIGHLIGHTED = 2,
    BUTTON_ITEM_STATUS_DISABLED = 3,
};

class BarItemBase : public Base::Object {
public:
    static constexpr int STATUS_COUNT = 4;

    BarItemBase() = default;
    BarItemBase(const BarItemBase& other);
    BarItemBase& operator=(const BarItemBase& other);
    ~BarItemBase() override;

    int GetActionId() const { return actionId_; }
    result SetText(const Base::String& text) { text_ = text; return E_SUCCESS; }
    Base::String GetText() const { return text_; }
    // The bitmap is copied; null clears it.
    result SetIcon(int status, const Graphics::Bitmap* bitmap);
    const Graphics::Bitmap* GetIcon(int status) const;
    // That icon as drawn at `size`: the icon itself at its own size, else a
    // copy scaled as a canvas scales it, kept while the icon stays the same
    // (a bar draws its icons at one size frame after frame).
    const Graphics::Bitmap* GetIcon(int status, const Graphics::Dimension& size) const;
    result SetBackgroundBitmap(int status, const Graphics::Bitmap* bitmap);
    const Graphics::Bitmap* GetBackgroundBitmap(int status) const;
    bool IsConstructed() const { return constructed_; }

protected:
    result ConstructItem(int actionId);

private:
    void CopyFrom(const BarItemBase& other);

    int actionId_ = -1;
    bool constructed_ = false;
    Base::String text_;
    std::unique_ptr<Graphics::Bitmap> icons_[STATUS_COUNT];
    mutable std::unique_ptr<Graphics::Bitmap> shownIcons_[STATUS_COUNT];   // each icon at its last drawn size
    std::unique_ptr<Graphics::Bitmap> backgrounds_[STATUS_COUNT];
};

class ButtonItem : public BarItemBase {
public:
    result Construct(ButtonItemStyle style, int actionId);
    ButtonItemStyle GetStyle() const { return style_; }

private:
    ButtonItemStyle style_ = BUTTON_ITEM_STYLE_TEXT;
};

class HeaderItem : public BarItemBase {
public:
    result Construct(int actionId) { return ConstructItem(actionId); }
};

class FooterItem : public BarItemBase {
public:
    result Construct(int actionId) { return ConstructItem(actionId); }
};

}}}  // namespace Qel::Ui::Controls

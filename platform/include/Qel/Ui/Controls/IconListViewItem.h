#pragma once
// One icon of an icon list: a picture per state and a caption. The item
// keeps its own copies of the pictures.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Ui { namespace Controls {

class IconListViewItem : public Base::Object {
public:
    IconListViewItem();
    ~IconListViewItem() override;

    result Construct(const Graphics::Bitmap& bitmap, const Base::String* pText = nullptr,
                     const Graphics::Bitmap* pSelectedBitmap = nullptr, const Graphics::Bitmap* pHighlightedBitmap = nullptr);
    Base::String GetText() const { return text_; }
    const Graphics::Bitmap* GetBitmap(int status) const;

private:
    Base::String text_;
    std::unique_ptr<Graphics::Bitmap> bitmaps_[3];
};

}}}  // namespace Qel::Ui::Controls

#pragma once
// A row of a list: a size, an annex style, background colours and a set of
// numbered elements (texts, pictures, custom-drawn parts, enriched texts)
// at rectangles inside the row, plus an optional context item shown when
// the row is swept. Rows handed to a list belong to it until the list gives
// them back (DeleteItem) or is destroyed. Element pictures are copied;
// custom elements, enriched texts and the context item are the caller's
// and must outlive the row. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/ListTypes.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Graphics { class Canvas; } }

namespace Qel { namespace Ui {
class UiPainter;
}}

namespace Qel { namespace Ui { namespace Controls {

class ListContextItem;

// A part of a row that draws itself.
class ICustomElement {
public:
    virtual ~ICustomElement() = default;
    virtual bool OnDraw(Graphics::Canvas& canvas, const Graphics::Rectangle& rect, ListItemDrawingStatus itemStatus) = 0;
};

enum CustomListItemStatus {
    CUSTOM_LIST_ITEM_STATUS_NORMAL = 0,
    CUSTOM_LIST_ITEM_STATUS_SELECTED = 1,
    CUSTOM_LIST_ITEM_STATUS_FOCUSED = 2,
};

// A part of a row of the older custom list that draws itself.
class ICustomListElement {
public:
    virtual ~ICustomListElement() = default;
    virtual result DrawElement(const Graphics::Canvas& canvas, const Graphics::Rectangle& rect,
                               CustomListItemStatus itemStatus) = 0;
};

class ListItemBase : public Base::Object {
public:
    ListItemBase();
    ~ListItemBase() override;
    ListItemBase(const ListItemBase&) = delete;
    ListItemBase& operator=(const ListItemBase&) = delete;

    Graphics::Dimension GetSize() const { return size_; }
    int GetHeight() const { return size_.height; }
    ListAnnexStyle GetAnnexStyle() const { return annex_; }
    result SetBackgroundColor(const Graphics::Color& color, ListItemDrawingStatus status = LIST_ITEM_DRAWING_STATUS_NORMAL);
    result SetBackgroundBitmap(const Graphics::Bitmap& bitmap, ListItemDrawingStatus status = LIST_ITEM_DRAWING_STATUS_NORMAL);
    result SetContextItem(const ListContextItem* contextItem) { context_ = contextItem; return E_SUCCESS; }
    const ListContextItem* GetContextItem() const { return context_; }
    // Whether a tap on the element reports it (links in rows); on by default.
    result SetElementSelectionEnabled(int elementId, bool enable);
    result RemoveElement(int elementId);
    int GetElementCount() const { return static_cast<int>(elements_.size()); }
    bool HasElement(int elementId) const;

    // Host side: the element under a point of the row (-1: none), the texts
    // of the row for readers and the driver, and painting.
    int GetElementIdAt(const Graphics::Point& local) const;
    // The link of a selectable rich-text element under the point of the
    // row; false when there is none.
    bool GetLinkAt(const Graphics::Point& local, Graphics::LinkInfo& info) const;
    Graphics::Rectangle GetElementBounds(int elementId) const;
    // A description line across the bottom of the row, in its colour.
    result SetDescriptionText(const Base::String& text);
    result SetDescriptionTextColor(const Graphics::Color& color);
    Base::String GetDescriptionText() const { return description_; }
    // With rich text on, the row's texts wrap over as many lines as their
    // element holds instead of one line.
    result SetRichTextEnabled(bool enable) { richText_ = enable; return E_SUCCESS; }
    bool IsRichTextEnabled() const { return richText_; }
    Base::String GetText() const;
    Base::String GetElementText(int elementId) const;
    void Paint(UiPainter& painter, const Graphics::Rectangle& screen, ListItemDrawingStatus status, bool checked,
               bool enabled) const;

protected:
    struct Element {
        int id = -1;
        ListItemElementType type = LIST_ITEM_ELEMENT_TYPE_TEXT;
        Graphics::Rectangle rect;
        Base::String text;
        int textSize = 30;
        Graphics::Color colors[3];
        bool sliding = false;
        bool selectable = true;
        HorizontalAlignment align = ALIGNMENT_LEFT;
        std::unique_ptr<Graphics::Bitmap> bitmaps[3];
        const ICustomElement* custom = nullptr;
        const ICustomListElement* customList = nullptr;
        const Graphics::EnrichedText* enriched = nullptr;
    };

    result ConstructItem(const Graphics::Dimension& size, ListAnnexStyle style);
    // Adds an element, replacing one with the same id.
    Element& PutElement(int id, const Graphics::Rectangle& rect, ListItemElementType type);
    Element* FindElement(int id);
    const Element* FindElement(int id) const;
    // Space on the right kept for the annex.
    int AnnexWidth() const;

private:
    void PaintAnnex(UiPainter& painter, const Graphics::Rectangle& screen, bool checked) const;

    Graphics::Dimension size_;
    Base::String description_;
    Graphics::Color descriptionColor_ = Graphics::Color(0x70, 0x70, 0x70);
    bool richText_ = false;
    ListAnnexStyle annex_ = LIST_ANNEX_STYLE_NORMAL;
    Graphics::Color backgrounds_[3];
    bool backgroundSet_[3] = {false, false, false};
    std::unique_ptr<Graphics::Bitmap> backgroundBitmaps_[3];
    const ListContextItem* context_ = nullptr;
    std::vector<std::unique_ptr<Element>> elements_;
};

}}}  // namespace Qel::Ui::Controls

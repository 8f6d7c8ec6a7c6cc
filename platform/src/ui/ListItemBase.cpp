/*
 * Stores one list row as a set of elements with ids and paints it for a given status. PutElement
 * adds or resets elements; their order in elements_ is the painting order, and hit tests walk it
 * backwards so that the topmost element wins. Paint draws the background, the elements, the
 * description and the annex, in that order. Element rectangles are relative to the row, and Paint
 * shifts them by the row's place on the screen.
 */
#include "Qel/Ui/Controls/ListItemBase.h"

#include "Qel/Graphics/Canvas.h"
#include "ui/UiBitmaps.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
const Color kPressed(0xC8, 0xDC, 0xF0);
const Color kMark(0x2C, 0x6E, 0xC8);
// A disabled row's texts: greyed, yet readable on a light row (contrast 5);
// on a row of another colour, a grey that stands out from it.
const Color kDisabledText(0x70, 0x70, 0x70);
constexpr int kAnnexWidth = 80;
}  // namespace

ListItemBase::ListItemBase() {
    // Slots follow the drawing status: normal, pressed, highlighted. These defaults leave
    // backgroundSet_ alone, which lets Paint tell them from colours set by the application.
    backgrounds_[0] = Color::COLOR_WHITE;
    backgrounds_[1] = kPressed;
    backgrounds_[2] = Color(0xE4, 0xEC, 0xF6);
}

ListItemBase::~ListItemBase() = default;

result ListItemBase::ConstructItem(const Graphics::Dimension& size, ListAnnexStyle style) {
    if (size.width < 0 || size.height < 0) return E_INVALID_ARG;
    if (style < LIST_ANNEX_STYLE_NORMAL || style > LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER) return E_INVALID_ARG;
    size_ = size;
    annex_ = style;
    return E_SUCCESS;
}

result ListItemBase::SetBackgroundColor(const Color& color, ListItemDrawingStatus status) {
    if (status < 0 || status > LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) return E_INVALID_ARG;
    backgrounds_[status] = color;
    backgroundSet_[status] = true;
    return E_SUCCESS;
}

result ListItemBase::SetBackgroundBitmap(const Graphics::Bitmap& bitmap, ListItemDrawingStatus status) {
    if (status < 0 || status > LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) return E_INVALID_ARG;
    backgroundBitmaps_[status] = CopyBitmap(&bitmap);
    return E_SUCCESS;
}

// An id already in use keeps its place in the painting order, but its old contents are wiped.
// Elements sit behind unique_ptr, so the returned reference stays valid when the vector grows; it
// ends when the element is removed.
ListItemBase::Element& ListItemBase::PutElement(int id, const Rectangle& rect, ListItemElementType type) {
    Element* e = FindElement(id);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
    } else {
        *e = Element();
    }
    e->id = id;
    e->rect = rect;
    e->type = type;
    e->colors[0] = e->colors[1] = e->colors[2] = Color::COLOR_BLACK;
    return *e;
}

ListItemBase::Element* ListItemBase::FindElement(int id) {
    for (auto& e : elements_)
        if (e->id == id) return e.get();
    return nullptr;
}

const ListItemBase::Element* ListItemBase::FindElement(int id) const {
    for (const auto& e : elements_)
        if (e->id == id) return e.get();
    return nullptr;
}

bool ListItemBase::HasElement(int elementId) const { return FindElement(elementId) != nullptr; }

result ListItemBase::SetElementSelectionEnabled(int elementId, bool enable) {
    Element* e = FindElement(elementId);
    if (!e) return E_OBJ_NOT_FOUND;
    e->selectable = enable;
    return E_SUCCESS;
}

result ListItemBase::RemoveElement(int elementId) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it)
        if ((*it)->id == elementId) {
            elements_.erase(it);
            return E_SUCCESS;
        }
    return E_OBJ_NOT_FOUND;
}

int ListItemBase::GetElementIdAt(const Point& local) const {
    // The last element added is on top.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if ((*it)->selectable && (*it)->rect.Contains(local)) return (*it)->id;
    // Also the answer when the point hits nothing but elements whose selection is disabled.
    return -1;
}

bool ListItemBase::GetLinkAt(const Point& local, Graphics::LinkInfo& info) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const Element& e = **it;
        if (!e.selectable || !e.rect.Contains(local)) continue;
        // The topmost selectable element under the point decides alone: if it has no link, one
        // beneath it is not tried. The point is made relative to the element, so (130, 25) in an
        // element at (100, 20) becomes (30, 5).
        return e.enriched != nullptr &&
               e.enriched->GetLinkInfoFromPosition(Point(local.x - e.rect.x, local.y - e.rect.y), info) == E_SUCCESS &&
               info.type != Graphics::LINK_TYPE_NONE;
    }
    return false;
}

Rectangle ListItemBase::GetElementBounds(int elementId) const {
    const Element* e = FindElement(elementId);
    // An unknown id gives a default rectangle rather than an error; HasElement tells the two cases
    // apart.
    return e ? e->rect : Rectangle();
}

Base::String ListItemBase::GetElementText(int elementId) const {
    const Element* e = FindElement(elementId);
    return e ? e->text : Base::String();
}

result ListItemBase::SetDescriptionText(const Base::String& text) {
    description_ = text;
    return E_SUCCESS;
}

result ListItemBase::SetDescriptionTextColor(const Color& color) {
    descriptionColor_ = color;
    return E_SUCCESS;
}

Base::String ListItemBase::GetText() const {
    Base::String out;
    // Empty texts add no separator. Elements "Anna", "" and "12:30" with the description "Missed"
    // give "Anna | 12:30 | Missed".
    for (const auto& e : elements_) {
        if (e->text.IsEmpty()) continue;
        if (!out.IsEmpty()) out.Append(" | ");
        out.Append(e->text);
    }
    if (!description_.IsEmpty()) {
        if (!out.IsEmpty()) out.Append(" | ");
        out.Append(description_);
    }
    return out;
}

// Shortens the description line only. Elements keep the rectangles they were given, so whoever
// adds them leaves room for the annex.
int ListItemBase::AnnexWidth() const { return annex_ == LIST_ANNEX_STYLE_NORMAL ? 0 : kAnnexWidth; }

void ListItemBase::Paint(UiPainter& painter, const Rectangle& screen, ListItemDrawingStatus status, bool checked,
                         bool enabled) const {
    // The status indexes the arrays unchecked and must be one of the three drawing statuses.
    Color bg = backgrounds_[status];
    // When the application set just the normal colour, a highlighted row keeps that colour instead
    // of the built-in one, while a pressed row still shows kPressed as feedback.
    if (status != LIST_ITEM_DRAWING_STATUS_NORMAL && !backgroundSet_[status] && backgroundSet_[0])
        bg = status == LIST_ITEM_DRAWING_STATUS_PRESSED ? kPressed : backgrounds_[0];
    painter.Fill(screen, bg);
    // A status without a bitmap of its own uses the normal one, which may be missing too.
    if (const Graphics::Bitmap* b = backgroundBitmaps_[status] ? backgroundBitmaps_[status].get() : backgroundBitmaps_[0].get())
        painter.Image(screen, *b);
    for (const auto& holder : elements_) {
        const Element& e = *holder;
        Rectangle r(screen.x + e.rect.x, screen.y + e.rect.y, e.rect.width, e.rect.height);
        // Has to stay ahead of PushClip, because the continue skips the matching PopClip.
        if (painter.CanSkip(r)) continue;
        UiPainter::PartScope part(painter, "element:" + std::to_string(e.id));
        painter.PushClip(r);
        switch (e.type) {
        case LIST_ITEM_ELEMENT_TYPE_TEXT: {
            // Takes the background chosen above, so the grey is judged against the colour the row
            // was filled with.
            Color c = enabled ? e.colors[status] : DimmedTextColor(kDisabledText, bg);
            // A sliding text runs through its element on the handset: its
            // "..." here is as meant.
            if (richText_) painter.WrappedText(r, e.text, e.textSize, c, e.align, false, e.sliding);
            else painter.Text(r, e.text, e.textSize, c, e.align, ALIGNMENT_MIDDLE, false, e.sliding);
            break;
        }
        case LIST_ITEM_ELEMENT_TYPE_BITMAP: {
            const Graphics::Bitmap* b = e.bitmaps[status] ? e.bitmaps[status].get() : e.bitmaps[0].get();
            if (b) painter.Image(r, *b);
            break;
        }
        case LIST_ITEM_ELEMENT_TYPE_CUSTOM: {
            // Custom parts draw on a canvas of their own rectangle: (0, 0) is
            // the element's top-left, and the list's clip still applies. A
            // paint that only traces colours calls no application.
            if (painter.TracesColours()) break;
            Graphics::Canvas canvas;
            // This break leaves just the switch, so PopClip below still runs.
            if (IsFailed(canvas.Construct(painter.GetCanvas(), r))) break;
            Rectangle clip = painter.GetClip();
            // A clip at (0, 300) over an element at (100, 280) starts at (-100, 20) on the
            // element's canvas.
            canvas.SetClipBounds(Rectangle(clip.x - r.x, clip.y - r.y, clip.width, clip.height));
            Rectangle local(0, 0, r.width, r.height);
            if (e.custom) const_cast<ICustomElement*>(e.custom)->OnDraw(canvas, local, status);
            else if (e.customList)
                const_cast<ICustomListElement*>(e.customList)
                    ->DrawElement(canvas, local, status == LIST_ITEM_DRAWING_STATUS_NORMAL ? CUSTOM_LIST_ITEM_STATUS_NORMAL
                                                                                          : CUSTOM_LIST_ITEM_STATUS_SELECTED);
            break;
        }
        case LIST_ITEM_ELEMENT_TYPE_ENRICHED_TEXT:
            if (e.enriched) painter.Enriched(r, *e.enriched);
            break;
        }
        painter.PopClip();
    }
    if (!description_.IsEmpty()) {
        UiPainter::PartScope part(painter, "description");
        // The line ends 6 above the bottom edge: in a row 100 high it spans 62 to 94. A row 480
        // wide gives it 448, or 368 beside an annex.
        Rectangle line(screen.x + 16, screen.y + screen.height - 38, screen.width - 32 - AnnexWidth(), 32);
        painter.Text(line, description_, 22, enabled ? descriptionColor_ : DimmedTextColor(kDisabledText, bg), ALIGNMENT_LEFT,
                     ALIGNMENT_MIDDLE);
    }
    PaintAnnex(painter, screen, checked);
}

void ListItemBase::PaintAnnex(UiPainter& painter, const Rectangle& screen, bool checked) const {
    if (annex_ == LIST_ANNEX_STYLE_NORMAL) return;
    // Centre of the strip kAnnexWidth wide at the right edge: 440 in a row 480 wide starting at 0.
    int cx = screen.x + screen.width - kAnnexWidth / 2;
    int cy = screen.y + screen.height / 2;
    switch (annex_) {
    case LIST_ANNEX_STYLE_MARK:
    case LIST_ANNEX_STYLE_RADIO: {
        Rectangle box(cx - 18, cy - 18, 36, 36);
        painter.Outline(box, kMark, 3);
        if (checked) painter.Fill(Rectangle(box.x + 8, box.y + 8, 20, 20), kMark);
        break;
    }
    case LIST_ANNEX_STYLE_ONOFF_SLIDING:
    case LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER: {
        Rectangle track(cx - 34, cy - 16, 68, 32);
        painter.Fill(track, checked ? kMark : Color(0xB0, 0xB0, 0xB0));
        // The knob is 28 wide in a track of 68, so offsets 2 and 38 leave a margin of 2 at either
        // end.
        painter.Fill(Rectangle(checked ? track.x + 38 : track.x + 2, track.y + 2, 28, 28), Color::COLOR_WHITE);
        break;
    }
    case LIST_ANNEX_STYLE_DETAILED:
        // Ten overlapping strips shrink from 20 high to 2 around cy and together form a triangle
        // that points right.
        for (int i = 0; i < 10; ++i) painter.Fill(Rectangle(cx - 5 + i, cy - 10 + i, 2, 20 - 2 * i), Color(0x80, 0x80, 0x80));
        break;
    default:
        break;
    }
}

}}}  // namespace Qel::Ui::Controls

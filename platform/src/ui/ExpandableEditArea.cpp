/*
 * A text box that grows and shrinks with the number of wrapped lines, up to a maximum. Each text
 * change recounts the lines, resizes the box if automatic resizing is on, and tells the listeners
 * when the count has changed. Height is derived from the height given at construction, which
 * stands for one line.
 */
#include "Qel/Ui/Controls/ExpandableEditArea.h"

#include "Qel/Graphics/Font.h"

#include <algorithm>

#include "ui/UiBitmaps.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Rectangle;

result ExpandableEditArea::Construct(const Rectangle& rect, ExpandableEditAreaStyle, InputStyle, int maxExpandableLines) {
    if (maxExpandableLines <= 0) return E_INVALID_ARG;
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    maxLines_ = maxExpandableLines;
    // The base for later heights. With a base of 60 and a line height of 36, three lines need 60 +
    // 2 * 36 = 132.
    baseHeight_ = rect.height;
    lines_ = 1;
    return E_SUCCESS;
}

// Turning it off returns to the one-line height. Counting goes on meanwhile, so turning it on
// again can apply the current number of lines at once.
result ExpandableEditArea::SetAutoResizingEnabled(bool enable) {
    autoResize_ = enable;
    if (!enable) SetSize(GetWidth(), baseHeight_);
    else SetSize(GetWidth(), baseHeight_ + (lines_ - 1) * GetLineHeight());
    return E_SUCCESS;
}

result ExpandableEditArea::SetMaximumSize(const Graphics::Dimension& size) {
    if (size.width < 0 || size.height < 0) return E_INVALID_ARG;
    maxSize_ = size;
    bounded_ = true;
    // Setting the current bounds again makes the new limit take effect immediately.
    return SetBounds(GetBounds());
}

result ExpandableEditArea::SetBounds(const Rectangle& rect) {
    Rectangle cut = rect;
    // There is no limit until SetMaximumSize has been called. After that, larger sizes are cut,
    // not refused.
    if (bounded_) {
        cut.width = std::min(cut.width, maxSize_.width);
        cut.height = std::min(cut.height, maxSize_.height);
    }
    return TextEditBase::SetBounds(cut);
}

int ExpandableEditArea::GetLineHeight() const {
    Graphics::Font font;
    if (IsFailed(font.Construct(Graphics::FONT_STYLE_PLAIN, GetTextSize()))) return GetTextSize();
    return font.GetMaxHeight() + font.GetLeading();
}

result ExpandableEditArea::SetBackgroundBitmap(EditStatus status, const Graphics::Bitmap& bitmap) {
    // The status indexes the background array, so it is checked first.
    if (status < 0 || status > EDIT_STATUS_PRESSED) return E_INVALID_ARG;
    backgrounds_[status] = CopyBitmap(&bitmap);
    return E_SUCCESS;
}

// Lines as the text wraps at the control's inner width.
int ExpandableEditArea::CountLines() const {
    const Base::String text = GetText();
    const int width = GetWidth() - 20;
    if (text.IsEmpty() || width <= 0) return 1;
    int lines = 1;
    int lineWidth = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (ch == u'\n') {
            ++lines;
            lineWidth = 0;
            continue;
        }
        int w = MeasureTextWidth(Base::String(ch), GetTextSize());
        // Breaks between characters, not words. With a width of 100 and characters 30 wide, three
        // fit and the fourth wraps, since 90 + 30 exceeds 100. The second condition lets a
        // character wider than the box stay on an empty line instead of adding a blank one before
        // it.
        if (lineWidth + w > width && lineWidth > 0) {
            ++lines;
            lineWidth = 0;
        }
        lineWidth += w;
    }
    return lines;
}

void ExpandableEditArea::OnTextChanged() {
    int lines = CountLines();
    if (lines > maxLines_) lines = maxLines_;
    // The count is capped first, so with a maximum of 3, going from four wrapped lines to five is
    // no change and nobody is told.
    if (lines == lines_) return;
    int old = lines_;
    lines_ = lines;
    if (autoResize_) SetSize(GetWidth(), baseHeight_ + (lines_ - 1) * GetLineHeight());
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IExpandableEditAreaEventListener*> listeners = lineListeners_;
    // Each listener gets one call per change, not one per line: pasting text that takes the box
    // from 1 line to 3 reports an addition with 3.
    for (IExpandableEditAreaEventListener* l : listeners) {
        if (!*token) return;
        if (lines_ > old) l->OnExpandableEditAreaLineAdded(*this, lines_);
        else l->OnExpandableEditAreaLineRemoved(*this, lines_);
    }
}

void ExpandableEditArea::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    int status = !IsEnabled() ? EDIT_STATUS_DISABLED : (HasFocus() ? EDIT_STATUS_HIGHLIGHTED : EDIT_STATUS_NORMAL);
    // A status without its own bitmap falls back to the normal one in slot 0.
    const Graphics::Bitmap* bg = backgrounds_[status] ? backgrounds_[status].get() : backgrounds_[0].get();
    if (bg) {
        painter.GetCanvas().DrawNinePatchedBitmap(screen, *bg);
    }
    PaintEditBox(painter, screen, true);
}

void ExpandableEditArea::DescribeState(std::string& out) const {
    TextEditBase::DescribeState(out);
    out += " lines=" + std::to_string(lines_);
}

}}}  // namespace Qel::Ui::Controls

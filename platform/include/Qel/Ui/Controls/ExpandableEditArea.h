#pragma once
// A multi-line input that grows by whole lines as the text wraps, up to a
// maximum line count and, when one is set, a maximum size, and reports each
// added or removed line. Belongs to its container; main thread.

#include <memory>
#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/TextEditBase.h"

namespace Qel { namespace Ui { namespace Controls {

class ExpandableEditArea;

class IExpandableEditAreaEventListener : public virtual IEventListener {
public:
    virtual void OnExpandableEditAreaLineAdded(ExpandableEditArea& source, int newLineCount) = 0;
    virtual void OnExpandableEditAreaLineRemoved(ExpandableEditArea& source, int newLineCount) = 0;
};

enum ExpandableEditAreaStyle { EXPANDABLE_EDIT_AREA_STYLE_NORMAL = 0, EXPANDABLE_EDIT_AREA_STYLE_TOKEN = 1 };
enum ExpandableEditAreaTitleStyle { EXPANDABLE_EDIT_AREA_TITLE_STYLE_NONE = 0, EXPANDABLE_EDIT_AREA_TITLE_STYLE_INNER = 1, EXPANDABLE_EDIT_AREA_TITLE_STYLE_TOP = 2 };

class ExpandableEditArea : public TextEditBase {
public:
    result Construct(const Graphics::Rectangle& rect, ExpandableEditAreaStyle style = EXPANDABLE_EDIT_AREA_STYLE_NORMAL,
                     InputStyle inputStyle = INPUT_STYLE_OVERLAY, int maxExpandableLines = 10);
    int GetMaxLineCount() const { return maxLines_; }
    int GetTextLineCount() const { return lines_; }
    int GetLineHeight() const;
    // On (the default), the area grows and shrinks with its lines, up to
    // the maximum line count; off, it keeps its size (lines still counted).
    result SetAutoResizingEnabled(bool enable);
    bool IsAutoResizingEnabled() const { return autoResize_; }
    result SetBackgroundBitmap(EditStatus status, const Graphics::Bitmap& bitmap);
    // The largest size the area takes, whether it grows with its lines or
    // is given bounds: wider or taller bounds are cut to it, and a maximum
    // below the present size shrinks the area at once. None by default;
    // E_INVALID_ARG for a negative width or height.
    result SetMaximumSize(const Graphics::Dimension& size);
    Graphics::Dimension GetMaximumSize() const { return maxSize_; }
    bool HasMaximumSize() const { return bounded_; }
    using Control::SetBounds;
    result SetBounds(const Graphics::Rectangle& rect) override;

    void AddExpandableEditAreaEventListener(IExpandableEditAreaEventListener& l) { AddListenerTo(lineListeners_, l); }
    void RemoveExpandableEditAreaEventListener(IExpandableEditAreaEventListener& l) { RemoveListenerFrom(lineListeners_, l); }

    const char* GetTypeName() const override { return "ExpandableEditArea"; }
    void DescribeState(std::string& out) const override;

protected:
    bool IsMultiLine() const override { return true; }
    void OnTextChanged() override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    int CountLines() const;

    int maxLines_ = 10;
    int lines_ = 1;
    int baseHeight_ = 0;
    bool autoResize_ = true;
    bool bounded_ = false;
    Graphics::Dimension maxSize_;
    std::unique_ptr<Graphics::Bitmap> backgrounds_[4];
    std::vector<IExpandableEditAreaEventListener*> lineListeners_;
};

}}}  // namespace Qel::Ui::Controls

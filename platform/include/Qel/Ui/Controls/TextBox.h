#pragma once
// Read-only multi-line text with an optional border and link detection;
// a tap on a detected link reports it to link listeners. Belongs to its
// container; main thread.

#include <memory>
#include <vector>

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum TextBoxBorder { TEXT_BOX_BORDER_NONE = 0, TEXT_BOX_BORDER_ROUNDED = 1 };
enum TextBoxStatus { TEXT_BOX_STATUS_NORMAL = 0, TEXT_BOX_STATUS_HIGHLIGHTED = 1, TEXT_BOX_STATUS_DISABLED = 2 };
enum TextBoxTextColor { TEXT_BOX_TEXT_COLOR_NORMAL = 0, TEXT_BOX_TEXT_COLOR_HIGHLIGHTED = 1, TEXT_BOX_TEXT_COLOR_DISABLED = 2 };

class TextBox : public Control {
public:
    TextBox();
    ~TextBox() override;

    result Construct(const Graphics::Rectangle& rect, TextBoxBorder border = TEXT_BOX_BORDER_ROUNDED);
    result SetText(const Base::String& text);
    result SetBounds(const Graphics::Rectangle& rect) override;
    using Control::SetBounds;
    Base::String GetText() const { return text_; }
    result AppendText(const Base::String& text);
    result Clear() { text_.Clear(); return E_SUCCESS; }
    int GetTextLength() const { return text_.GetLength(); }
    result SetTextSize(int size);
    // The height the box needs to show all of its text at its width, its
    // padding included (a box in a scroll panel is made that tall).
    int GetTextHeight();
    // Text colour of a kind (normal, highlighted while focused, disabled).
    result SetTextColor(TextBoxTextColor type, const Graphics::Color& color);
    // Background colour of a status; unset ones fall back to the normal one.
    result SetColor(TextBoxStatus status, const Graphics::Color& color);
    // A mask of LinkType kinds to detect (0 = none).
    void SetAutoLinkMask(unsigned long mask) { linkMask_ = mask & Graphics::LINK_TYPE_MAX; dirty_ = true; }
    unsigned long GetAutoLinkMask() const { return linkMask_; }
    void AddUiLinkEventListener(IUiLinkEventListener& l) { AddListenerTo(linkListeners_, l); }
    void RemoveUiLinkEventListener(IUiLinkEventListener& l) { RemoveListenerFrom(linkListeners_, l); }

    const char* GetTypeName() const override { return "TextBox"; }
    Base::String GetDisplayText() const override { return text_; }

    // Host side: the first detected link (the driver clicks it).
    bool ClickFirstLink();

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    // A tap on a detected link reports it.
    void OnTapped(const Graphics::Point& local) override;

private:
    // Lays the text out again (with its links) when it or the box changed.
    void Relayout();
    void NotifyLink(const Graphics::LinkInfo& info);

    Base::String text_;
    TextBoxBorder border_ = TEXT_BOX_BORDER_ROUNDED;
    int textSize_ = 30;
    Graphics::Color textColor_ = Graphics::Color::COLOR_BLACK;
    Graphics::Color textColors_[3];
    bool textColorSet_[3] = {false, false, false};
    Graphics::Color backgrounds_[3];
    bool backgroundSet_[3] = {false, false, false};
    int CurrentStatus() const;
    int laidOutStatus_ = 0;
    unsigned long linkMask_ = 0;
    std::vector<IUiLinkEventListener*> linkListeners_;
    bool dirty_ = true;
    // The element before the layout that refers to it, so it goes last.
    std::unique_ptr<Graphics::TextElement> element_;
    std::unique_ptr<Graphics::EnrichedText> layout_;
};

}}}  // namespace Qel::Ui::Controls

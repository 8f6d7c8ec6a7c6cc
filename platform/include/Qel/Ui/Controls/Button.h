#pragma once
// A push button: text and optional pictures per status; a tap (press and
// release inside) on an enabled button performs its action id on every
// action listener. A text with line breaks shows its lines one under the
// other. Belongs to its container; main thread.

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum ButtonStatus {
    BUTTON_STATUS_NORMAL = 0,
    BUTTON_STATUS_DISABLED = 1,
    BUTTON_STATUS_PRESSED = 2,
    BUTTON_STATUS_HIGHLIGHTED = 3,
};

class Button : public Control {
public:
    static constexpr int STATUS_COUNT = 4;

    Button();
    ~Button() override;

    result Construct(const Graphics::Rectangle& rect, const Base::String& text = Base::String());
    void SetText(const Base::String& text) { text_ = text; RequestRedraw(); }
    Base::String GetText() const { return text_; }
    void SetActionId(int actionId) { actionId_ = actionId; }
    int GetActionId() const { return actionId_; }
    void AddActionEventListener(IActionEventListener& listener) { AddListenerTo(actionListeners_, listener); }
    void RemoveActionEventListener(IActionEventListener& listener) { RemoveListenerFrom(actionListeners_, listener); }

    result SetTextSize(int size);
    int GetTextSize() const { return textSize_; }
    void SetTextHorizontalAlignment(HorizontalAlignment alignment) { hAlign_ = alignment; }
    void SetTextVerticalAlignment(VerticalAlignment alignment) { vAlign_ = alignment; }
    result SetColor(ButtonStatus status, const Graphics::Color& color);
    Graphics::Color GetColor(ButtonStatus status) const;
    void SetTextColor(const Graphics::Color& color) { textColors_[BUTTON_STATUS_NORMAL] = color; }
    void SetPressedTextColor(const Graphics::Color& color) { textColors_[BUTTON_STATUS_PRESSED] = color; }
    // Unset, a disabled text is a grey that stands out from the disabled colour.
    void SetDisabledTextColor(const Graphics::Color& color) {
        textColors_[BUTTON_STATUS_DISABLED] = color;
        disabledTextSet_ = true;
    }
    void SetHighlightedTextColor(const Graphics::Color& color) { textColors_[BUTTON_STATUS_HIGHLIGHTED] = color; }
    // Pictures are copied. Background pictures fill the button; the
    // foreground picture is drawn at the point.
    void SetNormalBackgroundBitmap(const Graphics::Bitmap& bitmap);
    void SetPressedBackgroundBitmap(const Graphics::Bitmap& bitmap);
    void SetHighlightedBackgroundBitmap(const Graphics::Bitmap& bitmap);
    void SetDisabledBackgroundBitmap(const Graphics::Bitmap& bitmap);
    void SetNormalBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap);
    void SetPressedBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap);

    ButtonStatus GetStatus() const;
    const char* GetTypeName() const override { return "Button"; }
    Base::String GetDisplayText() const override { return text_; }
    void DescribeState(std::string& out) const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;
    void PerformAction(int actionId);

private:
    Base::String text_;
    int actionId_ = -1;
    int textSize_ = 32;
    bool pressed_ = false;
    HorizontalAlignment hAlign_ = ALIGNMENT_CENTER;
    VerticalAlignment vAlign_ = ALIGNMENT_MIDDLE;
    Graphics::Color colors_[STATUS_COUNT];
    Graphics::Color textColors_[STATUS_COUNT];
    bool disabledTextSet_ = false;
    std::unique_ptr<Graphics::Bitmap> backgrounds_[STATUS_COUNT];
    std::unique_ptr<Graphics::Bitmap> normalBitmap_;
    std::unique_ptr<Graphics::Bitmap> pressedBitmap_;
    Graphics::Point bitmapPosition_;
    std::vector<IActionEventListener*> actionListeners_;
};

}}}  // namespace Qel::Ui::Controls

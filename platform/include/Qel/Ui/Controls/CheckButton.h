/*
 * Holds one checked flag and shows it in one of three forms, chosen by the style and told apart by
 * IsRadio and IsSwitch. The flag changes in two ways: SetSelected stores it directly, while a tap
 * arrives through OnTapped and also reports an action id to the listeners. Painting reads the same
 * flag together with texts and colours kept per status.
 */
#pragma once
// A check mark, radio mark or on/off switch with a text. A tap toggles it
// (a radio mark only turns on) and performs the checked or unchecked
// action id. Belongs to its container; main thread.

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum CheckButtonStyle {
    CHECK_BUTTON_STYLE_MARK = 0,
    CHECK_BUTTON_STYLE_MARK_WITH_DIVIDER = 1,
    CHECK_BUTTON_STYLE_ONOFF = 2,
    CHECK_BUTTON_STYLE_ONOFF_WITH_DIVIDER = 3,
    CHECK_BUTTON_STYLE_RADIO = 4,
    CHECK_BUTTON_STYLE_RADIO_WITH_DIVIDER = 5,
    CHECK_BUTTON_STYLE_ONOFF_SLIDING = 6,
};

// The first four values match ButtonStatus but not ButtonItemStatus, where pressed is 1 and
// disabled is 3, so values of that enum can't be passed here.
enum CheckButtonStatus {
    CHECK_BUTTON_STATUS_NORMAL = 0,
    CHECK_BUTTON_STATUS_DISABLED = 1,
    CHECK_BUTTON_STATUS_PRESSED = 2,
    CHECK_BUTTON_STATUS_HIGHLIGHTED = 3,
    CHECK_BUTTON_STATUS_SELECTED = 4,
};

enum BackgroundStyle { BACKGROUND_STYLE_DEFAULT = 0, BACKGROUND_STYLE_NONE = 1 };
enum GroupStyle {
    GROUP_STYLE_NONE = 0,
    GROUP_STYLE_SINGLE = 1,
    GROUP_STYLE_TOP = 2,
    GROUP_STYLE_MIDDLE = 3,
    GROUP_STYLE_BOTTOM = 4,
};

class CheckButton : public Control {
public:
    result Construct(const Graphics::Rectangle& rect, CheckButtonStyle style,
                     BackgroundStyle backgroundStyle = BACKGROUND_STYLE_DEFAULT, bool showTitle = false,
                     const Base::String& text = Base::String(), GroupStyle groupStyle = GROUP_STYLE_NONE);
    void SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId = -1);
    void GetActionId(int& checkedActionId, int& uncheckedActionId, int& selectedActionId) const;
    void AddActionEventListener(IActionEventListener& listener) { AddListenerTo(actionListeners_, listener); }
    void RemoveActionEventListener(IActionEventListener& listener) { RemoveListenerFrom(actionListeners_, listener); }
    // Stores the flag and asks for a redraw without calling any listener. It ignores the style, so
    // passing false clears a radio mark, which a tap can't do.
    void SetSelected(bool select) { selected_ = select; RequestRedraw(); }
    bool IsSelected() const { return selected_; }
    void SetText(const Base::String& text) { text_ = text; }
    Base::String GetText() const { return text_; }
    void SetTitleText(const Base::String& title) { title_ = title; }
    void SetTextHorizontalAlignment(HorizontalAlignment alignment) { hAlign_ = alignment; }
    // Changes textColor_ only; a colour set for a status in texts_ stays as it is.
    void SetTextColor(const Graphics::Color& color) { textColor_ = color; }
    // Background and text colours of a status (selected: while checked;
    // disabled: while not enabled); unset ones fall back to the normal one.
    result SetColor(CheckButtonStatus status, const Graphics::Color& color);
    result SetTextColor(CheckButtonStatus status, const Graphics::Color& color);
    CheckButtonStyle GetStyle() const { return style_; }

    const char* GetTypeName() const override { return "CheckButton"; }
    Base::String GetDisplayText() const override { return text_; }
    void DescribeState(std::string& out) const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTapped(const Graphics::Point& local) override;

private:
    // Styles 4 and 5 are radios and 0 and 1 fit neither test, so they are plain check marks. A new
    // style must be added to the matching test.
    bool IsRadio() const { return style_ == CHECK_BUTTON_STYLE_RADIO || style_ == CHECK_BUTTON_STYLE_RADIO_WITH_DIVIDER; }
    bool IsSwitch() const {
        return style_ == CHECK_BUTTON_STYLE_ONOFF || style_ == CHECK_BUTTON_STYLE_ONOFF_WITH_DIVIDER ||
               style_ == CHECK_BUTTON_STYLE_ONOFF_SLIDING;
    }

    CheckButtonStyle style_ = CHECK_BUTTON_STYLE_MARK;
    BackgroundStyle backgroundStyle_ = BACKGROUND_STYLE_DEFAULT;
    bool showTitle_ = false;
    Base::String text_;
    Base::String title_;
    bool selected_ = false;
    int checkedId_ = -1;
    int uncheckedId_ = -1;
    int selectedId_ = -1;
    HorizontalAlignment hAlign_ = ALIGNMENT_LEFT;
    Graphics::Color textColor_ = Graphics::Color::COLOR_BLACK;
    CheckButtonStatus CurrentStatus() const;
    struct StatusColor {
        // Tells an unset slot from one deliberately given the default colour, which the fallback
        // to normal depends on.
        bool set = false;
        Graphics::Color color;
    };
    // Both arrays have a slot for each CheckButtonStatus value, 0 to 4; a new status needs them
    // enlarged.
    StatusColor backgrounds_[5];
    StatusColor texts_[5];
    // Not owned: a listener must be removed before it is destroyed. Adding one twice keeps a
    // single entry.
    std::vector<IActionEventListener*> actionListeners_;
};

}}}  // namespace Qel::Ui::Controls

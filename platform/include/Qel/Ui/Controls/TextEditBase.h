#pragma once
// What every text input control shares (EditField, EditArea,
// ExpandableEditArea, SearchBar): the text with its length limit, guide and
// title texts, the overlay keypad (opening, closing, its action key and two
// command buttons) and the text, keypad and action listeners. A tap opens
// the keypad when it is enabled. Belongs to its container; main thread.
//
// The host has no on-screen keyboard to type on: text arrives through
// TypeText (the test driver and the control channel use it), which inserts
// at the cursor what fits under the limit and reports one text change.

#include <vector>

#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

class ScrollPanel;

enum EditStatus {
    EDIT_STATUS_NORMAL = 0,
    EDIT_STATUS_DISABLED = 1,
    EDIT_STATUS_HIGHLIGHTED = 2,
    EDIT_STATUS_PRESSED = 3,
};

enum EditTextColor { EDIT_TEXT_COLOR_NORMAL = 0, EDIT_TEXT_COLOR_DISABLED = 1, EDIT_TEXT_COLOR_HIGHLIGHTED = 2, EDIT_TEXT_COLOR_LINK = 3 };

enum EditInputModeCategory {
    EDIT_INPUTMODE_ALPHA = 0x1,
    EDIT_INPUTMODE_PREDICTIVE = 0x2,
    EDIT_INPUTMODE_NUMERIC = 0x4,
    EDIT_INPUTMODE_SYMBOL = 0x8,
};

enum InputStyle { INPUT_STYLE_FULLSCREEN = 0, INPUT_STYLE_OVERLAY = 1 };

// The keys the overlay keypad shows: letters and a space bar, or the digits
// alone for a control that takes numbers only.
enum KeypadLayout { KEYPAD_LAYOUT_LETTERS = 0, KEYPAD_LAYOUT_DIGITS = 1 };

enum CommandButtonPosition { COMMAND_BUTTON_POSITION_LEFT = 0, COMMAND_BUTTON_POSITION_RIGHT = 1 };

class TextEditBase : public Control {
public:
    static constexpr int DEFAULT_LIMIT = 1000;
    // Height of the overlay keypad on the portrait and the landscape screen.
    static constexpr int KEYPAD_HEIGHT = 340;
    static constexpr int KEYPAD_LANDSCAPE_HEIGHT = 250;

    TextEditBase();
    ~TextEditBase() override;

    // E_INVALID_ARG when the text is longer than the limit (nothing changes).
    virtual result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    int GetTextLength() const { return text_.GetLength(); }
    result AppendText(const Base::String& text);
    result AppendCharacter(mchar ch);
    // Inserts at the cursor and moves the cursor behind the insertion.
    result InsertTextAtCursorPosition(const Base::String& text);
    result Clear();
    result SetLimitLength(int limitLength);
    int GetTextLimitLength() const { return limit_; }
    // The cursor stands before the character of that index (0 to the
    // length); typing, inserting and backspace work at it. Setting or
    // appending text puts it at the end.
    int GetCursorPosition() const { return cursor_; }
    result SetCursorPosition(int position);

    void SetGuideText(const Base::String& text) { guide_ = text; }
    Base::String GetGuideText() const { return guide_; }
    void SetGuideTextColor(const Graphics::Color& color) { guideColor_ = color; }
    void SetTitleText(const Base::String& text) { title_ = text; }
    Base::String GetTitleText() const { return title_; }
    result SetTextSize(int size);
    int GetTextSize() const { return textSize_; }
    result SetColor(EditStatus status, const Graphics::Color& color);
    result SetTextColor(EditTextColor type, const Graphics::Color& color);
    void SetTextAlignment(HorizontalAlignment alignment) { hAlign_ = alignment; }
    void SetLowerCaseModeEnabled(bool enable) { lowerCase_ = enable; }
    bool IsLowerCaseModeEnabled() const { return lowerCase_; }
    result SetInputModeCategory(unsigned long categories, bool enable);
    unsigned long GetInputModeCategory() const { return inputModes_; }
    // A clear button at the right end of one-line fields empties the text.
    void SetClearButtonEnabled(bool enable) { clearButton_ = enable; }
    // A view-only control keeps its text but takes no typing.
    void SetViewModeEnabled(bool enable) { viewMode_ = enable; }

    // The overlay keypad.
    result SetKeypadEnabled(bool enable);
    bool IsKeypadEnabled() const { return keypadEnabled_; }
    void SetKeypadAction(KeypadAction action) { keypadAction_ = action; }
    KeypadAction GetKeypadAction() const { return keypadAction_; }
    void SetKeypadActionEnabled(bool enable) { keypadActionEnabled_ = enable; }
    result SetOverlayKeypadCommandButton(CommandButtonPosition position, const Base::String& text, int actionId);
    result SetOverlayKeypadCommandButtonVisible(bool visible) { commandsVisible_ = visible; return E_SUCCESS; }
    result ShowKeypad();
    result HideKeypad();
    bool IsKeypadOpen() const { return keypadOpen_; }
    // Where the keypad covers the screen (empty while closed).
    Graphics::Rectangle GetKeypadBounds() const;
    // Digits when the input mode category is numbers only.
    KeypadLayout GetKeypadLayout() const;

    void AddTextEventListener(ITextEventListener& l) { AddListenerTo(textListeners_, l); }
    void RemoveTextEventListener(ITextEventListener& l) { RemoveListenerFrom(textListeners_, l); }
    void AddKeypadEventListener(IKeypadEventListener& l) { AddListenerTo(keypadListeners_, l); }
    void RemoveKeypadEventListener(IKeypadEventListener& l) { RemoveListenerFrom(keypadListeners_, l); }
    void AddActionEventListener(IActionEventListener& l) { AddListenerTo(actionListeners_, l); }
    void RemoveActionEventListener(IActionEventListener& l) { RemoveListenerFrom(actionListeners_, l); }
    void AddUiLinkEventListener(IUiLinkEventListener& l) { AddListenerTo(linkListeners_, l); }
    // The kinds of link (Graphics::LinkType bits) shown as links in view mode.
    void SetAutoLinkMask(unsigned long mask) { autoLinkMask_ = mask & Graphics::LINK_TYPE_MAX; }
    unsigned long GetAutoLinkMask() const { return autoLinkMask_; }
    // The events of the scroll panel this control sits in, about this
    // control (its overlay keypad opening and closing, another control
    // taking the touch); nothing when it is in none.
    void AddScrollPanelEventListener(IScrollPanelEventListener& l) { AddListenerTo(panelListeners_, l); }
    void RemoveScrollPanelEventListener(IScrollPanelEventListener& l) { RemoveListenerFrom(panelListeners_, l); }
    // Word prediction of the keypad (the host keypad predicts nothing; the
    // switch is kept and shown in the dump).
    void SetTextPredictionEnabled(bool enable) { prediction_ = enable; }
    bool IsTextPredictionEnabled() const { return prediction_; }
    void RemoveUiLinkEventListener(IUiLinkEventListener& l) { RemoveListenerFrom(linkListeners_, l); }

    Base::String GetDisplayText() const override { return text_; }
    void DescribeState(std::string& out) const override;

    // ---- Host side ------------------------------------------------------
    // Types text as a person would: opens the keypad, appends what fits the
    // limit (E_MAX_EXCEEDED when some did not) and reports one change. A
    // field with the digit keypad takes digits only: a text with anything
    // else is refused whole (E_INVALID_ARG), nothing typed.
    result TypeText(const Base::String& text);
    // The keypad's action key (send, search, done, ...).
    result PressKeypadAction();
    // A command button of the overlay keypad.
    result PressKeypadCommandButton(CommandButtonPosition position);
    void PaintKeypad(UiPainter& painter);
    // Another control was touched while the keypad was open: a scroll panel
    // around the field hears of it, and the keypad closes.
    void CloseKeypadForOtherControl();
    // A tap on the open keypad at a screen point: a letter or the space bar
    // types, the action key and the command buttons perform.
    void TapKeypadAt(const Graphics::Point& screenPoint);
    // The screen turned while the keypad is open: when its bounds changed
    // the keypad listeners hear OnKeypadBoundsChanged (the form's client
    // area has changed with them) and a scroll panel around keeps the
    // field in view.
    void NotifyKeypadBoundsChanged();

protected:
    // Single-line controls drop line breaks from typed text.
    virtual bool IsMultiLine() const { return false; }
    virtual void OnTextChanged() {}
    void NotifyTextChanged();
    void NotifyTextCanceled();
    void PaintEditBox(UiPainter& painter, const Graphics::Rectangle& screen, bool multiLine);
    void OnTapped(const Graphics::Point& local) override;
    bool OnKeyInput(KeyCode keyCode, bool pressed) override;
    bool IsViewMode() const { return viewMode_; }
    void PerformEditAction(int actionId) { FireAction(*this, actionListeners_, actionId); }
    // Where the clear button is, in local coordinates (empty when there is none).
    Graphics::Rectangle ClearButtonArea() const;

private:
    Base::String Accepting(const Base::String& text) const;
    struct Key {
        Graphics::Rectangle rect;
        Base::String label;
        int kind;   // KEY_CHAR, KEY_ACTION or a command button position + KEY_COMMAND
    };
    std::vector<Key> KeypadKeys() const;
    ScrollPanel* EnclosingScrollPanel() const;
    // Tells the panel listeners of this control, after its scroll panel.
    template <typename F>
    void NotifyPanelListeners(F f);
    void Backspace();
    void InsertAtCursor(const Base::String& text);

    Base::String text_;
    int cursor_ = 0;
    Base::String guide_;
    Base::String title_;
    int limit_ = DEFAULT_LIMIT;
    int textSize_ = 30;
    HorizontalAlignment hAlign_ = ALIGNMENT_LEFT;
    Graphics::Color colors_[4];
    Graphics::Color textColors_[4];
    // Dark enough to read on the white field (contrast above 4.5).
    Graphics::Color guideColor_ = Graphics::Color(0x76, 0x76, 0x76);
    unsigned long autoLinkMask_ = 0;
    bool prediction_ = true;
    std::vector<IScrollPanelEventListener*> panelListeners_;
    bool lowerCase_ = false;
    bool clearButton_ = false;
    bool viewMode_ = false;
    unsigned long inputModes_ = EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL;
    bool keypadEnabled_ = true;
    bool keypadOpen_ = false;
    Graphics::Rectangle reportedKeypad_;   // the bounds listeners last heard of
    bool keypadActionEnabled_ = true;
    bool commandsVisible_ = true;
    KeypadAction keypadAction_ = KEYPAD_ACTION_ENTER;
    struct Command {
        bool set = false;
        Base::String text;
        int actionId = -1;
    } commands_[2];
    std::vector<ITextEventListener*> textListeners_;
    std::vector<IKeypadEventListener*> keypadListeners_;
    std::vector<IActionEventListener*> actionListeners_;
    std::vector<IUiLinkEventListener*> linkListeners_;
};

}}}  // namespace Qel::Ui::Controls

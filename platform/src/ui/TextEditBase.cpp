/*
 * Holds the text, cursor and keypad state shared by edit controls, and draws both the edit box and
 * the overlay keypad. Setters called by the program do not call NotifyTextChanged; typing,
 * deleting and the clear button do. A tap on the keypad is matched against KeypadKeys, the same
 * list that is painted, and goes on to typing, deleting, the action or a command button.
 * ShowKeypad and HideKeypad tell the keypad listeners first and the enclosing scroll panel after
 * them. Handlers may destroy the control, so a life token is checked between calls.
 */
#include "Qel/Ui/Controls/TextEditBase.h"

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "base/UnicodeText.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

TextEditBase::TextEditBase() {
    colors_[EDIT_STATUS_NORMAL] = Color::COLOR_WHITE;
    colors_[EDIT_STATUS_DISABLED] = Color(0xE8, 0xE8, 0xE8);
    colors_[EDIT_STATUS_HIGHLIGHTED] = Color::COLOR_WHITE;
    colors_[EDIT_STATUS_PRESSED] = Color(0xDD, 0xE8, 0xF4);
    // Fills every entry with black first; the disabled and link colours must be set after this
    // loop to last.
    for (Color& c : textColors_) c = Color::COLOR_BLACK;
    textColors_[EDIT_TEXT_COLOR_DISABLED] = Color(0x80, 0x80, 0x80);
    textColors_[EDIT_TEXT_COLOR_LINK] = Color::COLOR_BLUE;
}

TextEditBase::~TextEditBase() = default;

// Makes text fit for the field: a single line field gets a space for each line break character.
// The length stays the same, so "a\r\nb" becomes a, two spaces and b, and still counts 4 towards
// the limit.
Base::String TextEditBase::Accepting(const Base::String& text) const {
    if (IsMultiLine()) return text;
    Base::String single = text;
    single.Replace(u'\n', u' ');
    single.Replace(u'\r', u' ');
    return single;
}

result TextEditBase::SetText(const Base::String& text) {
    Base::String accepted = Accepting(text);
    // Too long a text is refused as a whole and the old text and cursor stay; only TypeText cuts a
    // text to fit.
    if (accepted.GetLength() > limit_) return E_INVALID_ARG;
    text_ = accepted;
    cursor_ = text_.GetLength();
    OnTextChanged();
    RequestRedraw();
    return E_SUCCESS;
}

result TextEditBase::AppendText(const Base::String& text) {
    Base::String accepted = Accepting(text);
    if (text_.GetLength() + accepted.GetLength() > limit_) return E_MAX_EXCEEDED;
    text_.Append(accepted);
    // Appending moves the cursor to the end, wherever it was before.
    cursor_ = text_.GetLength();
    OnTextChanged();
    RequestRedraw();
    return E_SUCCESS;
}

result TextEditBase::InsertTextAtCursorPosition(const Base::String& text) {
    Base::String accepted = Accepting(text);
    if (text_.GetLength() + accepted.GetLength() > limit_) return E_MAX_EXCEEDED;
    InsertAtCursor(accepted);
    OnTextChanged();
    RequestRedraw();
    return E_SUCCESS;
}

// Shared by InsertTextAtCursorPosition and TypeText. It checks no limit and sends no event, so the
// caller has to do both where needed. The cursor ends behind the inserted text: inserting 3 units
// at 2 leaves it at 5.
void TextEditBase::InsertAtCursor(const Base::String& text) {
    // The cursor is pulled back into the text first, so that the insert position is valid even if
    // the text has become shorter.
    if (cursor_ > text_.GetLength()) cursor_ = text_.GetLength();
    text_.Insert(text, cursor_);
    cursor_ += text.GetLength();
}

result TextEditBase::AppendCharacter(mchar ch) { return AppendText(Base::String(ch)); }

result TextEditBase::Clear() {
    text_.Clear();
    cursor_ = 0;
    OnTextChanged();
    RequestRedraw();
    return E_SUCCESS;
}

result TextEditBase::SetLimitLength(int limitLength) {
    if (limitLength <= 0) return E_INVALID_ARG;
    // A limit below the present length is refused instead of cutting the text, so the stored text
    // stays within the limit.
    if (text_.GetLength() > limitLength) return E_INVALID_OPERATION;
    limit_ = limitLength;
    return E_SUCCESS;
}

result TextEditBase::SetCursorPosition(int position) {
    // The position behind the last character is allowed: a text of 5 units takes 0 to 5.
    if (position < 0 || position > text_.GetLength()) return E_OUT_OF_RANGE;
    cursor_ = position;
    return E_SUCCESS;
}

result TextEditBase::SetTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    return E_SUCCESS;
}

result TextEditBase::SetColor(EditStatus status, const Color& color) {
    if (status < 0 || status > EDIT_STATUS_PRESSED) return E_INVALID_ARG;
    colors_[status] = color;
    return E_SUCCESS;
}

result TextEditBase::SetTextColor(EditTextColor type, const Color& color) {
    if (type < 0 || type > EDIT_TEXT_COLOR_LINK) return E_INVALID_ARG;
    textColors_[type] = color;
    return E_SUCCESS;
}

result TextEditBase::SetInputModeCategory(unsigned long categories, bool enable) {
    // Enabling replaces the whole set, while disabling clears just the given bits: with bits 1 and
    // 4 set, enabling 2 leaves 2, and disabling 1 leaves 4.
    if (enable) inputModes_ = categories;
    else inputModes_ &= ~categories;
    return E_SUCCESS;
}

result TextEditBase::SetKeypadEnabled(bool enable) {
    keypadEnabled_ = enable;
    if (!enable && keypadOpen_) HideKeypad();
    return E_SUCCESS;
}

result TextEditBase::SetOverlayKeypadCommandButton(CommandButtonPosition position, const Base::String& text, int actionId) {
    // The position is used as an index into commands_, so other values must be refused before the
    // writes below.
    if (position != COMMAND_BUTTON_POSITION_LEFT && position != COMMAND_BUTTON_POSITION_RIGHT) return E_INVALID_ARG;
    commands_[position].set = true;
    commands_[position].text = text;
    commands_[position].actionId = actionId;
    return E_SUCCESS;
}

// Opens the keypad in a fixed order: focus, the will-open event, the open state, the opened event,
// then the scroll panel. A control destroyed on the way still gives E_SUCCESS, and nothing more of
// it is touched. An already open keypad sends no events.
result TextEditBase::ShowKeypad() {
    if (!keypadEnabled_ || viewMode_) return E_INVALID_OPERATION;
    if (keypadOpen_) return E_SUCCESS;
    DispatchScope scope;
    auto token = GetLifeToken();
    // Moving the focus comes before any keypad event and can itself run handlers, which is why the
    // token is taken before it and checked after it.
    if (Frame* frame = Frame::GetActiveFrame()) frame->MoveFocusTo(this);
    if (!*token) return E_SUCCESS;
    std::vector<IKeypadEventListener*> listeners = keypadListeners_;
    for (IKeypadEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnKeypadWillOpen(*this);
    }
    if (!*token) return E_SUCCESS;
    // From here the form's client area ends at the keypad.
    keypadOpen_ = true;
    // Read only after keypadOpen_ is set, because GetKeypadBounds gives an empty rectangle while
    // the keypad is closed. NotifyKeypadBoundsChanged compares against this value.
    reportedKeypad_ = GetKeypadBounds();
    RequestRedraw();
    for (IKeypadEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnKeypadOpened(*this);
    }
    if (!*token) return E_SUCCESS;
    if (ScrollPanel* panel = EnclosingScrollPanel()) {
        // The panel hears of the keypad before its listeners do, so they run when it has already
        // handled the opening.
        panel->OnOverlayKeypadOpened(*this, GetKeypadBounds());
        if (!*token) return E_SUCCESS;
        NotifyPanelListeners([this](IScrollPanelEventListener& l) {
            l.OnOverlayControlCreated(*this);
            l.OnOverlayControlOpened(*this);
        });
    }
    return E_SUCCESS;
}

result TextEditBase::HideKeypad() {
    if (!keypadOpen_) return E_SUCCESS;
    // Cleared before any handler runs: a nested HideKeypad returns at once, and GetKeypadBounds is
    // already empty in OnKeypadClosed.
    keypadOpen_ = false;
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IKeypadEventListener*> listeners = keypadListeners_;
    for (IKeypadEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnKeypadClosed(*this);
    }
    if (!*token) return E_SUCCESS;
    if (ScrollPanel* panel = EnclosingScrollPanel()) {
        panel->OnOverlayKeypadClosed(*this);
        if (!*token) return E_SUCCESS;
        NotifyPanelListeners([this](IScrollPanelEventListener& l) { l.OnOverlayControlClosed(*this); });
    }
    return E_SUCCESS;
}

// The keypad spans the full width at the bottom of the screen and is computed on each call, so it
// follows a rotation. Without an active frame the default screen size is used.
Rectangle TextEditBase::GetKeypadBounds() const {
    if (!keypadOpen_) return Rectangle();
    Frame* frame = Frame::GetActiveFrame();
    Graphics::Dimension screen = frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    // Landscape means wider than high, so a square screen gets the portrait height.
    int height = screen.width > screen.height ? KEYPAD_LANDSCAPE_HEIGHT : KEYPAD_HEIGHT;
    return Rectangle(0, screen.height - height, screen.width, height);
}

void TextEditBase::NotifyKeypadBoundsChanged() {
    Rectangle pad = GetKeypadBounds();
    if (!keypadOpen_ || pad == reportedKeypad_) return;
    // Stored before the listeners run, so a nested call with the same bounds ends at the check
    // above and does not report them twice.
    reportedKeypad_ = pad;
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IKeypadEventListener*> listeners = keypadListeners_;
    for (IKeypadEventListener* l : listeners) {
        if (!*token) return;
        l->OnKeypadBoundsChanged(*this);
    }
    if (!*token) return;
    if (ScrollPanel* panel = EnclosingScrollPanel()) panel->KeepAboveKeypad(*this, GetKeypadBounds());
}

// Tells the panel and its listeners about the other control while the keypad is still open, and
// closes it after that. Either step may destroy the control, hence the token checks before going
// on.
void TextEditBase::CloseKeypadForOtherControl() {
    auto token = GetLifeToken();
    if (ScrollPanel* panel = EnclosingScrollPanel()) {
        panel->OnOtherControlTouched(*this);
        if (!*token) return;
        NotifyPanelListeners([this](IScrollPanelEventListener& l) { l.OnOtherControlSelected(*this); });
    }
    if (*token) HideKeypad();
}

// The callable is given each listener in turn. As the body stands in this source file, calls with
// new lambdas have to be made from here too, or they would not link.
template <typename F>
void TextEditBase::NotifyPanelListeners(F f) {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollPanelEventListener*> listeners = panelListeners_;
    for (IScrollPanelEventListener* l : listeners) {
        if (!*token) return;
        f(*l);
    }
}

// Walks up the owners and returns the nearest panel, so with nested panels the inner one is told
// about the keypad.
ScrollPanel* TextEditBase::EnclosingScrollPanel() const {
    for (Control* c = GetOwner(); c; c = c->GetOwner())
        if (auto* panel = dynamic_cast<ScrollPanel*>(c)) return panel;
    return nullptr;
}

void TextEditBase::NotifyTextChanged() {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<ITextEventListener*> listeners = textListeners_;
    for (ITextEventListener* l : listeners) {
        if (!*token) return;
        l->OnTextValueChanged(*this);
    }
}

void TextEditBase::NotifyTextCanceled() {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<ITextEventListener*> listeners = textListeners_;
    for (ITextEventListener* l : listeners) {
        if (!*token) return;
        l->OnTextValueChangeCanceled(*this);
    }
}

// Enters text as a user would: it opens the keypad if needed, cuts the text to the room left and
// reports the change. The result is E_MAX_EXCEEDED when something was cut, even though the part
// that fitted has been inserted.
result TextEditBase::TypeText(const Base::String& text) {
    if (!IsEnabled() || !IsVisible() || viewMode_) return E_INVALID_OPERATION;
    // The digit keypad has no other keys: a text that needs them is not typed.
    if (GetKeypadLayout() == KEYPAD_LAYOUT_DIGITS)
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] < u'0' || text[i] > u'9') return E_INVALID_ARG;
    // Everything up to here only checks, so a refused text such as "12a" on the digit keypad
    // neither opens the keypad nor types the 12.
    auto token = GetLifeToken();
    if (keypadEnabled_ && !keypadOpen_) ShowKeypad();
    if (!*token) return E_SUCCESS;
    Base::String accepted = Accepting(text);
    // Worked out after ShowKeypad, since handlers called there may have changed the text.
    int room = limit_ - text_.GetLength();
    result r = E_SUCCESS;
    if (accepted.GetLength() > room) {
        // Whole characters only: a pair of surrogates that does not fit
        // goes whole.
        int kept = room < 0 ? 0 : room;
        // With a limit of 10 and 9 units in the field, one unit is free. A character made of two
        // units would leave its high half here, so kept drops to 0 and nothing is inserted.
        if (kept > 0 && Base::Text::IsHighSurrogate(accepted[kept - 1])) --kept;
        Base::String part;
        accepted.SubString(0, kept, part);
        accepted = part;
        r = E_MAX_EXCEEDED;
    }
    if (lowerCase_) accepted.ToLowerCase();
    // Nothing left to insert means no change event, but r still tells whether text was cut.
    if (accepted.IsEmpty()) return r;
    InsertAtCursor(accepted);
    OnTextChanged();
    RequestRedraw();
    NotifyTextChanged();
    // r is a local, so returning it is fine even if a listener has destroyed the control.
    return r;
}

result TextEditBase::PressKeypadAction() {
    if (!keypadActionEnabled_) return E_INVALID_OPERATION;
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IKeypadEventListener*> listeners = keypadListeners_;
    for (IKeypadEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        // The action is only reported; closing the keypad or moving on to another field is up to
        // the listeners.
        l->OnKeypadActionPerformed(*this, keypadAction_);
    }
    return E_SUCCESS;
}

result TextEditBase::PressKeypadCommandButton(CommandButtonPosition position) {
    if (position != COMMAND_BUTTON_POSITION_LEFT && position != COMMAND_BUTTON_POSITION_RIGHT) return E_INVALID_ARG;
    // A command button can be pressed only while the keypad is open and after the button has been
    // set.
    if (!keypadOpen_ || !commands_[position].set) return E_INVALID_OPERATION;
    FireAction(*this, actionListeners_, commands_[position].actionId);
    return E_SUCCESS;
}

Rectangle TextEditBase::ClearButtonArea() const {
    // An empty rectangle means no clear button; drawing, text width and taps all go by this one
    // answer.
    if (!clearButton_ || IsMultiLine() || text_.IsEmpty() || viewMode_) return Rectangle();
    // In the control's own coordinates: at width 400 the button covers x 344 to 400.
    return Rectangle(GetWidth() - 56, 0, 56, GetHeight());
}

// A tap on the clear button empties the text and leaves focus and keypad as they are. Elsewhere it
// opens the keypad, which also takes the focus, or only takes the focus when the keypad is
// disabled or the control is in view mode.
void TextEditBase::OnTapped(const Point& local) {
    Rectangle clear = ClearButtonArea();
    if (!clear.IsEmpty() && clear.Contains(local)) {
        text_.Clear();
        cursor_ = 0;
        OnTextChanged();
        RequestRedraw();
        NotifyTextChanged();
        return;
    }
    if (keypadEnabled_ && !viewMode_) ShowKeypad();
    else if (Frame* frame = Frame::GetActiveFrame()) frame->MoveFocusTo(this);
}

bool TextEditBase::OnKeyInput(KeyCode keyCode, bool pressed) {
    if (keyCode == KEY_BACK && keypadOpen_) {
        if (pressed) {
            HideKeypad();
            NotifyTextCanceled();
        }
        return true;
    }
    return false;
}

void TextEditBase::PaintEditBox(UiPainter& painter, const Rectangle& screen, bool multiLine) {
    EditStatus status = !IsEnabled() ? EDIT_STATUS_DISABLED : (HasFocus() ? EDIT_STATUS_HIGHLIGHTED : EDIT_STATUS_NORMAL);
    // A background set on the control wins over the colours per status.
    painter.Fill(screen, HasBackground() ? GetBackgroundColor() : colors_[status]);
    painter.Outline(screen, HasFocus() ? Color(0x2C, 0x6E, 0xC8) : Color(0xA0, 0xA0, 0xA0), HasFocus() ? 2 : 1);
    int top = 0;
    if (!title_.IsEmpty()) {
        painter.Text(Rectangle(screen.x + 10, screen.y + 4, screen.width - 20, 26), title_, 22, Color(0x2C, 0x6E, 0xC8));
        // The title takes the top 28 pixels, and the text box below gets only the remaining
        // height.
        top = 28;
    }
    Rectangle clear = ClearButtonArea();
    // The text ends before the clear button: 400 wide with the 56 wide button leaves 324 for it.
    Rectangle box(screen.x + 10, screen.y + top, screen.width - 20 - clear.width, screen.height - top);
    if (!clear.IsEmpty()) {
        // A round grey button with a cross.
        int cx = screen.x + clear.x + clear.width / 2, cy = screen.y + clear.height / 2;
        painter.GetCanvas().FillEllipse(Color(0xB0, 0xB0, 0xB0), Rectangle(cx - 14, cy - 14, 28, 28));
        // Fifteen small squares along each diagonal, from -7 to 7 around the centre, make up the
        // two strokes of the cross.
        for (int i = -7; i <= 7; ++i) {
            painter.Fill(Rectangle(cx + i - 1, cy + i - 1, 3, 3), Color::COLOR_WHITE);
            painter.Fill(Rectangle(cx + i - 1, cy - i - 1, 3, 3), Color::COLOR_WHITE);
        }
    }
    Color textColor = textColors_[status == EDIT_STATUS_DISABLED ? EDIT_TEXT_COLOR_DISABLED : EDIT_TEXT_COLOR_NORMAL];
    // Drawn from the display text, not from text_, so a control can show something other than what
    // it stores. The guide appears whenever the display text is empty.
    const Base::String& shown = GetDisplayText();
    if (shown.IsEmpty()) {
        painter.Text(box, guide_, textSize_, guideColor_, hAlign_, multiLine ? ALIGNMENT_TOP : ALIGNMENT_MIDDLE);
    } else if (multiLine) {
        // What is typed scrolls through the field on the handset, so its
        // cut end is as meant; a guide text has to fit.
        painter.WrappedText(Rectangle(box.x, box.y + 6, box.width, box.height - 6), shown, textSize_, textColor, hAlign_,
                            false, true);
    } else {
        painter.Text(box, shown, textSize_, textColor, hAlign_, ALIGNMENT_MIDDLE, false, true);
    }
}

namespace {
// Command keys are numbered from KEY_COMMAND upwards, so KEY_COMMAND + 1 stands for position 1. It
// therefore has to stay the highest value here.
enum KeyKind { KEY_CHAR = 0, KEY_ACTION = 1, KEY_DELETE = 2, KEY_COMMAND = 10 };

const char* ActionLabel(KeypadAction action) {
    switch (action) {
    case KEYPAD_ACTION_GO: return "Go";
    case KEYPAD_ACTION_NEXT: return "Next";
    case KEYPAD_ACTION_SEND: return "Send";
    case KEYPAD_ACTION_SEARCH: return "Search";
    case KEYPAD_ACTION_LOGIN: return "Login";
    case KEYPAD_ACTION_SIGN_IN: return "Sign in";
    case KEYPAD_ACTION_JOIN: return "Join";
    case KEYPAD_ACTION_DONE: return "Done";
    default: return "Enter";
    }
}
}  // namespace

// Digits are used only when numeric input is on and both letters and symbols are off; with no
// category set at all the letter keypad is used.
KeypadLayout TextEditBase::GetKeypadLayout() const {
    const bool numbers = (inputModes_ & EDIT_INPUTMODE_NUMERIC) != 0;
    const bool others = (inputModes_ & (EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_SYMBOL)) != 0;
    return numbers && !others ? KEYPAD_LAYOUT_DIGITS : KEYPAD_LAYOUT_LETTERS;
}

// The keys of the overlay keypad in screen coordinates: a command strip on
// top, three rows of letters, then delete, the space bar and the action key;
// or three rows of digits, then delete, the 0 and the action key.
std::vector<TextEditBase::Key> TextEditBase::KeypadKeys() const {
    std::vector<Key> keys;
    Rectangle pad = GetKeypadBounds();
    if (pad.IsEmpty()) return keys;
    // The landscape keypad is lower: a narrower strip and lower keys.
    const bool low = pad.height < KEYPAD_HEIGHT;
    // Strip and four rows of keys add up to 70 + 4 * 62 = 318 in portrait and 54 + 4 * 46 = 238 in
    // landscape, which the keypad's height has to hold.
    const int strip = low ? 54 : 70;
    const int keyH = low ? 46 : 62;
    for (int p = 0; p < 2; ++p)
        if (commands_[p].set && commandsVisible_)
            keys.push_back({Rectangle(p == 0 ? pad.x + 8 : pad.x + pad.width / 2 + 4, pad.y + 8, pad.width / 2 - 12,
                                      strip - 16),
                            commands_[p].text, KEY_COMMAND + p});
    const bool digits = GetKeypadLayout() == KEYPAD_LAYOUT_DIGITS;
    const char* letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const char* digitRows[] = {"123", "456", "789"};
    const char* const* rows = digits ? digitRows : letterRows;
    // The widest row sets the key width: at 480 wide a letter key gets 48 and a digit key 160.
    const int keyW = pad.width / (digits ? 3 : 10);
    const int top = pad.y + strip;
    for (int r = 0; r < 3; ++r) {
        int n = static_cast<int>(std::char_traits<char>::length(rows[r]));
        // Shorter rows are centred: at 480 wide the nine keys of the second row start at 24 and
        // the seven of the third at 72.
        int x0 = pad.x + (pad.width - n * keyW) / 2;
        for (int i = 0; i < n; ++i) {
            char label[2] = {rows[r][i], 0};
            // The label is also the text that gets typed. Each key is drawn 3 pixels inside its
            // cell, so neighbours are 6 apart and a tap in the gap hits no key.
            keys.push_back({Rectangle(x0 + i * keyW + 3, top + r * keyH + 3, keyW - 6, keyH - 6), Base::String(label), KEY_CHAR});
        }
    }
    // The bottom row: delete, the middle key (the space bar or the 0), the action key.
    const int side = digits ? pad.width / 3 : pad.width / 4;
    const int y = top + 3 * keyH + 3;
    keys.push_back({Rectangle(pad.x + 3, y, side - 6, keyH - 6), Base::String("Del"), KEY_DELETE});
    // The middle key takes what the side keys leave: on a 480 wide letter keypad the sides get 120
    // each and the space bar 240, less the gaps.
    keys.push_back({Rectangle(pad.x + side + 3, y, pad.width - 2 * side - 6, keyH - 6), Base::String(digits ? "0" : " "),
                    KEY_CHAR});
    // With the action key off its place stays empty; the other keys do not move.
    if (keypadActionEnabled_)
        keys.push_back({Rectangle(pad.x + pad.width - side + 3, y, side - 6, keyH - 6),
                        Base::String(ActionLabel(keypadAction_)), KEY_ACTION});
    return keys;
}

// Removes the character before the cursor and reports the change. At the start of the text it does
// nothing and sends no event.
void TextEditBase::Backspace() {
    if (cursor_ > text_.GetLength()) cursor_ = text_.GetLength();
    if (cursor_ == 0) return;
    // One character: both halves of a surrogate pair.
    const bool pair = cursor_ >= 2 && Base::Text::IsLowSurrogate(text_[cursor_ - 1]) &&
                      Base::Text::IsHighSurrogate(text_[cursor_ - 2]);
    const int units = pair ? 2 : 1;
    // Moved back first, because the removal starts at the new cursor: with one plain letter and a
    // surrogate pair before it, the cursor goes from 3 to 1 and units 1 and 2 are removed.
    cursor_ -= units;
    text_.Remove(cursor_, units);
    OnTextChanged();
    RequestRedraw();
    NotifyTextChanged();
}

void TextEditBase::TapKeypadAt(const Point& screenPoint) {
    // The loop holds its own list of keys, so a label stays valid while handlers change the text
    // or the command buttons.
    for (const Key& key : KeypadKeys()) {
        if (!key.rect.Contains(screenPoint)) continue;
        if (key.kind == KEY_CHAR) TypeText(key.label);
        else if (key.kind == KEY_DELETE) Backspace();
        else if (key.kind == KEY_ACTION) PressKeypadAction();
        else PressKeypadCommandButton(static_cast<CommandButtonPosition>(key.kind - KEY_COMMAND));
        // Leaves right after the first hit, since the handlers just called may have changed or
        // destroyed the control.
        return;
    }
}

// Draws the keypad in screen coordinates from the same key list that TapKeypadAt searches. While
// the keypad is closed its bounds are empty and nothing is drawn.
void TextEditBase::PaintKeypad(UiPainter& painter) {
    Rectangle pad = GetKeypadBounds();
    if (pad.IsEmpty()) return;
    painter.Fill(pad, Color(0x28, 0x2C, 0x34));
    for (const Key& key : KeypadKeys()) {
        Color face = key.kind >= KEY_COMMAND || key.kind == KEY_ACTION ? Color(0x3C, 0x6E, 0xA8) : Color(0x50, 0x56, 0x60);
        painter.Fill(key.rect, face);
        painter.Text(key.rect, key.label, 26, Color::COLOR_WHITE, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
}

// Appends a part only where the state differs from the plain case, apart from the limit, which is
// always written. Each part starts with a space, so a derived control can add its own behind it.
void TextEditBase::DescribeState(std::string& out) const {
    if (autoLinkMask_ != 0) out += " links=" + std::to_string(autoLinkMask_);
    if (!prediction_) out += " prediction=off";
    if (!guide_.IsEmpty()) out += " guide=\"" + guide_.ToUtf8() + "\"";
    if (keypadOpen_) out += GetKeypadLayout() == KEYPAD_LAYOUT_DIGITS ? " keypad-open keypad=digits" : " keypad-open";
    out += " limit=" + std::to_string(limit_);
}

}}}  // namespace Qel::Ui::Controls

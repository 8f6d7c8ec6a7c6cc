#pragma once
// A modal box with a title, a text and up to three buttons. ShowAndWait
// shows it and runs a nested turn of the main loop (timers, posts, input
// keep running) until a button, the back key or the time-out closes it, and
// gives the button's result. A text taller than the screen leaves room for
// scrolls in its area: a drag along it or the side keys move it. Main
// thread; the caller owns the box.
//
// Host side: tests and the control channel answer boxes. ScriptAnswer
// queues answers that the next boxes take as soon as they open;
// AnswerOpenBox presses a result on the box that is open now; an open hook
// sees each box that opens without a scripted answer, inside its wait.

#include <functional>
#include <string>
#include <vector>

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum MessageBoxStyle {
    MSGBOX_STYLE_NONE = 0,
    MSGBOX_STYLE_OK = 1,
    MSGBOX_STYLE_CANCEL = 2,
    MSGBOX_STYLE_OKCANCEL = 3,
    MSGBOX_STYLE_YESNO = 4,
    MSGBOX_STYLE_YESNOCANCEL = 5,
    MSGBOX_STYLE_ABORTRETRYIGNORE = 6,
    MSGBOX_STYLE_CANCELTRYCONTINUE = 7,
    MSGBOX_STYLE_RETRYCANCEL = 8,
};

enum MessageBoxModalResult {
    MSGBOX_RESULT_CLOSE = 0,
    MSGBOX_RESULT_OK = 1,
    MSGBOX_RESULT_CANCEL = 2,
    MSGBOX_RESULT_YES = 3,
    MSGBOX_RESULT_NO = 4,
    MSGBOX_RESULT_ABORT = 5,
    MSGBOX_RESULT_TRY = 6,
    MSGBOX_RESULT_RETRY = 7,
    MSGBOX_RESULT_IGNORE = 8,
    MSGBOX_RESULT_CONTINUE = 9,
};

class MessageBox : public Control {
public:
    MessageBox();
    ~MessageBox() override;

    // timeout in milliseconds; 0 waits for a button.
    result Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style = MSGBOX_STYLE_NONE,
                     unsigned long timeout = 0);
    // E_INVALID_STATE when there is no main loop or the box is already open.
    result ShowAndWait(int& modalResult);
    MessageBoxStyle GetStyle() const { return style_; }
    Base::String GetTitleText() const { return title_; }
    Base::String GetText() const { return text_; }
    unsigned long GetTimeout() const { return timeout_; }

    const char* GetTypeName() const override { return "MessageBox"; }
    Base::String GetDisplayText() const override { return text_; }
    void DescribeState(std::string& out) const override;

    // ---- Host side ------------------------------------------------------
    static void ScriptAnswer(int modalResult);
    static void ClearScriptedAnswers();
    // The box being waited on now (the innermost), or null.
    static MessageBox* GetOpenBox();
    // Called on the main loop inside the wait of each box that opens with
    // no scripted answer queued, once the box is on the screen (a test's
    // look at the box; it may answer it). Null: none. Returns the previous.
    using OpenHook = std::function<void(MessageBox&)>;
    static OpenHook SetOpenHook(OpenHook hook);
    // Closes the open box with the result; E_INVALID_STATE when none is open.
    static result AnswerOpenBox(int modalResult);
    // Presses the button with that text (E_OBJ_NOT_FOUND when none has it).
    result PressButton(const Base::String& text);
    void Close(int modalResult);
    // The results of the buttons, left to right, and their texts.
    std::vector<int> GetButtonResults() const;
    static const char* GetResultText(int modalResult);

    // Sizes and centres the box for the screen as it is now (the frame
    // calls it when the screen turns).
    void Layout();
    // How far the text is scrolled, in pixels from its top.
    int GetTextScroll() const { return scroll_; }
    bool CanScroll(int dx, int dy) const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;
    bool OnKeyInput(KeyCode keyCode, bool pressed) override;

private:
    Graphics::Rectangle ButtonRect(int index, int count) const;
    // Where the text shows, in the box's coordinates.
    Graphics::Rectangle TextArea() const;
    int MaxScroll() const;
    void ScrollTo(int position);

    Base::String title_;
    Base::String text_;
    MessageBoxStyle style_ = MSGBOX_STYLE_NONE;
    unsigned long timeout_ = 0;
    bool open_ = false;
    bool closed_ = false;
    int result_ = MSGBOX_RESULT_CLOSE;
    MessageBox* outer_ = nullptr;
    int scroll_ = 0;
    int dragStartY_ = 0;
    int dragStartScroll_ = 0;
    bool dragged_ = false;
};

}}}  // namespace Qel::Ui::Controls

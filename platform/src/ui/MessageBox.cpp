#include "Qel/Ui/Controls/MessageBox.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Frame.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
std::deque<int>& Script() {
    static std::deque<int> answers;
    return answers;
}
MessageBox* g_open = nullptr;
MessageBox::OpenHook& Hook() {
    static MessageBox::OpenHook hook;
    return hook;
}

constexpr int kWidth = 440;
constexpr int kButtonHeight = 80;
constexpr int kTitleHeight = 56;
constexpr int kTextSize = 28;
constexpr int kTextWidth = kWidth - 40;
// Around the text: above it (under the title) and between it and the buttons.
constexpr int kMargin = 24;
// A press moved this far scrolls the text instead of pressing a button.
constexpr int kDragThreshold = 16;
}  // namespace

MessageBox::MessageBox() { Control::SetShowState(false); }

MessageBox::~MessageBox() {
    if (g_open == this) g_open = outer_;
    if (Frame* frame = Frame::GetActiveFrame()) frame->HideWindow(*this);
}

result MessageBox::Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style,
                             unsigned long timeout) {
    if (style < MSGBOX_STYLE_NONE || style > MSGBOX_STYLE_RETRYCANCEL) return E_INVALID_ARG;
    title_ = title;
    text_ = text;
    style_ = style;
    timeout_ = timeout;
    Layout();
    return E_SUCCESS;
}

// As high as the title, the text with its margins and the buttons need,
// within the screen.
void MessageBox::Layout() {
    Frame* frame = Frame::GetActiveFrame();
    Graphics::Dimension screen = frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    int h = 10 + (title_.IsEmpty() ? 0 : kTitleHeight) + kMargin + MeasureWrappedHeight(text_, kTextSize, kTextWidth) +
            kMargin + (GetButtonResults().empty() ? 0 : kButtonHeight + 10);
    h = std::min(h, screen.height - 40);
    SetBounds(Rectangle((screen.width - kWidth) / 2, (screen.height - h) / 2, kWidth, h));
    scroll_ = std::clamp(scroll_, 0, MaxScroll());
}

Rectangle MessageBox::TextArea() const {
    const int top = 10 + (title_.IsEmpty() ? 0 : kTitleHeight) + kMargin;
    const int bottom = GetHeight() - kMargin - (GetButtonResults().empty() ? 0 : kButtonHeight + 10);
    return Rectangle(20, top, kTextWidth, std::max(0, bottom - top));
}

int MessageBox::MaxScroll() const {
    return std::max(0, MeasureWrappedHeight(text_, kTextSize, kTextWidth) - TextArea().height);
}

bool MessageBox::CanScroll(int dx, int dy) const { return std::abs(dy) >= std::abs(dx) && MaxScroll() > 0; }

void MessageBox::ScrollTo(int position) {
    const int clamped = std::clamp(position, 0, MaxScroll());
    if (clamped == scroll_) return;
    scroll_ = clamped;
    RequestRedraw();
}

void MessageBox::OnTouchInput(TouchStatus status, const Point& local, bool) {
    if (status == TOUCH_PRESSED) {
        dragStartY_ = local.y;
        dragStartScroll_ = scroll_;
        dragged_ = false;
    } else if (status == TOUCH_MOVED && MaxScroll() > 0) {
        dragged_ = dragged_ || std::abs(local.y - dragStartY_) >= kDragThreshold;
        if (dragged_) ScrollTo(dragStartScroll_ - (local.y - dragStartY_));
    }
}

std::vector<int> MessageBox::GetButtonResults() const {
    switch (style_) {
    case MSGBOX_STYLE_OK: return {MSGBOX_RESULT_OK};
    case MSGBOX_STYLE_CANCEL: return {MSGBOX_RESULT_CANCEL};
    case MSGBOX_STYLE_OKCANCEL: return {MSGBOX_RESULT_OK, MSGBOX_RESULT_CANCEL};
    case MSGBOX_STYLE_YESNO: return {MSGBOX_RESULT_YES, MSGBOX_RESULT_NO};
    case MSGBOX_STYLE_YESNOCANCEL: return {MSGBOX_RESULT_YES, MSGBOX_RESULT_NO, MSGBOX_RESULT_CANCEL};
    case MSGBOX_STYLE_ABORTRETRYIGNORE: return {MSGBOX_RESULT_ABORT, MSGBOX_RESULT_RETRY, MSGBOX_RESULT_IGNORE};
    case MSGBOX_STYLE_CANCELTRYCONTINUE: return {MSGBOX_RESULT_CANCEL, MSGBOX_RESULT_TRY, MSGBOX_RESULT_CONTINUE};
    case MSGBOX_STYLE_RETRYCANCEL: return {MSGBOX_RESULT_RETRY, MSGBOX_RESULT_CANCEL};
    default: return {};
    }
}

const char* MessageBox::GetResultText(int modalResult) {
    switch (modalResult) {
    case MSGBOX_RESULT_OK: return "OK";
    case MSGBOX_RESULT_CANCEL: return "Cancel";
    case MSGBOX_RESULT_YES: return "Yes";
    case MSGBOX_RESULT_NO: return "No";
    case MSGBOX_RESULT_ABORT: return "Abort";
    case MSGBOX_RESULT_TRY: return "Try";
    case MSGBOX_RESULT_RETRY: return "Retry";
    case MSGBOX_RESULT_IGNORE: return "Ignore";
    case MSGBOX_RESULT_CONTINUE: return "Continue";
    default: return "Close";
    }
}

void MessageBox::ScriptAnswer(int modalResult) { Script().push_back(modalResult); }
void MessageBox::ClearScriptedAnswers() { Script().clear(); }
MessageBox* MessageBox::GetOpenBox() { return g_open; }

MessageBox::OpenHook MessageBox::SetOpenHook(OpenHook hook) {
    std::swap(Hook(), hook);
    return hook;
}

result MessageBox::AnswerOpenBox(int modalResult) {
    if (!g_open) return E_INVALID_STATE;
    g_open->Close(modalResult);
    return E_SUCCESS;
}

void MessageBox::Close(int modalResult) {
    if (!open_ || closed_) return;
    result_ = modalResult;
    closed_ = true;
    // Gone from the screen at once, not only when the waiting loop ends.
    if (g_open == this) g_open = outer_;
    Control::SetShowState(false);
    if (Frame* f = Frame::GetActiveFrame()) f->HideWindow(*this);
}

result MessageBox::ShowAndWait(int& modalResult) {
    modalResult = MSGBOX_RESULT_CLOSE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    Frame* frame = Frame::GetActiveFrame();
    if (!loop || !frame) return E_INVALID_STATE;
    if (open_) return E_INVALID_STATE;
    Layout();
    open_ = true;
    closed_ = false;
    result_ = MSGBOX_RESULT_CLOSE;
    outer_ = g_open;
    g_open = this;
    Control::SetShowState(true);
    frame->ShowWindow(*this);
    frame->ScheduleRedraw();

    auto token = GetLifeToken();
    Host::EventLoop::TimerId timer = 0;
    if (timeout_ > 0)
        timer = loop->AddTimer(std::chrono::milliseconds(timeout_), [this, token]() {
            if (*token) Close(MSGBOX_RESULT_CLOSE);
        });
    if (!Script().empty()) {
        int answer = Script().front();
        Script().pop_front();
        loop->Post([this, token, answer]() {
            if (*token) Close(answer);
        });
    } else {
        // A control-channel command that opened the box answers now; the
        // answer to the box comes as another command.
        Host::ControlChannel::AnswerNow("ok message box shown");
        if (Hook())
            loop->Post([this, token]() {
                if (*token && open_ && !closed_ && Hook()) {
                    OpenHook hook = Hook();   // it may set another
                    hook(*this);
                }
            });
    }
    loop->RunUntil([&token, this]() { return !*token || closed_; });
    if (!*token) return E_SUCCESS;   // deleted while open: the answer is lost
    if (timer) loop->CancelTimer(timer);
    open_ = false;
    if (g_open == this) g_open = outer_;
    outer_ = nullptr;
    Control::SetShowState(false);
    if (Frame* f = Frame::GetActiveFrame()) f->HideWindow(*this);
    modalResult = result_;
    return E_SUCCESS;
}

result MessageBox::PressButton(const Base::String& text) {
    for (int r : GetButtonResults())
        if (text.Equals(Base::String(GetResultText(r)), false)) {
            Close(r);
            return E_SUCCESS;
        }
    return E_OBJ_NOT_FOUND;
}

Rectangle MessageBox::ButtonRect(int index, int count) const {
    int w = (GetWidth() - 20 - (count - 1) * 10) / count;
    return Rectangle(10 + index * (w + 10), GetHeight() - kButtonHeight - 10, w, kButtonHeight);
}

void MessageBox::OnTapped(const Point& local) {
    if (dragged_) return;
    std::vector<int> results = GetButtonResults();
    for (int i = 0; i < static_cast<int>(results.size()); ++i)
        if (ButtonRect(i, static_cast<int>(results.size())).Contains(local)) {
            Close(results[i]);
            return;
        }
}

bool MessageBox::OnKeyInput(KeyCode keyCode, bool pressed) {
    if ((keyCode == KEY_SIDE_UP || keyCode == KEY_SIDE_DOWN) && MaxScroll() > 0) {
        const int step = TextArea().height * 3 / 4;
        if (pressed) ScrollTo(scroll_ + (keyCode == KEY_SIDE_DOWN ? step : -step));
        return true;
    }
    if (keyCode != KEY_BACK || !pressed) return false;
    std::vector<int> results = GetButtonResults();
    bool hasCancel = false;
    for (int r : results) hasCancel = hasCancel || r == MSGBOX_RESULT_CANCEL;
    Close(hasCancel ? MSGBOX_RESULT_CANCEL : MSGBOX_RESULT_CLOSE);
    return true;
}

void MessageBox::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, Color(0xF8, 0xF8, 0xF8));
    painter.Outline(screen, Color(0x50, 0x50, 0x50), 2);
    if (!title_.IsEmpty()) {
        UiPainter::PartScope part(painter, "title");
        painter.Text(Rectangle(screen.x + 16, screen.y + 10, screen.width - 32, 50), title_, 32,
                     Color(0x2C, 0x4A, 0x6E), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    }
    // The whole text, scrolled within its area.
    const Rectangle area = TextArea();
    const Rectangle shown(screen.x + area.x, screen.y + area.y, area.width, area.height);
    const int height = std::max(area.height, MeasureWrappedHeight(text_, kTextSize, kTextWidth));
    painter.PushClip(shown);
    {
        UiPainter::PartScope textPart(painter, "text");
        painter.WrappedText(Rectangle(shown.x, shown.y - scroll_, shown.width, height), text_, kTextSize,
                            Color::COLOR_BLACK, ALIGNMENT_CENTER);
    }
    painter.PopClip();
    // A text taller than its area shows that it goes on: a bar in the
    // margin on its right.
    painter.ScrollBar(*this, Rectangle(shown.x, shown.y, shown.width + 14, shown.height), scroll_, height);
    std::vector<int> results = GetButtonResults();
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        UiPainter::PartScope part(painter, "button:" + std::to_string(i));
        Rectangle r = ButtonRect(i, static_cast<int>(results.size()));
        Rectangle s(screen.x + r.x, screen.y + r.y, r.width, r.height);
        painter.Fill(s, Color(0xE0, 0xE4, 0xEA));
        painter.Outline(s, Color(0x90, 0x98, 0xA4));
        painter.Text(s, Base::String(GetResultText(results[i])), 28, Color::COLOR_BLACK, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
}

void MessageBox::DescribeState(std::string& out) const {
    out += " style=" + std::to_string(style_);
    if (!title_.IsEmpty()) out += " title=\"" + title_.ToUtf8() + "\"";
    if (scroll_) out += " scroll=" + std::to_string(scroll_);
    if (open_) out += " open";
}

}}}  // namespace Qel::Ui::Controls

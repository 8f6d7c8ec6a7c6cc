#include "Qel/Ui/WindowJudge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListViewBase.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Web/Controls/Web.h"

namespace Qel { namespace Ui {

using Controls::Frame;

namespace {

struct Waiting {
    Frame* frame;
    std::shared_ptr<const bool> frameAlive;
    Control* window;
    std::shared_ptr<const bool> alive;
    bool afterTurn;
};

struct State {
    WindowJudge::Listener listener;
    std::vector<Waiting> waiting;
    // Windows another one covered when their turn came: judged once they
    // are on top again.
    std::vector<Waiting> covered;
    // The loop the judging is posted to, while the task is queued there.
    Host::EventLoop* postedTo = nullptr;
    unsigned posts = 0;
    bool judging = false;
    bool turning = false;   // the judge's own turns are not judged again
    // Turns of the screen under way: a window is laid out anew only at
    // their end.
    int screenTurns = 0;
    // How the windows judged looked: one shown again as it was (by an
    // application that makes it anew as the screen turns, or every time
    // it opens) is not judged again until the listener is set again.
    std::deque<std::string> looks;
};

// Kept for the whole run: a queued task may go with its loop at exit.
State& TheState() {
    static State* state = new State;
    return *state;
}

// The queued task's: once it ran or was dropped unrun (its loop quit or
// went), the next window posts again.
struct Posted {
    explicit Posted(unsigned post) : post(post) {}
    unsigned post;
    ~Posted() {
        if (TheState().posts == post) TheState().postedTo = nullptr;
    }
};

bool IsLandscape(OrientationStatus s) {
    return s == ORIENTATION_STATUS_LANDSCAPE || s == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

bool ShowsLandscape(const Frame& frame) {
    Graphics::Dimension screen = frame.GetScreenSize();
    return screen.width > screen.height;
}

// The screen turns with the current form (a frame without one turns); a
// turn would close an open context menu, so none is made while one shows.
bool ScreenTurns(const Frame& frame) {
    for (Control* w : frame.GetWindows())
        if (dynamic_cast<Controls::ContextMenu*>(w)) return false;
    Controls::Form* form = frame.GetCurrentForm();
    return !form || form->GetOrientation() == ORIENTATION_AUTOMATIC_FOUR_DIRECTION;
}

// What a person sees of the window: its controls, their texts and places,
// on the screen as it is.
std::string LookOf(const Frame& frame, const Control& window) {
    Graphics::Dimension screen = frame.GetScreenSize();
    std::string look = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    std::function<void(const Control&)> add = [&](const Control& c) {
        if (!c.GetShowState()) return;
        Graphics::Rectangle r = c.GetAbsoluteBounds();
        look += std::string("\n") + c.GetTypeName() + " " + c.GetName().ToUtf8() + " " + std::to_string(r.x) + "," +
                std::to_string(r.y) + "," + std::to_string(r.width) + "," + std::to_string(r.height) + " " +
                c.GetDisplayText().ToUtf8();
        c.DescribeState(look);
        std::vector<Control*> children;
        c.CollectChildren(children);
        for (const Control* child : children) add(*child);
    };
    add(window);
    return look;
}

// Records the look; false when a window looking so was judged before.
bool IsNewLook(const Frame& frame, const Control& window) {
    constexpr size_t kKept = 256;
    std::deque<std::string>& looks = TheState().looks;
    std::string look = LookOf(frame, window);
    if (std::find(looks.begin(), looks.end(), look) != looks.end()) return false;
    if (looks.size() == kKept) looks.pop_front();
    looks.push_back(std::move(look));
    return true;
}

void Report(Frame& frame, Control& window, bool afterTurn) {
    WindowJudgement judgement;
    judgement.window = &window;
    judgement.kind = WindowJudge::KindOf(window);
    judgement.landscape = ShowsLandscape(frame);
    judgement.afterTurn = afterTurn;
    for (TextFinding& f : UiDriver(&frame).TextReport())
        if (f.window == &window) judgement.findings.push_back(std::move(f));
    WindowJudge::Listener listener = TheState().listener;   // it may set another
    if (listener) listener(judgement);
}

// Where the screen's lists, scroll panels and pages are scrolled to: a turn
// may move them (an application that counts its list's rows again as the
// screen turns, their heights taken anew), the turn back not return them.
class Scrolls {
public:
    explicit Scrolls(Frame& frame) {
        if (Controls::Form* form = frame.GetCurrentForm()) Keep(*form);
        for (Control* w : frame.GetWindows()) Keep(*w);
    }
    void Restore() const {
        for (const Kept& k : kept_) {
            if (!*k.alive) continue;
            if (auto* list = dynamic_cast<Controls::ListViewBase*>(k.control)) {
                const Controls::ListViewBase::ShownPlace now = list->GetShownPlace();
                if (now.row != k.place.row || now.into != k.place.into) list->ShowPlace(k.place);
            } else if (auto* panel = dynamic_cast<Controls::ScrollPanel*>(k.control)) {
                if (panel->GetScrollPosition() != k.position) panel->SetScrollPosition(k.position);
            } else if (auto* web = dynamic_cast<Web::Controls::Web*>(k.control)) {
                if (web->GetScrollPosition() != k.position) web->SetScrollPosition(k.position);
            }
        }
    }

private:
    struct Kept {
        Control* control;
        std::shared_ptr<const bool> alive;
        int position;
        Controls::ListViewBase::ShownPlace place;
    };
    void Keep(Control& c) {
        if (!c.GetShowState()) return;
        Kept k{&c, c.GetLifeToken(), -1, {}};
        if (auto* list = dynamic_cast<Controls::ListViewBase*>(&c)) {
            k.place = list->GetShownPlace();
            k.position = 0;
        } else if (auto* panel = dynamic_cast<Controls::ScrollPanel*>(&c)) {
            k.position = panel->GetScrollPosition();
        } else if (auto* web = dynamic_cast<Web::Controls::Web*>(&c)) {
            k.position = web->GetScrollPosition();
        }
        if (k.position >= 0) kept_.push_back(k);
        std::vector<Control*> children;
        c.CollectChildren(children);
        for (Control* child : children) Keep(*child);
    }
    std::vector<Kept> kept_;
};

// The window where it is, then turned the other way and back.
void Judge(const Waiting& w) {
    State& state = TheState();
    auto shown = [&] { return *w.frameAlive && *w.alive && w.frame->IsWindowShown(*w.window); };
    if (!shown()) return;
    if (w.frame->GetTopWindow() != w.window) {
        state.covered.push_back(w);
        return;
    }
    if (!IsNewLook(*w.frame, *w.window)) return;
    Report(*w.frame, *w.window, w.afterTurn);
    if (w.afterTurn || !shown() || !ScreenTurns(*w.frame)) return;
    const OrientationStatus was = w.frame->GetOrientationStatus();
    const Scrolls scrolls(*w.frame);
    state.turning = true;
    w.frame->InjectOrientation(IsLandscape(was) ? ORIENTATION_STATUS_PORTRAIT : ORIENTATION_STATUS_LANDSCAPE);
    // The window on top then: this one, or the one its application made
    // anew for the turned screen.
    Control* turned = *w.frameAlive ? w.frame->GetTopWindow() : nullptr;
    if (turned && (turned == w.window || !shown()) && IsNewLook(*w.frame, *turned)) Report(*w.frame, *turned, false);
    if (*w.frameAlive) w.frame->InjectOrientation(was);
    state.turning = false;
    if (!*w.frameAlive) return;
    UiDriver(w.frame).Settle();
    scrolls.Restore();
}

void JudgeWaiting() {
    State& state = TheState();
    state.postedTo = nullptr;   // what opens meanwhile is posted anew
    ++state.posts;
    // A loop the judging turns (a box the application opens as the screen
    // turns) leaves what waits to the judging under way.
    if (state.judging) return;
    state.judging = true;
    while (!state.waiting.empty() && state.listener) {
        Waiting w = state.waiting.front();
        state.waiting.erase(state.waiting.begin());
        Judge(w);
    }
    state.judging = false;
}

void PostJudging() {
    State& state = TheState();
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop || state.postedTo == loop) return;
    auto posted = std::make_shared<Posted>(++state.posts);
    state.postedTo = loop;
    if (!loop->Post([posted] { JudgeWaiting(); })) state.postedTo = nullptr;
}

void Enqueue(Frame& frame, Control& window, bool afterTurn) {
    State& state = TheState();
    for (const Waiting& w : state.waiting)
        if (w.window == &window && *w.alive && w.afterTurn == afterTurn) return;
    state.waiting.push_back(Waiting{&frame, frame.GetLifeToken(), &window, window.GetLifeToken(), afterTurn});
    if (!state.judging) PostJudging();
}

}  // namespace

std::string WindowJudgement::Screen() const { return "a " + kind + (landscape ? " in landscape" : ""); }

size_t WindowJudgement::UnreadableCount() const {
    return static_cast<size_t>(std::count_if(findings.begin(), findings.end(),
                                             [](const TextFinding& f) { return !f.IsReadable(); }));
}

WindowJudge::Listener WindowJudge::SetListener(Listener listener) {
    State& state = TheState();
    std::swap(state.listener, listener);
    state.looks.clear();
    if (!state.listener) {
        state.waiting.clear();
        state.covered.clear();
    }
    return listener;
}

bool WindowJudge::IsOn() { return static_cast<bool>(TheState().listener); }

std::string WindowJudge::KindOf(const Control& window) {
    if (dynamic_cast<const Controls::MessageBox*>(&window)) return "message box";
    if (dynamic_cast<const Controls::ContextMenu*>(&window)) return "context menu";
    if (dynamic_cast<const Controls::DatePicker*>(&window)) return "date picker";
    if (dynamic_cast<const Controls::Popup*>(&window)) return "popup";
    return "window";
}

void WindowJudge::JudgeIntoFile(const std::string& path) {
    SetListener([path](const WindowJudgement& judgement) {
        std::string lines;
        for (const TextFinding& f : judgement.findings)
            if (!f.IsReadable()) lines += judgement.Screen() + "\t" + f.ToLine() + "\n";
        if (lines.empty()) return;
        // One write a judgement: hosts of one session append side by side.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ssize_t written = ::write(fd, lines.data(), lines.size());
        (void)written;
        ::close(fd);
    });
}

void WindowJudge::JudgeIntoFileOfTheEnvironment() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    const char* path = std::getenv("QEL_JUDGE_WINDOWS");
    if (path && *path && !IsOn()) JudgeIntoFile(path);
}

void WindowJudge::WindowShown(Frame& frame, Control& window) {
    if (IsOn()) Enqueue(frame, window, false);
}

// A window its judging has not reached: judged now, as it stands and where
// it is (a turn here could make the application free it, or make another
// in its place, while it closes). One that another covers, or that closes
// in a turn of the screen (an application making its popups anew for the
// turned screen), laid out for the screen before it, goes unjudged.
void WindowJudge::WindowClosing(Frame& frame, Control& window) {
    State& state = TheState();
    if (!IsOn() || state.turning || state.screenTurns > 0) return;
    auto waits = [&](const Waiting& w) { return w.window == &window && *w.alive; };
    auto first = std::find_if(state.waiting.begin(), state.waiting.end(), waits);
    if (first == state.waiting.end()) return;
    const bool afterTurn = first->afterTurn;
    state.waiting.erase(std::remove_if(state.waiting.begin(), state.waiting.end(), waits), state.waiting.end());
    if (frame.GetTopWindow() != &window) return;
    // A box or popup closing is marked hidden before the frame hears of it.
    const bool hidden = !window.GetShowState();
    if (hidden) window.Control::SetShowState(true);
    if (IsNewLook(frame, window)) Report(frame, window, afterTurn);
    if (hidden) window.Control::SetShowState(false);
}

void WindowJudge::WindowHidden(Frame& frame) {
    State& state = TheState();
    if (!IsOn() || state.covered.empty()) return;
    std::vector<Waiting> covered;
    covered.swap(state.covered);
    for (const Waiting& w : covered) {
        if (!*w.alive || !*w.frameAlive) continue;
        if (w.frame->GetTopWindow() == w.window) Enqueue(*w.frame, *w.window, w.afterTurn);
        else if (w.frame->IsWindowShown(*w.window)) state.covered.push_back(w);
    }
}

void WindowJudge::ScreenTurning(Frame&) { ++TheState().screenTurns; }

void WindowJudge::ScreenTurned(Frame& frame) {
    if (TheState().screenTurns > 0) --TheState().screenTurns;
    if (!IsOn() || TheState().turning) return;
    for (Control* w : frame.GetWindows()) Enqueue(frame, *w, true);
}

}}  // namespace Qel::Ui

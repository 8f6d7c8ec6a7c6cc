#include "Qel/Ui/WindowJudge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListViewBase.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/Progress.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Web/Controls/Web.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui {

using Controls::Frame;

namespace {

struct Waiting {
    Frame* frame;
    std::shared_ptr<const bool> frameAlive;
    Control* window;
    std::shared_ptr<const bool> alive;
    bool afterTurn;
    bool afterChange;
};

// A window judged while it stays open, with its texts and controls as the
// judging left them: a change of them has it judged again.
struct Judged {
    Frame* frame;
    std::shared_ptr<const bool> frameAlive;
    Control* window;
    std::shared_ptr<const bool> alive;
    std::string look;
};

struct State {
    WindowJudge::Listener listener;
    std::vector<Waiting> waiting;
    std::vector<Judged> judged;
    // The loop whose settled turns look for changes, while it lives.
    Host::EventLoop* watching = nullptr;
    std::weak_ptr<const void> watchingAlive;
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
// on the screen as it is (an animation's frame and a progress bar's value
// are no texts), and the colours its texts and fills are painted in (a
// text may turn pale alone).
std::string LookOf(const Frame& frame, const Control& window) {
    Graphics::Dimension screen = frame.GetScreenSize();
    std::string look = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    std::function<void(const Control&)> add = [&](const Control& c) {
        if (!c.GetShowState()) return;
        Graphics::Rectangle r = c.GetAbsoluteBounds();
        look += std::string("\n") + c.GetTypeName() + " " + c.GetName().ToUtf8() + " " + std::to_string(r.x) + "," +
                std::to_string(r.y) + "," + std::to_string(r.width) + "," + std::to_string(r.height) + " " +
                c.GetDisplayText().ToUtf8();
        if (!dynamic_cast<const Controls::Animation*>(&c) && !dynamic_cast<const Controls::Progress*>(&c))
            c.DescribeState(look);
        std::vector<Control*> children;
        c.CollectChildren(children);
        for (const Control* child : children) add(*child);
    };
    add(window);
    static Graphics::Canvas* scratch = [] {
        auto* canvas = new Graphics::Canvas();
        canvas->Construct(Graphics::Rectangle(0, 0, 1, 1));
        return canvas;
    }();
    look += "\ncolours";
    UiPainter colours(*scratch, look);
    const_cast<Control&>(window).Paint(colours);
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

void Report(Frame& frame, Control& window, bool afterTurn, bool afterChange) {
    WindowJudgement judgement;
    judgement.window = &window;
    judgement.kind = WindowJudge::KindOf(window);
    judgement.landscape = ShowsLandscape(frame);
    judgement.afterTurn = afterTurn;
    judgement.afterChange = afterChange;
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

void SettledTurn();

// The loop's settled turns look for changes of the windows judged while
// any stays open.
void WatchForChanges(bool on) {
    State& state = TheState();
    Host::EventLoop* loop = state.watchingAlive.expired() ? nullptr : state.watching;
    if (on && !loop) {
        loop = Host::EventLoop::Current();
        if (!loop) return;
        loop->SetSettledTask(&SettledTurn);
        state.watching = loop;
        state.watchingAlive = loop->GetLifeToken();
    } else if (!on && loop) {
        loop->SetSettledTask(nullptr);
        state.watching = nullptr;
        state.watchingAlive.reset();
    }
}

// The window as the judging leaves it, to be judged again once its texts
// or controls differ.
void Remember(Frame& frame, Control& window) {
    State& state = TheState();
    if (!*window.GetLifeToken() || !frame.IsWindowShown(window)) return;
    std::string look = LookOf(frame, window);
    for (Judged& j : state.judged)
        if (j.window == &window && *j.alive) {
            j.look = std::move(look);
            return;
        }
    state.judged.push_back(Judged{&frame, frame.GetLifeToken(), &window, window.GetLifeToken(), std::move(look)});
    WatchForChanges(true);
}

// The window where it is, then turned the other way and back.
void Judge(const Waiting& w) {
    State& state = TheState();
    auto shown = [&] { return *w.frameAlive && *w.alive && w.frame->IsWindowShown(*w.window); };
    if (!shown()) return;
    if (w.frame->GetTopWindow() != w.window) {
        state.covered.push_back(w);
        return;
    }
    if (!IsNewLook(*w.frame, *w.window)) {
        Remember(*w.frame, *w.window);
        return;
    }
    Report(*w.frame, *w.window, w.afterTurn, w.afterChange);
    if (w.afterTurn || !shown() || !ScreenTurns(*w.frame)) {
        if (shown()) Remember(*w.frame, *w.window);
        return;
    }
    const OrientationStatus was = w.frame->GetOrientationStatus();
    const Scrolls scrolls(*w.frame);
    state.turning = true;
    w.frame->InjectOrientation(IsLandscape(was) ? ORIENTATION_STATUS_PORTRAIT : ORIENTATION_STATUS_LANDSCAPE);
    // The window on top then: this one, or the one its application made
    // anew for the turned screen.
    Control* turned = *w.frameAlive ? w.frame->GetTopWindow() : nullptr;
    if (turned && (turned == w.window || !shown()) && IsNewLook(*w.frame, *turned))
        Report(*w.frame, *turned, false, w.afterChange);
    if (*w.frameAlive) w.frame->InjectOrientation(was);
    state.turning = false;
    if (!*w.frameAlive) return;
    UiDriver(w.frame).Settle();
    scrolls.Restore();
    if (Control* top = w.frame->GetTopWindow()) Remember(*w.frame, *top);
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
    state.waiting.push_back(Waiting{&frame, frame.GetLifeToken(), &window, window.GetLifeToken(), afterTurn, false});
    if (!state.judging) PostJudging();
}

// At the end of a turn that left nothing to run: each window judged that
// is on top and waits for no judging is judged again when its texts or
// controls changed since (a label given a long error, a control added, an
// item added to an open menu).
void SettledTurn() {
    State& state = TheState();
    if (!state.listener || state.judging || state.turning || state.screenTurns > 0) return;
    std::vector<Waiting> changed;
    for (auto it = state.judged.begin(); it != state.judged.end();) {
        Judged& j = *it;
        if (!*j.alive || !*j.frameAlive || !j.frame->IsWindowShown(*j.window)) {
            it = state.judged.erase(it);
            continue;
        }
        ++it;
        auto waits = [&](const Waiting& w) { return w.window == j.window && *w.alive; };
        if (j.frame->GetTopWindow() != j.window || std::any_of(state.waiting.begin(), state.waiting.end(), waits) ||
            std::any_of(state.covered.begin(), state.covered.end(), waits))
            continue;
        std::string look = LookOf(*j.frame, *j.window);
        if (look == j.look) continue;
        j.look = std::move(look);
        changed.push_back(Waiting{j.frame, j.frameAlive, j.window, j.alive, false, true});
    }
    if (state.judged.empty()) WatchForChanges(false);
    if (changed.empty()) return;
    state.judging = true;
    for (const Waiting& w : changed) Judge(w);
    state.judging = false;
    // What opened meanwhile.
    if (!state.waiting.empty()) PostJudging();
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
        state.judged.clear();
        WatchForChanges(false);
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
    if (!IsOn()) return;
    // One judged before, changed since the last settled turn: judged as it
    // closes, as one the judging had not reached.
    std::string judgedLook;
    bool wasJudged = false;
    for (auto it = state.judged.begin(); it != state.judged.end(); ++it)
        if (it->window == &window && *it->alive) {
            judgedLook = std::move(it->look);
            wasJudged = true;
            state.judged.erase(it);
            break;
        }
    if (state.turning || state.screenTurns > 0) return;
    auto waits = [&](const Waiting& w) { return w.window == &window && *w.alive; };
    auto first = std::find_if(state.waiting.begin(), state.waiting.end(), waits);
    if (first == state.waiting.end() && !wasJudged) return;
    const bool afterTurn = first != state.waiting.end() && first->afterTurn;
    const bool afterChange = first == state.waiting.end();
    state.waiting.erase(std::remove_if(state.waiting.begin(), state.waiting.end(), waits), state.waiting.end());
    if (frame.GetTopWindow() != &window) return;
    // A box or popup closing is marked hidden before the frame hears of it.
    const bool hidden = !window.GetShowState();
    if (hidden) window.Control::SetShowState(true);
    if ((!afterChange || LookOf(frame, window) != judgedLook) && IsNewLook(frame, window))
        Report(frame, window, afterTurn, afterChange);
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

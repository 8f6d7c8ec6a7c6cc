#pragma once
// Host side: the readable-text report of every window that opens above the
// forms (message boxes, popups, context menus, date pickers), for tests and
// scripted sessions to judge. Nothing happens until a listener is set.
//
// With a listener, each window the frame shows is judged on the next turn
// of the main loop, if it is still shown then (a message box before a
// scripted answer takes it; one that another window covers by then once it
// is on top again): its texts in the orientation it opened in, then, where
// the screen turns (the current form follows the orientation; a context
// menu, which a turn closes, is judged where it opened), turned to the
// other orientation, judged again and turned back, the main loop's pending
// work run so that what lies under it is as before. A turn of the screen
// while windows are open judges them again, where they were turned to, on
// the next turn of the loop. A window whose texts or controls change while
// it stays open (a label given another text, a control added or moved, an
// item added to an open menu) is judged again as a new one is, at the end
// of the next turn that leaves the loop nothing to run (a settled turn), or
// at its close when it closes first. One that closes before its judging, is
// hidden or destroyed (by a timer or a reply, which a loop turn runs before
// posted work, or by the application at once), is judged at its close, as
// it stands and in that orientation only, unless it closes inside a turn of
// the screen, still laid out for the screen before it. The listener hears
// each judgement while the screen shows it (it may save a picture of it).
//
// A host started with QEL_JUDGE_WINDOWS naming a file (scripted sessions
// set it) judges so from its first frame on, and appends each unreadable
// text it finds to the file, a line each: "<screen>\t<report line>".

#include <functional>
#include <string>
#include <vector>

#include "Qel/Ui/TextFinding.h"

namespace Qel { namespace Ui {

class Control;
namespace Controls { class Frame; }

struct WindowJudgement {
    Control* window = nullptr;
    // "message box", "popup", "context menu", "date picker" or "window".
    std::string kind;
    bool landscape = false;
    // Judged again after the screen was turned with it open (not by the judge).
    bool afterTurn = false;
    // Judged again because its texts or controls changed while it was open.
    bool afterChange = false;
    // The report's findings of the window's own texts, readable or not.
    std::vector<TextFinding> findings;

    // The screen it is judged as: "a popup", "a popup in landscape".
    std::string Screen() const;
    size_t UnreadableCount() const;
};

class WindowJudge {
public:
    using Listener = std::function<void(const WindowJudgement&)>;
    // Null: nothing is judged. Returns the previous listener.
    static Listener SetListener(Listener listener);
    static bool IsOn();

    // Judges into the file: appends each unreadable text found to it, a
    // line each, "<screen>\t<report line>" (what a host started with
    // QEL_JUDGE_WINDOWS does).
    static void JudgeIntoFile(const std::string& path);

    // The kind of window a control is ("popup", ...).
    static std::string KindOf(const Control& window);

    // From the frame: judging into the file QEL_JUDGE_WINDOWS names, once,
    // unless a listener is set; a window was added to the shown ones, is
    // about to leave them (still among them), or left them; the screen
    // starts to turn, and has turned.
    static void JudgeIntoFileOfTheEnvironment();
    static void WindowShown(Controls::Frame& frame, Control& window);
    static void WindowClosing(Controls::Frame& frame, Control& window);
    static void WindowHidden(Controls::Frame& frame);
    static void ScreenTurning(Controls::Frame& frame);
    static void ScreenTurned(Controls::Frame& frame);
};

}}  // namespace Qel::Ui

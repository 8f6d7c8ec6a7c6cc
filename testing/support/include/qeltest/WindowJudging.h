#pragma once
// Every message box, popup, context menu and date picker a test opens is
// judged by the readable-text report (Qel/Ui/WindowJudge.h): where it opens,
// and turned to the other orientation and back where the screen turns;
// again after the test turns the screen with it open. An unreadable text of
// it fails the test that opened it, unless the deliverable's
// expected-findings.txt names it for the window's screen:
//
//   a message box | contrast | Delete the chat?
//   a popup in landscape | cut cut=Popup:IDP_ASK | Delete the chat with Ada?
//   a context menu | contrast | New chat
//
// ("a date picker" likewise; "*" names any screen). The failure lists each
// report line with the line its list would take, and the path of a picture
// of the screen. Inside a form tour's case a window is judged under the
// case's screen instead ("the delete question", "... in landscape").
//
// Each test program that qel_add_tests builds turns this on for its
// deliverable before its tests run; the platform's own tests have no list.

#include <string>

namespace qeltest {

// Judges every window from now on against the deliverable's list (the top
// folder holding its expected-findings.txt; empty: no list). Returns the
// deliverable judged for before.
std::string JudgeWindowsFor(const std::string& deliverable);

// While it lives, windows are judged under this screen ("<screen>" in
// portrait, "<screen> in landscape") instead of their own.
class WindowsJudgedAs {
public:
    explicit WindowsJudgedAs(const std::string& screen);
    ~WindowsJudgedAs();
    WindowsJudgedAs(const WindowsJudgedAs&) = delete;
    WindowsJudgedAs& operator=(const WindowsJudgedAs&) = delete;

private:
    std::string previous_;
};

// While it lives, no window is judged: for the tests of the report itself,
// which show unreadable texts on purpose and judge them on their own.
class UnjudgedWindows {
public:
    UnjudgedWindows();
    ~UnjudgedWindows();
    UnjudgedWindows(const UnjudgedWindows&) = delete;
    UnjudgedWindows& operator=(const UnjudgedWindows&) = delete;
};

}  // namespace qeltest

#pragma once
// Drives the toolkit the way a person would, for tests and for people at
// the launcher's control channel: find controls by name, kind or text, tap,
// long-press and drag at points or on controls, type into edit fields,
// choose list rows, press the back key, answer message boxes, rotate the
// screen, and dump the current screen as a tree of controls (text) or as a
// PNG picture. Every action goes through the frame's input routing and then
// runs the main loop's pending work, so its effects are complete when the
// call returns. Verbs aimed at a control (a control, a row, a bar item) close
// the on-screen keypad first when it covers their point, as a person would,
// and answer E_INVALID_OPERATION when something else still lies there:
// success always means the touch reached its target. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/TextFinding.h"

namespace Qel { namespace Ui {

namespace Controls { class Frame; }

class UiDriver {
public:
    // Drives the given frame, or the active one when null.
    explicit UiDriver(Controls::Frame* frame = nullptr);

    Controls::Frame* GetFrame() const;

    // Searches the shown windows (top first), then the current form with its
    // bars, depth first; hidden controls are skipped. Null when not found.
    Control* FindByName(const Base::String& name) const;
    Control* FindByType(const std::string& typeName, int nth = 0) const;
    Control* FindByText(const Base::String& text) const;
    // Every visible control of the screen, in search order.
    std::vector<Control*> VisibleControls() const;

    // Touches at screen points: E_OUT_OF_RANGE (nothing touched) for a
    // point off the screen, a drag's start or end included.
    result Tap(const Graphics::Point& screenPoint);
    bool IsOnScreen(const Graphics::Point& screenPoint) const;
    // Taps the control's centre (scrolling it into view inside a scroll
    // panel); E_INVALID_OPERATION when something else covers that point.
    result Tap(Control& control);
    result Tap(const Base::String& name);
    // Taps a screen point of the control (a text a window draws itself);
    // E_INVALID_OPERATION when something else lies there.
    result Tap(Control& control, const Graphics::Point& screenPoint);
    result LongPress(const Graphics::Point& screenPoint);
    result LongPress(Control& control);
    result LongPress(Control& control, const Graphics::Point& screenPoint);
    result Drag(const Graphics::Point& from, const Graphics::Point& to, int steps = 8);
    // A drag whose release is marked as a flick (a fast move let go).
    result Flick(const Graphics::Point& from, const Graphics::Point& to, int steps = 2);

    // Taps the edit control and types the text (see TextEditBase::TypeText).
    result Type(Control& edit, const Base::String& text);
    result Type(const Base::String& name, const Base::String& text);
    result PressKeypadAction(Control& edit);

    // Taps row index of a list (ListView, List, CustomList, IconListView;
    // for a GroupedListView the flat row) on the element, or the row itself
    // when elementId is -1.
    result ChooseListItem(Control& list, int index, int elementId = -1);
    result ChooseGroupedListItem(Control& list, int groupIndex, int itemIndex, int elementId = -1);
    // Taps the first row whose texts contain the text (E_OBJ_NOT_FOUND when
    // none does); rows are brought into view one after another to read them.
    result ChooseListItemByText(Control& list, const Base::String& text);
    result SweepListItem(Control& list, int index, bool toLeft = true);
    result TapHeaderItem(int index);
    result TapFooterItem(int index);
    result TapFooterBackButton();

    result PressBack();
    // E_INVALID_ARG for a number that is no KeyCode (nothing is pressed).
    result PressKey(KeyCode keyCode);
    static bool IsKeyCode(long code);
    // A key held down: its press and its long press; ReleaseKey lets it go.
    result HoldKey(KeyCode keyCode);
    result ReleaseKey(KeyCode keyCode);
    // The date picker shown on top: sets its date and presses Done
    // (E_INVALID_STATE without one, E_OUT_OF_RANGE for a year outside its
    // years, E_INVALID_ARG for no date).
    result ChooseDate(int year, int month, int day);
    // Presses a result on the open message box, or queues it for the next.
    result AnswerMessageBox(int modalResult);
    static void ScriptMessageBoxAnswer(int modalResult);
    result Rotate(OrientationStatus status);
    // Motions for the enabled Uix::Motion detectors (shake: started, then ended).
    result Shake();
    result Snap(int snapType);
    result DoubleTap();
    // The first web control shown: follow the first link whose text holds
    // the text, set a form field, submit the form (E_OBJ_NOT_FOUND without
    // a web control, link or field).
    result WebFollowLink(const Base::String& text);
    result WebSetField(const Base::String& name, const Base::String& text);
    result WebSubmit();

    // The screen as an indented tree, one control per line.
    std::string DumpTree() const;
    // Repaints the screen and reports every text it shows, in paint order
    // (the form, the keypad, then the shown windows): whether each is whole,
    // not painted over and with contrast (TextFinding). Texts a person is not
    // meant to see are left out: scrolled out of a list or scroll panel,
    // behind a shown window, or under the keypad (save the field typed in).
    std::vector<TextFinding> TextReport() const;
    // The findings that are not readable.
    std::vector<TextFinding> UnreadableTexts() const;
    // "<n> texts, <m> unreadable" and one line per finding (all, or only the
    // unreadable ones), as "ui texts" answers.
    std::string TextReportLines(bool unreadableOnly = false) const;
    // Repaints and writes the screen to a PNG file.
    result SavePng(const std::string& hostPath) const;

    // Runs the main loop's pending work (posts, due timers, redraws).
    void Settle() const;

    // Registers the "ui" verb on the launcher's control channel (once).
    static void RegisterControlChannelCommands();

private:
    // Closes the focused edit's keypad when it covers the point.
    bool CloseKeypadOver(const Graphics::Point& p) const;
    // Touches what locate() finds of target, closing the keypad first when
    // it lies over it; E_INVALID_OPERATION when something else lies there.
    result TouchOn(Control& target, const std::function<result(Graphics::Point&)>& locate, bool longPress = false);
    result TouchControl(Control& control, bool longPress);
    result TouchControlAt(Control& control, const Graphics::Point& screenPoint, bool longPress);
    result DragAndRelease(const Graphics::Point& from, const Graphics::Point& to, int steps, bool flick);

    Controls::Frame* frame_;
};

}}  // namespace Qel::Ui

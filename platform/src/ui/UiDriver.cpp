#include "Qel/Ui/UiDriver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/Controls/ActionBarBase.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/ListViewBase.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Uix/Motion.h"
#include "Qel/Ui/WindowJudge.h"
#include "Qel/Web/Controls/Web.h"
#include "ui/TextRecorder.h"

namespace Qel { namespace Ui {

using namespace Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

// Visits visible controls depth first; the visitor returns true to stop.
bool Walk(Control* c, const std::function<bool(Control*)>& visit) {
    if (!c || !c->GetShowState()) return false;
    if (visit(c)) return true;
    std::vector<Control*> children;
    c->CollectChildren(children);
    for (Control* child : children)
        if (Walk(child, visit)) return true;
    return false;
}

Point Centre(const Rectangle& r) { return Point(r.x + r.width / 2, r.y + r.height / 2); }

// Layouts place controls before they are painted or hit; a driver that
// aims at a control's bounds places them first, too.
void PlaceControls(Frame& frame) {
    if (Form* form = frame.GetCurrentForm()) form->ApplyLayoutTree();
    for (Control* w : frame.GetWindows())
        if (auto* window = dynamic_cast<Container*>(w)) window->ApplyLayoutTree();
}

bool IsWithin(const Control* hit, const Control& target) {
    for (const Control* c = hit; c; c = c->GetOwner())
        if (c == &target) return true;
    return false;
}

std::string Quote(const Base::String& s) {
    std::string out = "\"";
    for (char ch : s.ToUtf8()) {
        if (ch == '\n') out += "\\n";
        else if (ch == '"') out += "\\\"";
        else out += ch;
    }
    return out + "\"";
}

}  // namespace

UiDriver::UiDriver(Frame* frame) : frame_(frame) {}

bool UiDriver::CloseKeypadOver(const Point& p) const {
    Frame* frame = GetFrame();
    auto* edit = frame ? dynamic_cast<TextEditBase*>(frame->GetFocusedControl()) : nullptr;
    if (!edit || !edit->IsKeypadOpen() || !edit->GetKeypadBounds().Contains(p)) return false;
    edit->HideKeypad();
    Settle();
    PlaceControls(*frame);
    return true;
}

result UiDriver::TouchOn(Control& target, const std::function<result(Point&)>& locate, bool longPress) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    PlaceControls(*frame);
    Point p;
    result r = locate(p);
    if (IsFailed(r)) return r;
    // A person closes the on-screen keypad before touching what lies under
    // it; the layout may change with it, so the point is found again.
    if (CloseKeypadOver(p)) {
        r = locate(p);
        if (IsFailed(r)) return r;
    }
    if (!IsWithin(frame->FindControlAt(p), target)) return E_INVALID_OPERATION;
    return longPress ? LongPress(p) : Tap(p);
}

Frame* UiDriver::GetFrame() const { return frame_ ? frame_ : Frame::GetActiveFrame(); }

void UiDriver::Settle() const {
    if (Host::EventLoop* loop = Host::EventLoop::Current()) loop->RunPending();
}

std::vector<Control*> UiDriver::VisibleControls() const {
    std::vector<Control*> out;
    Frame* frame = GetFrame();
    if (!frame) return out;
    PlaceControls(*frame);
    const auto& windows = frame->GetWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        Walk(*it, [&](Control* c) { out.push_back(c); return false; });
    Walk(frame->GetCurrentForm(), [&](Control* c) { out.push_back(c); return false; });
    return out;
}

Control* UiDriver::FindByName(const Base::String& name) const {
    for (Control* c : VisibleControls())
        if (c->GetName() == name) return c;
    return nullptr;
}

Control* UiDriver::FindByType(const std::string& typeName, int nth) const {
    for (Control* c : VisibleControls())
        if (typeName == c->GetTypeName() && nth-- == 0) return c;
    return nullptr;
}

Control* UiDriver::FindByText(const Base::String& text) const {
    for (Control* c : VisibleControls())
        if (c->GetDisplayText() == text) return c;
    return nullptr;
}

bool UiDriver::IsOnScreen(const Point& p) const {
    Frame* frame = GetFrame();
    if (!frame) return false;
    Graphics::Dimension screen = frame->GetScreenSize();
    return Rectangle(0, 0, screen.width, screen.height).Contains(p);
}

result UiDriver::Tap(const Point& p) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsOnScreen(p)) return E_OUT_OF_RANGE;
    frame->InjectTouch(TOUCH_PRESSED, p);
    frame->InjectTouch(TOUCH_RELEASED, p);
    Settle();
    return E_SUCCESS;
}

result UiDriver::Tap(Control& control) { return TouchControl(control, false); }

result UiDriver::TouchControl(Control& control, bool longPress) {
    if (!control.IsVisible()) return E_INVALID_STATE;
    return TouchOn(control, [&](Point& p) {
        for (Control* c = control.GetOwner(); c; c = c->GetOwner())
            if (auto* panel = dynamic_cast<ScrollPanel*>(c)) panel->ScrollToControl(control);
        p = Centre(control.GetAbsoluteBounds());
        return E_SUCCESS;
    }, longPress);
}

result UiDriver::Tap(Control& control, const Point& screenPoint) { return TouchControlAt(control, screenPoint, false); }

result UiDriver::TouchControlAt(Control& control, const Point& screenPoint, bool longPress) {
    if (!control.IsVisible()) return E_INVALID_STATE;
    if (!IsOnScreen(screenPoint)) return E_OUT_OF_RANGE;
    return TouchOn(control, [&](Point& p) {
        p = screenPoint;
        return E_SUCCESS;
    }, longPress);
}

result UiDriver::Tap(const Base::String& name) {
    Control* c = FindByName(name);
    return c ? Tap(*c) : E_OBJ_NOT_FOUND;
}

result UiDriver::LongPress(const Point& p) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsOnScreen(p)) return E_OUT_OF_RANGE;
    frame->InjectTouch(TOUCH_PRESSED, p);
    frame->InjectTouch(TOUCH_LONG_PRESSED, p);
    frame->InjectTouch(TOUCH_RELEASED, p);
    Settle();
    return E_SUCCESS;
}

result UiDriver::LongPress(Control& control) { return TouchControl(control, true); }

result UiDriver::LongPress(Control& control, const Point& screenPoint) { return TouchControlAt(control, screenPoint, true); }

result UiDriver::Drag(const Point& from, const Point& to, int steps) {
    return DragAndRelease(from, to, steps, false);
}

result UiDriver::Flick(const Point& from, const Point& to, int steps) {
    return DragAndRelease(from, to, steps, true);
}

result UiDriver::DragAndRelease(const Point& from, const Point& to, int steps, bool flick) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsOnScreen(from) || !IsOnScreen(to)) return E_OUT_OF_RANGE;
    if (steps < 1) steps = 1;
    frame->InjectTouch(TOUCH_PRESSED, from);
    for (int i = 1; i <= steps; ++i)
        frame->InjectTouch(TOUCH_MOVED, Point(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    frame->InjectTouch(TOUCH_RELEASED, to, flick);
    Settle();
    return E_SUCCESS;
}

result UiDriver::Type(Control& edit, const Base::String& text) {
    auto* e = dynamic_cast<TextEditBase*>(&edit);
    if (!e) return E_INVALID_ARG;
    if (!e->IsKeypadOpen() && e->IsKeypadEnabled() && !dynamic_cast<SearchBar*>(e)) {
        result r = Tap(edit);
        if (IsFailed(r)) return r;
    }
    result r = e->TypeText(text);
    Settle();
    return r;
}

result UiDriver::Type(const Base::String& name, const Base::String& text) {
    Control* c = FindByName(name);
    return c ? Type(*c, text) : E_OBJ_NOT_FOUND;
}

result UiDriver::PressKeypadAction(Control& edit) {
    auto* e = dynamic_cast<TextEditBase*>(&edit);
    if (!e) return E_INVALID_ARG;
    result r = e->PressKeypadAction();
    Settle();
    return r;
}

result UiDriver::ChooseListItem(Control& list, int index, int elementId) {
    if (!GetFrame()) return E_INVALID_STATE;
    // An open context menu's item, tapped where it is drawn.
    if (auto* menu = dynamic_cast<ContextMenu*>(&list)) {
        if (index < 0 || index >= menu->GetItemCount()) return E_OUT_OF_RANGE;
        if (elementId >= 0) return E_OBJ_NOT_FOUND;
        return TouchOn(list, [&](Point& p) {
            Rectangle r = menu->GetAbsoluteBounds();
            p = Point(r.x + r.width / 2, r.y + index * ContextMenu::ITEM_HEIGHT + ContextMenu::ITEM_HEIGHT / 2);
            return E_SUCCESS;
        });
    }
    if (!dynamic_cast<ListViewBase*>(&list) && !dynamic_cast<IconListView*>(&list)) return E_INVALID_ARG;
    return TouchOn(list, [&](Point& p) {
        Rectangle row;
        int elementX = -1, elementY = -1;
        bool switchRow = false;
        if (auto* rows = dynamic_cast<ListViewBase*>(&list)) {
            row = rows->GetRowScreenBounds(index);
            if (row.IsEmpty()) return E_OUT_OF_RANGE;
            ListItemBase* item = rows->GetRowItem(index, false);
            if (elementId >= 0) {
                Rectangle e = item ? item->GetElementBounds(elementId) : Rectangle();
                if (e.IsEmpty()) return E_OBJ_NOT_FOUND;
                elementX = row.x + e.x + e.width / 2;
                elementY = row.y + e.y + e.height / 2;
            } else if (item && (item->GetAnnexStyle() == LIST_ANNEX_STYLE_ONOFF_SLIDING ||
                                item->GetAnnexStyle() == LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER)) {
                switchRow = true;
            }
        } else {
            row = static_cast<IconListView&>(list).GetItemScreenBounds(index);
            if (row.IsEmpty()) return E_OUT_OF_RANGE;
        }
        // A row partly outside the list is tapped on its visible part.
        Rectangle visible = row.GetIntersection(list.GetAbsoluteBounds());
        if (visible.IsEmpty()) return E_INVALID_STATE;
        // The row itself of a switch row is its switch, at the right edge.
        if (switchRow) p = Point(visible.x + visible.width - 40, visible.y + std::min(visible.height, 100) / 2);
        else p = elementX >= 0 ? Point(elementX, elementY) : Point(visible.x + 4, visible.y + visible.height / 2);
        return E_SUCCESS;
    });
}

result UiDriver::ChooseGroupedListItem(Control& list, int groupIndex, int itemIndex, int elementId) {
    auto* grouped = dynamic_cast<GroupedListView*>(&list);
    if (!grouped) return E_INVALID_ARG;
    int row = grouped->RowOf(groupIndex, itemIndex);
    if (row < 0) return E_OUT_OF_RANGE;
    return ChooseListItem(list, row, elementId);
}

namespace {

// The first row whose text holds the text (scrolled into view), or -1.
int FirstRowWithText(ListViewBase& rows, const Base::String& text) {
    rows.EnsureLayout();
    for (int i = 0; i < rows.GetRowCount(); ++i) {
        ListItemBase* item = rows.GetRowItem(i, true);
        if (item && item->GetText().Contains(text)) return i;
    }
    return -1;
}

}  // namespace

result UiDriver::ChooseListItemByText(Control& list, const Base::String& text) {
    if (auto* rows = dynamic_cast<ListViewBase*>(&list)) {
        const int row = FirstRowWithText(*rows, text);
        return row < 0 ? E_OBJ_NOT_FOUND : ChooseListItem(list, row);
    }
    if (auto* icons = dynamic_cast<IconListView*>(&list)) {
        for (int i = 0; i < icons->GetItemCount(); ++i) {
            icons->ScrollToItem(i);
            if (icons->GetItemText(i).Contains(text)) return ChooseListItem(list, i);
        }
        return E_OBJ_NOT_FOUND;
    }
    if (auto* menu = dynamic_cast<ContextMenu*>(&list)) {
        for (int i = 0; i < menu->GetItemCount(); ++i)
            if (menu->GetItemTextAt(i).Contains(text)) return ChooseListItem(list, i);
        return E_OBJ_NOT_FOUND;
    }
    return E_INVALID_ARG;
}

result UiDriver::SweepListItem(Control& list, int index, bool toLeft) {
    auto* rows = dynamic_cast<ListViewBase*>(&list);
    if (!rows) return E_INVALID_ARG;
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    PlaceControls(*frame);
    Rectangle row = rows->GetRowScreenBounds(index);
    if (row.IsEmpty()) return E_OUT_OF_RANGE;
    int y = row.y + row.height / 2;
    Point right(row.x + row.width - 20, y), left(row.x + 20, y);
    if (CloseKeypadOver(right) || CloseKeypadOver(left)) {
        row = rows->GetRowScreenBounds(index);
        if (row.IsEmpty()) return E_OUT_OF_RANGE;
        y = row.y + row.height / 2;
        right = Point(row.x + row.width - 20, y);
        left = Point(row.x + 20, y);
    }
    if (!IsWithin(frame->FindControlAt(toLeft ? right : left), list)) return E_INVALID_OPERATION;
    return toLeft ? Drag(right, left) : Drag(left, right);
}

result UiDriver::TapHeaderItem(int index) {
    Frame* frame = GetFrame();
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    if (!form || !form->GetHeader()) return E_INVALID_STATE;
    Header* header = form->GetHeader();
    return TouchOn(*header, [&](Point& p) {
        Rectangle r = header->GetItemScreenBounds(index);
        p = Centre(r);
        return r.IsEmpty() ? E_OUT_OF_RANGE : E_SUCCESS;
    });
}

result UiDriver::TapFooterItem(int index) {
    Frame* frame = GetFrame();
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    if (!form || !form->GetFooter()) return E_INVALID_STATE;
    Footer* footer = form->GetFooter();
    return TouchOn(*footer, [&](Point& p) {
        Rectangle r = footer->GetItemScreenBounds(index);
        p = Centre(r);
        return r.IsEmpty() ? E_OUT_OF_RANGE : E_SUCCESS;
    });
}

result UiDriver::TapFooterBackButton() {
    Frame* frame = GetFrame();
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    if (!form || !form->GetFooter() || !form->GetFooter()->IsBackButtonSet()) return E_INVALID_STATE;
    Footer* footer = form->GetFooter();
    return TouchOn(*footer, [&](Point& p) {
        Rectangle r = footer->GetAbsoluteBounds();
        p = Point(r.x + r.width - r.height / 2, r.y + r.height / 2);
        return E_SUCCESS;
    });
}

bool UiDriver::IsKeyCode(long code) {
    switch (code) {
    case KEY_SIDE_UP: case KEY_SIDE_DOWN: case KEY_ENTER: case KEY_BACK: case KEY_MENU: case KEY_CAMERA:
    case KEY_POWER:
        return true;
    default:
        return false;
    }
}

result UiDriver::PressKey(KeyCode keyCode) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsKeyCode(keyCode)) return E_INVALID_ARG;
    frame->InjectKey(keyCode);
    Settle();
    return E_SUCCESS;
}

result UiDriver::HoldKey(KeyCode keyCode) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsKeyCode(keyCode)) return E_INVALID_ARG;
    frame->InjectKey(keyCode);
    frame->InjectKey(keyCode, true);
    Settle();
    return E_SUCCESS;
}

result UiDriver::ReleaseKey(KeyCode keyCode) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (!IsKeyCode(keyCode)) return E_INVALID_ARG;
    frame->InjectKeyRelease(keyCode);
    Settle();
    return E_SUCCESS;
}

result UiDriver::PressBack() { return PressKey(KEY_BACK); }

result UiDriver::Shake() {
    Uix::Motion::InjectShake();
    Settle();
    return E_SUCCESS;
}

result UiDriver::Snap(int snapType) {
    if (snapType < Uix::MOTION_SNAP_X_NEGATIVE || snapType > Uix::MOTION_SNAP_Z_POSITIVE) return E_INVALID_ARG;
    Uix::Motion::InjectSnap(static_cast<Uix::MotionSnapType>(snapType));
    Settle();
    return E_SUCCESS;
}

namespace {
Web::Controls::Web* FirstWeb(const UiDriver& driver) {
    return dynamic_cast<Web::Controls::Web*>(driver.FindByType("Web"));
}
}  // namespace

result UiDriver::WebFollowLink(const Base::String& text) {
    Web::Controls::Web* web = FirstWeb(*this);
    if (!web) return E_OBJ_NOT_FOUND;
    result r = web->FollowLink(text);
    Settle();
    return r;
}

result UiDriver::WebSetField(const Base::String& name, const Base::String& text) {
    Web::Controls::Web* web = FirstWeb(*this);
    if (!web) return E_OBJ_NOT_FOUND;
    result r = web->SetFieldText(name, text);
    Settle();
    return r;
}

result UiDriver::WebSubmit() {
    Web::Controls::Web* web = FirstWeb(*this);
    if (!web) return E_OBJ_NOT_FOUND;
    result r = web->SubmitForm();
    Settle();
    return r;
}

result UiDriver::DoubleTap() {
    Uix::Motion::InjectDoubleTap();
    Settle();
    return E_SUCCESS;
}

result UiDriver::ChooseDate(int year, int month, int day) {
    Frame* frame = GetFrame();
    auto* picker = frame ? dynamic_cast<DatePicker*>(frame->GetTopWindow()) : nullptr;
    if (!picker) return E_INVALID_STATE;
    if (year < picker->GetMinYear() || year > picker->GetMaxYear()) return E_OUT_OF_RANGE;
    result r = picker->ChooseDate(year, month, day);
    Settle();
    return r;
}

result UiDriver::AnswerMessageBox(int modalResult) {
    if (MessageBox::GetOpenBox()) return MessageBox::AnswerOpenBox(modalResult);
    MessageBox::ScriptAnswer(modalResult);
    return E_SUCCESS;
}

void UiDriver::ScriptMessageBoxAnswer(int modalResult) { MessageBox::ScriptAnswer(modalResult); }

result UiDriver::Rotate(OrientationStatus status) {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    if (status < ORIENTATION_STATUS_PORTRAIT || status > ORIENTATION_STATUS_LANDSCAPE_REVERSE) return E_INVALID_ARG;
    frame->InjectOrientation(status);
    Settle();
    return E_SUCCESS;
}

std::string UiDriver::DumpTree() const {
    Frame* frame = GetFrame();
    if (!frame) return "no frame\n";
    PlaceControls(*frame);
    std::string out;
    std::function<void(Control*, int)> dump = [&](Control* c, int depth) {
        Rectangle r = c->GetAbsoluteBounds();
        out += std::string(depth * 2, ' ') + c->GetTypeName();
        if (!c->GetName().IsEmpty()) out += " name=" + c->GetName().ToUtf8();
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, " [%d,%d %dx%d]", r.x, r.y, r.width, r.height);
        out += bounds;
        Base::String text = c->GetDisplayText();
        if (!text.IsEmpty() && !dynamic_cast<Form*>(c)) out += " " + Quote(text);
        if (!c->GetShowState()) out += " hidden";
        if (!c->IsEnabled()) out += " disabled";
        if (c->HasFocus()) out += " focused";
        if (c == frame->GetCurrentForm()) out += " current";
        c->DescribeState(out);
        out += "\n";
        if (!c->GetShowState()) return;
        if (auto* rows = dynamic_cast<ListViewBase*>(c)) {
            int top = -1, bottom = -1;
            for (int i = 0; i < rows->GetRowCount(); ++i)
                if (rows->GetRowItem(i, false)) {
                    if (top < 0) top = i;
                    bottom = i;
                }
            for (int i = top; i >= 0 && i <= bottom; ++i)
                out += std::string(depth * 2 + 2, ' ') + "row " + std::to_string(i) + " " + Quote(rows->GetRowText(i)) + "\n";
        }
        std::vector<Control*> children;
        c->CollectChildren(children);
        for (Control* child : children) dump(child, depth + 1);
    };
    Graphics::Dimension screen = frame->GetScreenSize();
    out += "Frame " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
           " forms=" + std::to_string(frame->GetControlCount()) + "\n";
    for (int i = 0; i < frame->GetControlCount(); ++i) dump(frame->GetControl(i), 1);
    for (Control* w : frame->GetWindows()) dump(w, 1);
    return out;
}

std::vector<TextFinding> UiDriver::TextReport() const {
    Frame* frame = GetFrame();
    if (!frame) return {};
    PlaceControls(*frame);
    TextRecorder recorder;
    {
        TextRecorder::Active active(recorder);
        if (IsFailed(frame->Redraw())) return {};
    }
    return recorder.Findings();
}

std::vector<TextFinding> UiDriver::UnreadableTexts() const {
    std::vector<TextFinding> out;
    for (TextFinding& f : TextReport())
        if (!f.IsReadable()) out.push_back(std::move(f));
    return out;
}

std::string UiDriver::TextReportLines(bool unreadableOnly) const {
    std::vector<TextFinding> findings = TextReport();
    size_t unreadable = 0;
    std::string lines;
    for (const TextFinding& f : findings) {
        if (!f.IsReadable()) ++unreadable;
        if (!unreadableOnly || !f.IsReadable()) lines += "\n" + f.ToLine();
    }
    return std::to_string(findings.size()) + " texts, " + std::to_string(unreadable) + " unreadable" + lines;
}

result UiDriver::SavePng(const std::string& hostPath) const {
    Frame* frame = GetFrame();
    if (!frame) return E_INVALID_STATE;
    result r = frame->Redraw();
    if (IsFailed(r)) return r;
    Graphics::Canvas* canvas = frame->GetScreenCanvas();
    if (!canvas) return E_INVALID_STATE;
    Graphics::Bitmap shot;
    r = shot.Construct(*canvas, Rectangle(0, 0, canvas->GetWidth(), canvas->GetHeight()));
    if (IsFailed(r)) return r;
    Media::Image codec;
    codec.Construct();
    std::unique_ptr<Base::ByteBuffer> png(codec.EncodeToBufferN(shot, Media::IMG_FORMAT_PNG));
    if (!png) return GetLastResult();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "wb"), std::fclose);
    if (!file) return E_IO;
    size_t length = static_cast<size_t>(png->GetLimit());
    if (std::fwrite(png->GetPointer(), 1, length, file.get()) != length) return E_IO;
    return std::fflush(file.get()) == 0 ? E_SUCCESS : E_IO;
}

// ---- control channel --------------------------------------------------------

namespace {

// A modal result by number or by button text ("OK", "Retry", ...).
bool ParseResult(const std::string& word, int& out) {
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (!word.empty() && end && *end == '\0') {
        out = static_cast<int>(v);
        return true;
    }
    for (int r = MSGBOX_RESULT_CLOSE; r <= MSGBOX_RESULT_CONTINUE; ++r)
        if (Base::String(word.c_str()).Equals(Base::String(MessageBox::GetResultText(r)), false)) {
            out = r;
            return true;
        }
    return false;
}

// A whole decimal number that fits an int (4294967297 does not: it is not
// taken as 1).
bool ParseInt(const std::string& word, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || !end || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Why a point a command touches is refused, or empty when it is on the screen.
std::string OffScreen(const UiDriver& driver, int x, int y) {
    if (driver.IsOnScreen(Point(x, y))) return std::string();
    Graphics::Dimension screen = driver.GetFrame()->GetScreenSize();
    return "error E_OUT_OF_RANGE point " + std::to_string(x) + "," + std::to_string(y) + " is off the " +
           std::to_string(screen.width) + "x" + std::to_string(screen.height) + " screen";
}

std::string Reply(result r) {
    return IsFailed(r) ? std::string("error ") + GetErrorMessage(r) : std::string("ok");
}

// One line per reply: line breaks of multi-line answers travel as "\n",
// and a backslash as "\\", so that tools/ctl can print the lines again.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += "\\n";
        else if (ch == '\\') out += "\\\\";
        else out += ch;
    }
    return out;
}

// The answer to a key code no key has (or a number that fits no int).
std::string NoKey(const std::string& word) {
    return "error E_INVALID_ARG no key has the code " + word +
           " (keys: 1 side up, 2 side down, 16 enter, 32 back, 33 menu, 34 camera, 35 power)";
}

// ---- waiting --------------------------------------------------------------

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kPoll(50);
// The screen counts as settled once its tree stayed the same this long.
constexpr milliseconds kQuiet(500);

// How long a command waits for what it names: 5 s, or the seconds of
// QEL_UI_WAIT (a slow sanitizer build's tests give more).
milliseconds DefaultWait() {
    static const milliseconds wait = [] {
        const char* value = std::getenv("QEL_UI_WAIT");
        char* end = nullptr;
        double seconds = value ? std::strtod(value, &end) : 0;
        if (!value || end == value || *end || !(seconds > 0) || seconds > 600) return milliseconds(5000);
        return milliseconds(static_cast<long>(seconds * 1000));
    }();
    return wait;
}

std::string Seconds(milliseconds bound) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", bound.count() / 1000.0);
    return text;
}

// One try of a command that waits for its screen: the reply, or nothing to
// be tried again a moment later. The last try (`last`) must answer.
using Attempt = std::function<std::optional<std::string>(bool last)>;

void TryAgainLater(Host::ControlChannel::Pending pending, std::shared_ptr<Attempt> attempt, Clock::time_point deadline) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return;
    loop->AddRealTimer(kPoll, [pending, attempt, deadline] {
        bool last = Clock::now() >= deadline;
        std::optional<std::string> reply;
        if (!Host::ControlChannel::RunAs(pending, [&] { reply = (*attempt)(last); })) return;   // the client left
        if (reply) Host::ControlChannel::Answer(pending, *reply);
        else TryAgainLater(pending, attempt, deadline);
    });
}

// Answers at once when the first try does; else the command answers later,
// when a try does or the bound has passed, and the loop goes on meanwhile.
std::string AnswerWhenReady(Attempt attempt, milliseconds bound) {
    if (std::optional<std::string> reply = attempt(false)) return *reply;
    Host::ControlChannel::Pending pending = Host::ControlChannel::AnswerLater();
    if (pending == 0) return *attempt(true);
    TryAgainLater(pending, std::make_shared<Attempt>(std::move(attempt)), Clock::now() + bound);
    return std::string();   // dropped: the answer comes later
}

// A driver's result as a reply, or nothing to try again while `retry` says
// the screen may not be there yet.
// What ui choose or sweep was given instead of a list (or, for choose, an
// open context menu).
std::string NotAList(const Control& target, const std::string& verb) {
    return "error E_INVALID_ARG " + target.GetName().ToUtf8() + " is a " + target.GetTypeName() + ": ui " + verb +
           (verb == "choose" ? " takes a list or a context menu" : " takes a list");
}

std::optional<std::string> ReplyUnless(result r, bool last, std::initializer_list<result> retry) {
    if (!last && IsFailed(r) && std::find(retry.begin(), retry.end(), r) != retry.end()) return std::nullopt;
    return Reply(r);
}

// A window: "the message box "Delete?"", "the popup IDP_ASK "Delete"";
// another control: "Button:IDC_SEND "Send"".
std::string Describe(const Control& c, bool window) {
    std::string out = window ? "the " + WindowJudge::KindOf(c) : std::string(c.GetTypeName());
    if (!c.GetName().IsEmpty()) out += (window ? " " : ":") + c.GetName().ToUtf8();
    Base::String text = c.GetDisplayText();
    if (!text.IsEmpty() && !dynamic_cast<const Form*>(&c)) out += " " + Quote(text);
    return out;
}

// What lies over the point instead of the target: the window or control
// there, or the keypad; empty when it is the target.
std::string CoveringAt(const UiDriver& driver, const Point& p, const Control& target) {
    Frame* frame = driver.GetFrame();
    if (!frame) return std::string();
    auto* edit = dynamic_cast<TextEditBase*>(frame->GetFocusedControl());
    if (edit && edit->IsKeypadOpen() && edit->GetKeypadBounds().Contains(p) && edit != &target)
        return "the keypad of " + Describe(*edit, false);
    Control* hit = frame->FindControlAt(p);
    // A window shown takes every touch, also those outside it.
    if (!hit && frame->GetTopWindow()) return Describe(*frame->GetTopWindow(), true);
    if (!hit) return "nothing (" + std::to_string(p.x) + "," + std::to_string(p.y) + " is off its form)";
    for (const Control* c = hit; c; c = c->GetOwner())
        if (c == &target) return std::string();
    // The window it belongs to names it best.
    const Control* root = hit;
    while (root->GetOwner() && !frame->IsWindowShown(*root)) root = root->GetOwner();
    return frame->IsWindowShown(*root) ? Describe(*root, true) : Describe(*hit, false);
}

// The reply to an action on a control that something else covered.
std::optional<std::string> Covered(const UiDriver& driver, result r, const std::string& name, Control& target,
                                   const Point& p) {
    if (r != E_INVALID_OPERATION) return std::nullopt;
    std::string by = CoveringAt(driver, p, target);
    if (by.empty()) return std::nullopt;
    return "error E_INVALID_OPERATION " + name + " is covered by " + by;
}

bool IsDigitsOnly(const Control& c) {
    auto* edit = dynamic_cast<const TextEditBase*>(&c);
    return edit && edit->GetKeypadLayout() == KEYPAD_LAYOUT_DIGITS;
}

// Whether a text shown is the word: all of it, or one of its lines.
bool ShowsWord(const Base::String& shown, const Base::String& word) {
    if (shown == word) return true;
    const std::string all = shown.ToUtf8(), wanted = word.ToUtf8();
    for (std::size_t from = 0; from <= all.size();) {
        const std::size_t end = std::min(all.find('\n', from), all.size());
        if (all.compare(from, end - from, wanted) == 0) return true;
        from = end + 1;
    }
    return false;
}

// What a command aimed at a word acts on: a control, and the screen point
// to touch when that is not its centre.
struct Target {
    Control* control = nullptr;
    std::optional<Point> at;
};

// The texts the shown windows draw themselves (a popup's own drawing, a
// box's text, title and buttons, a menu's items) are no controls: they are
// read from a paint of the screen, as the text report makes it. A paint
// holds up the application's loop, so a command that waits for such a text
// paints on its first and last tries and, between them, only once the loop
// has had kLoopShare times the last paint's time to itself (kPaintEvery at
// least).
class WindowTexts {
public:
    // The window that shows the word, topmost first, and the middle of its
    // text; nothing when none does, no window is shown or no paint is due.
    std::optional<Target> Find(const UiDriver& driver, const Base::String& word, bool last) {
        Frame* frame = driver.GetFrame();
        if (!frame->GetTopWindow()) return std::nullopt;
        const Clock::time_point start = Clock::now();
        if (!last && start < due_) return std::nullopt;
        const std::vector<TextFinding> texts = driver.TextReport();
        const Clock::time_point end = Clock::now();
        due_ = end + std::max<Clock::duration>(kPaintEvery, (end - start) * kLoopShare);
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if (!it->window || !ShowsWord(it->text, word)) continue;
            for (Control* window : frame->GetWindows())
                if (window == it->window) return Target{window, Centre(it->box)};
        }
        return std::nullopt;
    }

private:
    static constexpr milliseconds kPaintEvery{250};
    static constexpr int kLoopShare = 9;
    Clock::time_point due_;   // none yet: the first try paints
};

bool IsInAWindow(const UiDriver& driver, const Control& c) {
    for (const Control* owner = &c; owner; owner = owner->GetOwner())
        if (driver.GetFrame()->IsWindowShown(*owner)) return true;
    return false;
}

// A visible control of that name, else what shows that text: while a
// window is shown, what a person reads on it comes before a control under
// it showing the same (ui tap OK presses the box's OK, not the form's).
// Such a control is taken only on the last try, to be told covered.
Target NamedOrShown(const UiDriver& driver, const std::string& word, WindowTexts& windows, bool last) {
    Base::String text = Base::String::FromUtf8(word);
    if (Control* c = driver.FindByName(text)) return Target{c, std::nullopt};
    Control* c = driver.FindByText(text);
    if (!driver.GetFrame()->GetTopWindow() || (c && IsInAWindow(driver, *c))) return Target{c, std::nullopt};
    if (std::optional<Target> drawn = windows.Find(driver, text, last)) return *drawn;
    return last ? Target{c, std::nullopt} : Target{};
}

// Whether the screen shows the word: a control's name or text, a text of
// a list row in view, or a text of a shown window.
bool IsShown(const UiDriver& driver, const std::string& word, WindowTexts& windows, bool last) {
    Base::String text = Base::String::FromUtf8(word);
    for (Control* c : driver.VisibleControls()) {
        if (c->GetName() == text || c->GetDisplayText() == text) return true;
        if (auto* rows = dynamic_cast<ListViewBase*>(c))
            for (int i = 0; i < rows->GetRowCount(); ++i)
                if (rows->GetRowItem(i, false) && rows->GetRowText(i).Contains(text)) return true;
    }
    return windows.Find(driver, text, last).has_value();
}

std::string CurrentFormName(const UiDriver& driver) {
    Form* form = driver.GetFrame() ? driver.GetFrame()->GetCurrentForm() : nullptr;
    return form ? form->GetName().ToUtf8() : std::string();
}

// A bound in seconds (up to 10 minutes).
bool ParseSeconds(const std::string& word, milliseconds& out) {
    char* end = nullptr;
    double seconds = std::strtod(word.c_str(), &end);
    if (word.empty() || !end || *end || !(seconds > 0) || seconds > 600) return false;
    out = milliseconds(static_cast<long>(seconds * 1000));
    return true;
}

// ui wait NAME|TEXT [S], ui wait form NAME [S], ui wait settled [S].
std::string RunWait(const std::vector<std::string>& args) {
    const std::string usage = "error ui wait takes NAME|TEXT [SECONDS], form NAME [SECONDS] or settled [SECONDS]";
    std::size_t words = args.size() >= 2 && args[1] == "settled" ? 2 : args.size() >= 2 && args[1] == "form" ? 3 : 2;
    if (args.size() < words) return usage;
    milliseconds bound = DefaultWait();
    if (args.size() > words && !ParseSeconds(args[words], bound))
        return "error E_INVALID_ARG " + args[words] + " is not a number of seconds (up to 600)";
    if (std::string extra = Host::ControlChannel::ExtraWords(args, words + 1, "ui wait"); !extra.empty()) return extra;
    const std::string what = args[words - 1];
    if (args[1] == "settled") {
        struct Quiet {
            std::string tree;
            Clock::time_point since;
        };
        auto quiet = std::make_shared<Quiet>();
        return AnswerWhenReady([quiet, bound](bool last) -> std::optional<std::string> {
            UiDriver driver;
            std::string tree = driver.GetFrame() ? driver.DumpTree() : std::string();
            Clock::time_point now = Clock::now();
            if (quiet->since == Clock::time_point() || tree != quiet->tree) {
                quiet->tree = tree;
                quiet->since = now;
            } else if (now - quiet->since >= kQuiet && driver.GetFrame()) {
                return std::string("ok");
            }
            if (!last) return std::nullopt;
            return "error E_TIMEOUT the screen did not settle (it kept changing) in " + Seconds(bound);
        }, bound + kQuiet);
    }
    if (args[1] == "form") {
        return AnswerWhenReady([what, bound](bool last) -> std::optional<std::string> {
            UiDriver driver;
            std::string current = CurrentFormName(driver);
            if (current == what) return std::string("ok");
            if (!last) return std::nullopt;
            return "error E_TIMEOUT form " + what + " not shown in " + Seconds(bound) + " (the current form: " +
                   (current.empty() ? std::string("none") : current) + ")";
        }, bound);
    }
    auto windows = std::make_shared<WindowTexts>();
    return AnswerWhenReady([what, bound, windows](bool last) -> std::optional<std::string> {
        UiDriver driver;
        if (driver.GetFrame() && IsShown(driver, what, *windows, last)) return std::string("ok");
        if (!last) return std::nullopt;
        return "error E_TIMEOUT no control or text \"" + what + "\" shown in " + Seconds(bound);
    }, bound);
}

// A command aimed at a control by name (or, byText, at what shows the
// text): it waits for the control to show (and be enabled), then acts on it.
std::string OnTarget(const std::string& name, bool byText, bool needEnabled,
                     std::function<std::optional<std::string>(UiDriver&, const Target&, bool last)> act) {
    auto windows = std::make_shared<WindowTexts>();
    return AnswerWhenReady([=](bool last) -> std::optional<std::string> {
        UiDriver driver;
        Target found;
        if (driver.GetFrame() && byText) found = NamedOrShown(driver, name, *windows, last);
        else if (driver.GetFrame()) found.control = driver.FindByName(Base::String::FromUtf8(name));
        Control* target = found.control;
        if (target && target->IsVisible() && (!needEnabled || target->IsEnabled())) return act(driver, found, last);
        if (!last) return std::nullopt;
        if (!driver.GetFrame()) return std::string("error no frame");
        if (target && !target->IsVisible()) return "error E_INVALID_STATE " + name + " is hidden";
        if (target) return "error E_INVALID_STATE " + name + " is disabled";
        return "error no control " + name;
    }, DefaultWait());
}

std::string OnControl(const std::string& name, bool needEnabled,
                      std::function<std::optional<std::string>(UiDriver&, Control&, bool last)> act) {
    return OnTarget(name, false, needEnabled, [act](UiDriver& driver, const Target& found, bool last) {
        return act(driver, *found.control, last);
    });
}

// A command on the screen as a whole (a bar item, the message box): it
// tries again while the screen it needs is not there yet.
std::string OnScreen(std::function<std::optional<std::string>(UiDriver&, bool last)> act) {
    return AnswerWhenReady([=](bool last) -> std::optional<std::string> {
        UiDriver driver;
        if (!driver.GetFrame()) return last ? std::optional<std::string>("error no frame") : std::nullopt;
        return act(driver, last);
    }, DefaultWait());
}

// What a web command did not find: the web control, its page, or the
// link, field or form on the page.
std::string WebMissing(const UiDriver& driver, const std::vector<std::string>& w, result r) {
    auto* web = dynamic_cast<Web::Controls::Web*>(driver.FindByType("Web"));
    if (!web) return "error E_OBJ_NOT_FOUND no web control is shown";
    if (r == E_INVALID_STATE) return "error E_INVALID_STATE the web control shows no page";
    if (r != E_OBJ_NOT_FOUND) return Reply(r);
    const std::string page = "on the page " + Quote(web->GetTitle());
    if (w[1] == "link") return "error E_OBJ_NOT_FOUND no link with " + Quote(Base::String::FromUtf8(w[2])) + " " + page;
    if (w[1] == "field") return "error E_OBJ_NOT_FOUND no field " + w[2] + " " + page;
    return "error E_OBJ_NOT_FOUND no form " + page;
}

// A bar item of the current form, once it is there and enabled.
std::optional<std::string> TapBarItem(UiDriver& driver, bool header, int index, bool last) {
    Form* form = driver.GetFrame()->GetCurrentForm();
    ActionBarBase* bar = form == nullptr ? nullptr : header ? static_cast<ActionBarBase*>(form->GetHeader())
                                                            : static_cast<ActionBarBase*>(form->GetFooter());
    if (bar && index >= 0 && index < bar->GetItemCount() && (!bar->IsItemEnabled(index) || !bar->IsEnabled())) {
        if (!last) return std::nullopt;
        return std::string("error E_INVALID_STATE ") + (header ? "header" : "footer") + " item " + std::to_string(index) +
               (bar->IsEnabled() ? " is disabled" : header ? ": the header is disabled" : ": the footer is disabled");
    }
    result r = header ? driver.TapHeaderItem(index) : driver.TapFooterItem(index);
    if (!last || !IsFailed(r)) return ReplyUnless(r, last, {E_INVALID_STATE, E_OUT_OF_RANGE, E_INVALID_OPERATION});
    // What was met instead.
    const std::string what = header ? "header" : "footer";
    if (!form) return std::string("error E_INVALID_STATE no form is shown");
    if (!bar) return "error E_INVALID_STATE the form " + form->GetName().ToUtf8() + " has no " + what;
    if (r == E_OUT_OF_RANGE) {
        const int count = bar->GetItemCount();
        return "error E_OUT_OF_RANGE no " + what + " item " + std::to_string(index) + ": the " + what + " has " +
               (count == 0 ? std::string("none") : std::to_string(count) + " (0 to " + std::to_string(count - 1) + ")");
    }
    if (r == E_INVALID_OPERATION) {
        std::string by = CoveringAt(driver, Centre(bar->GetItemScreenBounds(index)), *bar);
        if (!by.empty()) return "error E_INVALID_OPERATION " + what + " item " + std::to_string(index) + " is covered by " + by;
    }
    return Reply(r);
}

// The rest of the words from the first, as one text with single blanks
// ("ui type Input Hello Ada" types "Hello Ada").
std::string RestOfLine(const std::vector<std::string>& args, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < args.size(); ++i) text += (i > first ? " " : "") + args[i];
    return text;
}

// What ui type met at a field's limit: what went in, what was left out.
std::string OverTheLimit(const std::string& name, const TextEditBase& edit, const Base::String& text, int typed) {
    std::string reply = "error E_MAX_EXCEEDED " + name + " holds at most " + std::to_string(edit.GetTextLimitLength()) +
                        " characters";
    typed = std::clamp(typed, 0, text.GetLength());
    if (typed == 0) return reply + " and is full: nothing typed";
    Base::String in, out;
    text.SubString(0, typed, in);
    text.SubString(typed, out);
    return reply + ": typed " + Quote(in) + ", left out " + Quote(out);
}

// A menu's items as a reply names them: "New chat", "Settings".
std::string ItemsOf(const ContextMenu& menu) {
    std::string items;
    for (int i = 0; i < menu.GetItemCount(); ++i) items += (i ? ", " : "") + Quote(menu.GetItemTextAt(i));
    return items.empty() ? std::string("none") : items;
}

std::string NoSuchItem(const ContextMenu& menu, const Base::String& text) {
    return "error E_OBJ_NOT_FOUND no item with " + Quote(text) + " in the menu (its items: " + ItemsOf(menu) + ")";
}

// The topmost context menu shown, named or not.
ContextMenu* OpenMenu(const UiDriver& driver) {
    const auto& windows = driver.GetFrame()->GetWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* menu = dynamic_cast<ContextMenu*>(*it); menu && menu->GetShowState()) return menu;
    return nullptr;
}

// ui choose ITEM: an item of the open context menu, by its text or index,
// whatever the menu's name (an unnamed one too).
std::string ChooseOnTheOpenMenu(const std::string& item) {
    int index = -1;
    const bool byIndex = ParseInt(item, index);
    const Base::String text = Base::String::FromUtf8(item);
    return OnScreen([=](UiDriver& driver, bool last) -> std::optional<std::string> {
        ContextMenu* menu = OpenMenu(driver);
        if (!menu) {
            if (!last) return std::nullopt;
            return "error E_OBJ_NOT_FOUND no context menu is open (a list's row takes ui choose LIST " + item + ")";
        }
        result r = byIndex ? driver.ChooseListItem(*menu, index) : driver.ChooseListItemByText(*menu, text);
        if (last && r == E_OBJ_NOT_FOUND) return NoSuchItem(*menu, text);
        if (last && r == E_OUT_OF_RANGE)
            return "error E_OUT_OF_RANGE no item " + item + ": the menu has " + std::to_string(menu->GetItemCount());
        return ReplyUnless(r, last, {E_OBJ_NOT_FOUND, E_OUT_OF_RANGE, E_INVALID_OPERATION});
    });
}

// ---- the ui verbs ------------------------------------------------------------
//
// Each verb's handler answers the words of one of its forms, or nothing
// (nullopt) when they make none: the command is then answered as one the
// channel does not know ("error bad ui command <verb>", "error no frame"
// while no frame exists). Handlers of the verbs that wait for their screen
// find the frame themselves; the others act at once on the screen as it is.

using Words = std::vector<std::string>;
using Answer = std::optional<std::string>;

// "error E_INVALID_ARG extra words ..." when the command has more than `words` words.
std::string Extra(const Words& args, std::size_t words) {
    return Host::ControlChannel::ExtraWords(args, words, "ui " + args[0]);
}

Answer TapOrLongPress(const Words& args) {
    if (args.size() < 2) return std::nullopt;
    const bool tap = args[0] == "tap";
    int x = 0, y = 0;
    if (args.size() >= 3 && ParseInt(args[1], x) && ParseInt(args[2], y)) {
        if (std::string e = Extra(args, 3); !e.empty()) return e;
        UiDriver driver;
        if (!driver.GetFrame()) return "error no frame";
        if (std::string off = OffScreen(driver, x, y); !off.empty()) return off;
        return Reply(tap ? driver.Tap(Point(x, y)) : driver.LongPress(Point(x, y)));
    }
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    const std::string name = args[1];
    return OnTarget(name, true, true, [tap, name](UiDriver& driver, const Target& found, bool last) {
        Control& target = *found.control;
        result r = found.at ? (tap ? driver.Tap(target, *found.at) : driver.LongPress(target, *found.at))
                            : (tap ? driver.Tap(target) : driver.LongPress(target));
        if (last)
            if (auto covered = Covered(driver, r, name, target, found.at.value_or(Centre(target.GetAbsoluteBounds()))))
                return covered;
        return ReplyUnless(r, last, {E_INVALID_OPERATION});
    });
}

Answer Type(const Words& args) {
    if (args.size() < 3) return std::nullopt;
    Base::String text = Base::String::FromUtf8(RestOfLine(args, 2));
    const std::string name = args[1];
    return OnControl(name, true, [text, name](UiDriver& driver, Control& target, bool last) {
        auto* edit = dynamic_cast<TextEditBase*>(&target);
        const int before = edit ? edit->GetTextLength() : 0;
        result r = driver.Type(target, text);
        if (last)
            if (auto covered = Covered(driver, r, name, target, Centre(target.GetAbsoluteBounds()))) return covered;
        if (r == E_INVALID_ARG && IsDigitsOnly(target))
            return std::optional<std::string>("error E_INVALID_ARG " + name +
                                              " takes digits only (its keypad has no other keys): nothing typed");
        if (r == E_MAX_EXCEEDED && edit && *target.GetLifeToken())
            return std::optional<std::string>(OverTheLimit(name, *edit, text, edit->GetTextLength() - before));
        return ReplyUnless(r, last, {E_INVALID_OPERATION});
    });
}

Answer Action(const Words& args) {
    if (args.size() < 2) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    return OnControl(args[1], true, [](UiDriver& driver, Control& target, bool) {
        return std::optional<std::string>(Reply(driver.PressKeypadAction(target)));
    });
}

Answer TextOf(const Words& args) {
    if (args.size() < 2) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    return OnControl(args[1], false, [](UiDriver&, Control& target, bool) {
        return std::optional<std::string>("ok " + OneLine(target.GetDisplayText().ToUtf8()));
    });
}

// Why a tap on the list's row would do nothing, or nothing: a group's
// header and a disabled row take no tap, and while a row is swept open a
// tap on the list only closes it (but on one of its context buttons, which
// ui tap reaches at their place).
std::optional<std::string> TakesNoTap(Control& list, int row) {
    auto* rows = dynamic_cast<ListViewBase*>(&list);
    if (!rows || row < 0 || row >= rows->GetRowCount()) return std::nullopt;
    const std::string name = list.GetName().ToUtf8();
    const std::string which = "error E_INVALID_STATE row " + std::to_string(row) + " of " + name;
    if (rows->IsHeaderRowAt(row)) return which + " is a group's header";
    if (!rows->IsRowEnabledAt(row)) return which + " is disabled";
    if (const int swept = rows->GetSweptRow(); swept >= 0)
        return "error E_INVALID_STATE row " + std::to_string(swept) + " of " + name +
               " is swept open: a tap on the list closes it and chooses nothing";
    return std::nullopt;
}

// Why a sweep of the list's row would do nothing, or nothing: a group's
// header takes none, nor a list whose sweeps are turned off.
std::optional<std::string> TakesNoSweep(Control& list, int row) {
    auto* rows = dynamic_cast<ListViewBase*>(&list);
    if (!rows || row < 0 || row >= rows->GetRowCount()) return std::nullopt;
    if (!rows->IsSweepEnabled()) return "error E_INVALID_STATE " + list.GetName().ToUtf8() + " takes no sweeps";
    if (rows->IsHeaderRowAt(row))
        return "error E_INVALID_STATE row " + std::to_string(row) + " of " + list.GetName().ToUtf8() + " is a group's header";
    return std::nullopt;
}

// ui choose LIST INDEX [ELEMENT] and ui sweep LIST INDEX [right].
Answer ChooseOrSweepRow(const Words& args) {
    const std::size_t n = args.size();
    int row = 0, element = -1;
    if (n < 3 || !ParseInt(args[2], row)) return std::nullopt;
    if (std::string e = Extra(args, 4); !e.empty()) return e;
    const bool sweep = args[0] == "sweep";
    if (sweep && n == 4 && args[3] != "right") return "error E_INVALID_ARG ui sweep takes \"right\" or nothing after the row";
    if (!sweep && n == 4 && !ParseInt(args[3], element)) return "error bad element id";
    if (sweep || n < 4) element = -1;
    const bool toLeft = n < 4;
    return OnControl(args[1], true, [=](UiDriver& driver, Control& list, bool last) {
        if (auto inert = sweep ? TakesNoSweep(list, row) : TakesNoTap(list, row)) return last ? inert : std::nullopt;
        result r = sweep ? driver.SweepListItem(list, row, toLeft) : driver.ChooseListItem(list, row, element);
        if (r == E_INVALID_ARG) return std::optional<std::string>(NotAList(list, sweep ? "sweep" : "choose"));
        if (r == E_OUT_OF_RANGE && last)
            if (auto* menu = dynamic_cast<ContextMenu*>(&list))
                return std::optional<std::string>("error E_OUT_OF_RANGE no item " + std::to_string(row) +
                                                  ": the menu has " + std::to_string(menu->GetItemCount()));
        return ReplyUnless(r, last, {E_OUT_OF_RANGE, E_INVALID_STATE, E_INVALID_OPERATION});
    });
}

Answer Choose(const Words& args) {
    int index = 0;
    if (args.size() == 2) return ChooseOnTheOpenMenu(args[1]);
    if (args.size() < 3 || ParseInt(args[2], index)) return ChooseOrSweepRow(args);
    if (std::string e = Extra(args, 3); !e.empty()) return e;
    Base::String text = Base::String::FromUtf8(args[2]);
    return OnControl(args[1], true, [text](UiDriver& driver, Control& list, bool last) {
        if (auto* rows = dynamic_cast<ListViewBase*>(&list))
            if (auto inert = TakesNoTap(list, FirstRowWithText(*rows, text))) return last ? inert : std::nullopt;
        result r = driver.ChooseListItemByText(list, text);
        if (r == E_INVALID_ARG) return std::optional<std::string>(NotAList(list, "choose"));
        if (r == E_OBJ_NOT_FOUND && last)
            if (auto* menu = dynamic_cast<ContextMenu*>(&list)) return std::optional<std::string>(NoSuchItem(*menu, text));
        return ReplyUnless(r, last, {E_OBJ_NOT_FOUND, E_INVALID_OPERATION});
    });
}

Answer FooterBack() {
    return OnScreen([](UiDriver& driver, bool last) -> std::optional<std::string> {
        Form* shown = driver.GetFrame()->GetCurrentForm();
        Footer* footer = shown ? shown->GetFooter() : nullptr;
        if (footer && footer->IsBackButtonSet() && (!footer->IsBackButtonEnabled() || !footer->IsEnabled())) {
            if (!last) return std::nullopt;
            return std::string("error E_INVALID_STATE the footer's back button") +
                   (footer->IsEnabled() ? " is disabled" : ": the footer is disabled");
        }
        result r = driver.TapFooterBackButton();
        if (!last || r != E_INVALID_STATE) return ReplyUnless(r, last, {E_INVALID_STATE, E_INVALID_OPERATION});
        Form* form = driver.GetFrame()->GetCurrentForm();
        if (!form) return std::string("error E_INVALID_STATE no form is shown");
        return "error E_INVALID_STATE the form " + form->GetName().ToUtf8() + " has no back button in " +
               (form->GetFooter() ? "its footer" : "a footer");
    });
}

Answer Bar(const Words& args) {
    if (args.size() < 2) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    const bool header = args[0] == "header";
    if (!header && args[1] == "back") return FooterBack();
    int index = 0;
    if (!ParseInt(args[1], index)) return std::nullopt;
    return OnScreen([header, index](UiDriver& driver, bool last) { return TapBarItem(driver, header, index, last); });
}

Answer Date(const Words& args) {
    int year = 0, month = 0, day = 0;
    if (args.size() < 4 || !ParseInt(args[1], year) || !ParseInt(args[2], month) || !ParseInt(args[3], day))
        return std::nullopt;
    if (std::string e = Extra(args, 4); !e.empty()) return e;
    return OnScreen([year, month, day](UiDriver& driver, bool last) -> std::optional<std::string> {
        auto* picker = dynamic_cast<DatePicker*>(driver.GetFrame()->GetTopWindow());
        if (!picker) return last ? std::optional<std::string>("error E_INVALID_STATE no date picker open") : std::nullopt;
        result r = driver.ChooseDate(year, month, day);
        if (r == E_OUT_OF_RANGE)
            return "error E_OUT_OF_RANGE the year " + std::to_string(year) + " is outside the picker's years " +
                   std::to_string(picker->GetMinYear()) + " to " + std::to_string(picker->GetMaxYear());
        if (r == E_INVALID_ARG)
            return "error E_INVALID_ARG " + std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day) +
                   " is no date";
        return Reply(r);
    });
}

// Why an answer is refused by the open box: it has no such button (a box
// closed with a result none of its buttons gives would leave its caller
// with an answer the person could not have given).
std::string NoSuchButton(const MessageBox& box, const std::string& answer) {
    std::string buttons;
    for (int r : box.GetButtonResults()) buttons += (buttons.empty() ? "" : ", ") + std::string(MessageBox::GetResultText(r));
    return "error E_OBJ_NOT_FOUND " + Describe(box, true) + " has no button " + answer +
           (buttons.empty() ? std::string(" (it has no buttons)") : " (its buttons: " + buttons + ")");
}

// The channel keeps no answers for later: a box must open in time, and the
// answer must be one of its buttons (until the bound another box may open).
Answer AnswerBox(const Words& args) {
    int answer = 0;
    if (args.size() < 2 || !ParseResult(args[1], answer)) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    const std::string word = args[1];
    return OnScreen([answer, word](UiDriver& driver, bool last) -> std::optional<std::string> {
        MessageBox* box = MessageBox::GetOpenBox();
        if (!box) return last ? std::optional<std::string>("error no message box open") : std::nullopt;
        const std::vector<int> buttons = box->GetButtonResults();
        if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end())
            return Reply(driver.AnswerMessageBox(answer));
        return last ? std::optional<std::string>(NoSuchButton(*box, word)) : std::nullopt;
    });
}

Answer WebCommand(const Words& args) {
    if (args.size() < 2 || (args[1] != "link" && args[1] != "field" && args[1] != "submit")) return std::nullopt;
    const std::size_t words = args[1] == "link" ? 3 : args[1] == "field" ? 4 : 2;
    if (args.size() < words) return "error bad ui command web";
    if (std::string e = Extra(args, words); !e.empty()) return e;
    return OnScreen([w = args](UiDriver& driver, bool last) -> std::optional<std::string> {
        result r = w[1] == "link"    ? driver.WebFollowLink(Base::String::FromUtf8(w[2]))
                   : w[1] == "field" ? driver.WebSetField(Base::String::FromUtf8(w[2]), Base::String::FromUtf8(w[3]))
                                     : driver.WebSubmit();
        if (!last || !IsFailed(r)) return ReplyUnless(r, last, {E_OBJ_NOT_FOUND});
        return WebMissing(driver, w, r);
    });
}

Answer Wait(const Words& args) { return RunWait(args); }

// The verbs that act at once, on the frame there is.

Answer Dump(const Words& args, UiDriver& driver) {
    std::string e = Extra(args, 1);
    return e.empty() ? "ok " + OneLine(driver.DumpTree()) : e;
}

Answer Texts(const Words& args, UiDriver& driver) {
    if (args.size() > 1 && args[1] != "unreadable") return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    return "ok " + OneLine(driver.TextReportLines(args.size() == 2));
}

Answer Png(const Words& args, UiDriver& driver) {
    if (args.size() < 2) return std::nullopt;
    std::string e = Extra(args, 2);
    return e.empty() ? Reply(driver.SavePng(args[1])) : e;
}

Answer Drag(const Words& args, UiDriver& driver) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (args.size() < 5 || !ParseInt(args[1], x1) || !ParseInt(args[2], y1) || !ParseInt(args[3], x2) ||
        !ParseInt(args[4], y2))
        return std::nullopt;
    if (std::string e = Extra(args, 5); !e.empty()) return e;
    std::string off = OffScreen(driver, x1, y1);
    if (off.empty()) off = OffScreen(driver, x2, y2);
    return off.empty() ? Reply(driver.Drag(Point(x1, y1), Point(x2, y2))) : off;
}

// ui back, ui shake, ui doubletap: a key or motion with nothing after it.
Answer Gesture(const Words& args, UiDriver& driver) {
    if (std::string e = Extra(args, 1); !e.empty()) return e;
    const std::string& verb = args[0];
    return Reply(verb == "back" ? driver.PressBack() : verb == "shake" ? driver.Shake() : driver.DoubleTap());
}

Answer Key(const Words& args, UiDriver& driver) {
    if (args.size() < 2) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    int code = 0;
    if (!ParseInt(args[1], code) || !UiDriver::IsKeyCode(code)) return NoKey(args[1]);
    return Reply(driver.PressKey(static_cast<KeyCode>(code)));
}

Answer Rotate(const Words& args, UiDriver& driver) {
    int orientation = 0;
    if (args.size() < 2 || !ParseInt(args[1], orientation)) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    // Checked before it becomes an orientation: no other number is one.
    if (orientation < ORIENTATION_STATUS_PORTRAIT || orientation > ORIENTATION_STATUS_LANDSCAPE_REVERSE)
        return "error E_INVALID_ARG no orientation " + args[1] +
               " (1 portrait, 2 landscape, 3 portrait reversed, 4 landscape reversed)";
    return Reply(driver.Rotate(static_cast<OrientationStatus>(orientation)));
}

Answer Clip(const Words& args, UiDriver&) {
    if (args.size() < 2) return std::nullopt;
    if (std::string e = Extra(args, 2); !e.empty()) return e;
    ClipboardItem item;
    item.Construct(CLIPBOARD_DATA_TYPE_TEXT, Base::String::FromUtf8(args[1]));
    return Reply(Clipboard::GetInstance()->CopyItem(item));
}

Answer Snap(const Words& args, UiDriver& driver) {
    int motion = 0;
    if (args.size() < 2 || !ParseInt(args[1], motion)) return std::nullopt;
    std::string e = Extra(args, 2);
    return e.empty() ? Reply(driver.Snap(motion)) : e;
}

struct Verb {
    const char* name;
    const char* usage;   // its forms, as docs/ui.md lists them
    Answer (*waits)(const Words&);               // finds its screen itself
    Answer (*atOnce)(const Words&, UiDriver&);   // acts on the frame there is
};

// In the order the channel's usage names them.
constexpr Verb kVerbs[] = {
    {"dump", "dump", nullptr, Dump},
    {"texts", "texts [unreadable]", nullptr, Texts},
    {"png", "png <host path>", nullptr, Png},
    {"tap", "tap <name or text> | tap <x> <y>", TapOrLongPress, nullptr},
    {"longpress", "longpress <name or text> | longpress <x> <y>", TapOrLongPress, nullptr},
    {"drag", "drag <x1> <y1> <x2> <y2>", nullptr, Drag},
    {"type", "type <name> <text...>", Type, nullptr},
    {"action", "action <name>", Action, nullptr},
    {"choose", "choose <list> <index> [element id] | choose <list> <text> | choose <text or index>", Choose, nullptr},
    {"sweep", "sweep <list> <index> [right]", ChooseOrSweepRow, nullptr},
    {"header", "header <index>", Bar, nullptr},
    {"footer", "footer <index> | footer back", Bar, nullptr},
    {"back", "back", nullptr, Gesture},
    {"key", "key <code>", nullptr, Key},
    {"answer", "answer <result>", AnswerBox, nullptr},
    {"date", "date <year> <month> <day>", Date, nullptr},
    {"rotate", "rotate <1-4>", nullptr, Rotate},
    {"text", "text <name>", TextOf, nullptr},
    {"clip", "clip <text>", nullptr, Clip},
    {"shake", "shake", nullptr, Gesture},
    {"snap", "snap <0-5>", nullptr, Snap},
    {"doubletap", "doubletap", nullptr, Gesture},
    {"web", "web link <text> | web field <name> <text> | web submit", WebCommand, nullptr},
    {"wait", "wait <name or text> [seconds] | wait form <name> [seconds] | wait settled [seconds]", Wait, nullptr},
};

std::string Usage() {
    std::string usage = "error usage: ui ";
    for (const Verb& verb : kVerbs) usage += std::string(&verb == kVerbs ? "" : "|") + verb.name;
    return usage;
}

std::string RunUiCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (args[0] == v.name) verb = &v;
    if (verb && verb->waits)
        if (Answer answer = verb->waits(args)) return *answer;
    UiDriver driver;
    if (!driver.GetFrame()) return "error no frame";
    if (verb && verb->atOnce)
        if (Answer answer = verb->atOnce(args, driver)) return *answer;
    return "error bad ui command " + args[0];
}

}  // namespace

void UiDriver::RegisterControlChannelCommands() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Host::ControlChannel::Register("ui", RunUiCommand);
}

}}  // namespace Qel::Ui

/*
 * Lays out, paints and routes input for a full-screen form: indicator, title and header stacked
 * from the top, footer and softkey row from the bottom, the client area between them. The style
 * bits and hiddenBars_ decide which bars take up room; the height helpers, LayoutBars and
 * PaintSelf each work this out for themselves and have to agree on the stacking order. Whatever
 * changes style, visibility or orientation runs LayoutBars again. Before listeners are called a
 * DispatchScope is opened, and a method that goes on using the form afterwards checks its life
 * token first.
 */
#include "Qel/Ui/Controls/Form.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "Qel/Ui/RelativeLayout.h"
#include "ui/LayoutLoader.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
const Color kIndicator(0x10, 0x10, 0x10);
const Color kTitleBar(0x3A, 0x3A, 0x3A);
const Color kSoftkeyBar(0x20, 0x20, 0x20);

bool IsLandscape(OrientationStatus s) {
    return s == ORIENTATION_STATUS_LANDSCAPE || s == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

// Whether a shown child that is a plain label with an opaque picture covers
// `area` inside the client clip (the children are painted after the form's
// own drawing, so whatever it painted there is hidden).
bool UnderOpaqueLabel(const Form& form, const Rectangle& clientClip, const Rectangle& area) {
    for (int i = 0; i < form.GetControlCount(); ++i) {
        const auto* label = dynamic_cast<const Label*>(form.GetControl(i));
        // The typeid test turns away classes derived from Label, which the dynamic_cast lets
        // through: they may paint something other than the plain picture.
        if (label == nullptr || typeid(*label) != typeid(Label) || !label->GetShowState() || !label->IsOpaque())
            continue;
        // One label has to cover the area alone; two that cover half each do not count. PaintSelf
        // passes the whole form rectangle, so as soon as a bar makes the client clip smaller than
        // the form this is false and the background is painted.
        if (label->GetAbsoluteBounds().GetIntersection(clientClip).Contains(area)) return true;
    }
    return false;
}
}  // namespace

Form::Form() {
    SetBounds(Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    SetBackgroundColor(SYSTEM_COLOR_FORM_BACKGROUND);
}

// Children go while the form is still whole: their OnTerminating may still
// reach the form's bars.
Form::~Form() { DestroyChildren(); }

// The bounds come first because SetFormStyle ends in LayoutBars, which places header and footer by
// the form's width and height.
result Form::Construct(unsigned long formStyle) {
    SetBounds(Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    return SetFormStyle(formStyle);
}

result Form::Construct(const Base::String& resourceId) { return LoadFormLayout(*this, resourceId); }

result Form::Construct(const RelativeLayout& portraitLayout, const RelativeLayout& landscapeLayout, unsigned long formStyle) {
    SetLayouts(portraitLayout, landscapeLayout);
    return Construct(formStyle);
}

// Follows the open keypad: the size shrinks while a field of this form is being typed into.
Graphics::Dimension Form::GetClientSize() const { return GetClientAreaBounds().GetSize(); }

// May be called again on a living form. A bar whose bit stays set keeps its object and contents;
// one whose bit is cleared is destroyed, so pointers to it must not be kept across this call.
result Form::SetFormStyle(unsigned long formStyle) {
    style_ = formStyle;
    if ((style_ & FORM_STYLE_HEADER) && !header_) {
        header_ = std::make_unique<Header>();
        header_->SetChromeOwner(this);
    } else if (!(style_ & FORM_STYLE_HEADER)) {
        header_.reset();
    }
    if ((style_ & FORM_STYLE_FOOTER) && !footer_) {
        footer_ = std::make_unique<Footer>(*this);
        footer_->SetChromeOwner(this);
    } else if (!(style_ & FORM_STYLE_FOOTER)) {
        footer_.reset();
    }
    // Needed even when no bar was made or dropped: a change of the softkey bits alone moves the
    // footer up or down.
    LayoutBars();
    RequestRedraw();
    return E_SUCCESS;
}

result Form::SetTitleText(const Base::String& title, HorizontalAlignment alignment) {
    title_ = title;
    titleAlignment_ = alignment;
    RequestRedraw();
    return E_SUCCESS;
}

// A hidden indicator or header gives its height to the client area. The title has no such switch
// here: it counts whenever HasTitle() holds.
int Form::TopBarsHeight() const {
    int h = 0;
    if (HasIndicator() && IsActionBarVisible(FORM_ACTION_BAR_INDICATOR)) h += INDICATOR_HEIGHT;
    if (HasTitle()) h += TITLE_HEIGHT;
    if (header_ && IsActionBarVisible(FORM_ACTION_BAR_HEADER)) h += HEADER_HEIGHT;
    return h;
}

int Form::BottomBarsHeight() const {
    int h = 0;
    if (footer_ && IsActionBarVisible(FORM_ACTION_BAR_FOOTER)) h += FOOTER_HEIGHT;
    // The softkeys and the option key share one row, so its height is added once however many of
    // the three bits are set.
    if (style_ & (FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY)) h += SOFTKEY_HEIGHT;
    return h;
}

// The header's top is the sum of the shown bars above it, without its own height. Hidden bars are
// placed too; only their show state differs, which FindControlAt tests.
void Form::LayoutBars() {
    int top = 0;
    if (HasIndicator() && IsActionBarVisible(FORM_ACTION_BAR_INDICATOR)) top += INDICATOR_HEIGHT;
    if (HasTitle()) top += TITLE_HEIGHT;
    if (header_) {
        header_->SetBounds(Rectangle(0, top, GetWidth(), HEADER_HEIGHT));
        header_->SetShowState(IsActionBarVisible(FORM_ACTION_BAR_HEADER));
    }
    if (footer_) {
        int softkeys = (style_ & (FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY)) ? SOFTKEY_HEIGHT : 0;
        // The footer stands on the softkey row if there is one, otherwise on the form's bottom
        // edge.
        footer_->SetBounds(Rectangle(0, GetHeight() - softkeys - FOOTER_HEIGHT, GetWidth(), FOOTER_HEIGHT));
        footer_->SetShowState(IsActionBarVisible(FORM_ACTION_BAR_FOOTER));
    }
}

// In form coordinates, and blind to the keypad; GetClientAreaBounds cuts that off.
Rectangle Form::GetBarsClientArea() const {
    int top = TopBarsHeight();
    return Rectangle(0, top, GetWidth(), GetHeight() - top - BottomBarsHeight());
}

TextEditBase* Form::GetOpenKeypadField() const {
    Frame* frame = Frame::GetActiveFrame();
    auto* edit = frame ? dynamic_cast<TextEditBase*>(frame->GetFocusedControl()) : nullptr;
    // Focus belongs to the frame, not the form, so the focused field may sit in another form or in
    // a window. Only a descendant of this form counts.
    return edit && edit->IsKeypadOpen() && IsAncestorOf(*edit) ? edit : nullptr;
}

// While the keypad of one of its fields is open the client area ends at the
// keypad's top, as on the handset: what is laid out in it shows above.
Rectangle Form::GetClientAreaBounds() const {
    Rectangle area = GetBarsClientArea();
    if (const TextEditBase* edit = GetOpenKeypadField()) {
        // Keypad bounds are screen coordinates, the area is in form coordinates, hence the
        // subtraction. With an area from y 100, 1000 high, a keypad top at 700 leaves 600; a top
        // at 50 gives 0 instead of a negative height, and one below the area changes nothing.
        int keypadTop = edit->GetKeypadBounds().y - GetAbsoluteBounds().y;
        area.height = std::clamp(keypadTop - area.y, 0, area.height);
    }
    return area;
}

// The caller owns the canvas returned. Null means failure, with the reason left in the last
// result.
Graphics::Canvas* Form::GetClientAreaCanvasN() const {
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    Rectangle client = GetClientAreaBounds();
    Rectangle screen = GetAbsoluteBounds();
    return frame->CreateCanvasN(Rectangle(screen.x + client.x, screen.y + client.y, client.width, client.height));
}

Point Form::GetClientOffset() const { return Point(0, TopBarsHeight()); }

// Painting keeps the area between the bars: the keypad is painted over it.
Rectangle Form::GetClientClip() const {
    Rectangle client = GetBarsClientArea();
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x + client.x, screen.y + client.y, client.width, client.height);
}

// A fixed orientation is cast straight to a status, which relies on both enums using the same
// numbers. Any other value follows the active frame, or keeps the present status if there is none.
void Form::SetOrientation(Orientation orientation) {
    orientation_ = orientation;
    OrientationStatus status = status_;
    if (orientation >= ORIENTATION_PORTRAIT && orientation <= ORIENTATION_LANDSCAPE_REVERSE)
        status = static_cast<OrientationStatus>(orientation);
    else if (Frame* frame = Frame::GetActiveFrame())
        status = frame->GetOrientationStatus();
    Dimension screen = IsLandscape(status) ? Dimension(SCREEN_HEIGHT, SCREEN_WIDTH) : Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    ApplyScreenOrientation(status, screen);
}

OrientationStatus Form::GetOrientationStatus() const { return status_; }

void Form::AddOrientationEventListener(IOrientationEventListener& l) { AddListenerTo(orientationListeners_, l); }
void Form::RemoveOrientationEventListener(IOrientationEventListener& l) { RemoveListenerFrom(orientationListeners_, l); }

void Form::ApplyScreenOrientation(OrientationStatus status, const Dimension& screen) {
    bool changed = status != status_;
    status_ = status;
    // Bounds and bars are brought up to date even if the status is unchanged; only the listeners
    // depend on a real change.
    SetBounds(Rectangle(0, 0, screen.width, screen.height));
    LayoutBars();
    if (!changed) return;
    DispatchScope scope;
    // A listener may destroy the form, so the token is tested before each use of it. The list is
    // copied because a listener may add or remove others; one removed during the round is still
    // called in it.
    auto token = GetLifeToken();
    std::vector<IOrientationEventListener*> listeners = orientationListeners_;
    for (IOrientationEventListener* l : listeners) {
        if (!*token) return;
        l->OnOrientationChanged(*this, status);
    }
    // A keypad open on the form turns with the screen.
    if (!*token) return;
    if (TextEditBase* edit = GetOpenKeypadField()) edit->NotifyKeypadBoundsChanged();
}

// `actionBars` is a mask: several bars can be switched in one call, and bars not named keep their
// state.
result Form::SetActionBarsVisible(unsigned long actionBars, bool visible) {
    if (visible) hiddenBars_ &= ~actionBars;
    else hiddenBars_ |= actionBars;
    LayoutBars();
    RequestRedraw();
    return E_SUCCESS;
}

bool Form::IsActionBarVisible(FormActionBar actionBar) const { return (hiddenBars_ & actionBar) == 0; }

result Form::SetActionBarsTranslucent(unsigned long, bool) { return E_SUCCESS; }

// Also the guard for indexing softkeys_: a value other than the two softkeys yields false, so the
// getters and setters below never reach the array with it.
bool Form::HasSoftkey(Softkey softkey) const {
    if (softkey == SOFTKEY_0) return (style_ & FORM_STYLE_SOFTKEY_0) != 0;
    if (softkey == SOFTKEY_1) return (style_ & FORM_STYLE_SOFTKEY_1) != 0;
    return false;
}

result Form::SetSoftkeyText(Softkey softkey, const Base::String& text) {
    // The style has to be set first; text for a softkey the form lacks is refused, not kept for
    // later.
    if (!HasSoftkey(softkey)) return E_INVALID_OPERATION;
    softkeys_[softkey].text = text;
    return E_SUCCESS;
}

Base::String Form::GetSoftkeyText(Softkey softkey) const {
    return HasSoftkey(softkey) ? softkeys_[softkey].text : Base::String();
}

result Form::SetSoftkeyActionId(Softkey softkey, int actionId) {
    if (!HasSoftkey(softkey)) return E_INVALID_OPERATION;
    softkeys_[softkey].actionId = actionId;
    return E_SUCCESS;
}

int Form::GetSoftkeyActionId(Softkey softkey) const { return HasSoftkey(softkey) ? softkeys_[softkey].actionId : -1; }

void Form::AddSoftkeyActionListener(Softkey softkey, IActionEventListener& l) {
    // A listener is taken even while the style lacks the softkey, so the index needs its own range
    // check. It is called only once OnTapped finds the softkey present.
    if (softkey >= SOFTKEY_0 && softkey < SOFTKEY_COUNT) AddListenerTo(softkeys_[softkey].listeners, l);
}

void Form::RemoveSoftkeyActionListener(Softkey softkey, IActionEventListener& l) {
    if (softkey >= SOFTKEY_0 && softkey < SOFTKEY_COUNT) RemoveListenerFrom(softkeys_[softkey].listeners, l);
}

// In form coordinates; PaintSelf adds the screen origin. The right half is measured from the right
// edge: at width 481 the halves are 240 wide, the right one starts at 241, and column 240 belongs
// to neither.
Rectangle Form::SoftkeyRect(Softkey softkey) const {
    int y = GetHeight() - SOFTKEY_HEIGHT;
    int half = GetWidth() / 2;
    return softkey == SOFTKEY_0 ? Rectangle(0, y, half, SOFTKEY_HEIGHT) : Rectangle(GetWidth() - half, y, half, SOFTKEY_HEIGHT);
}

void Form::OnTapped(const Point& local) {
    for (int k = 0; k < SOFTKEY_COUNT; ++k) {
        Softkey s = static_cast<Softkey>(k);
        if (HasSoftkey(s) && SoftkeyRect(s).Contains(local)) {
            FireAction(*this, softkeys_[k].listeners, softkeys_[k].actionId);
            // Leaves at once, since a listener may have destroyed the form and the loop would read
            // its members.
            return;
        }
    }
}

bool Form::RequestBack() {
    if (!backListener_) return false;
    DispatchScope scope;
    backListener_->OnFormBackRequested(*this);
    return true;
}

// Takes a screen point. A shown bar wins over a child at the same place, because the bars are
// asked first.
Control* Form::FindControlAt(const Point& screenPoint) {
    if (!GetShowState()) return nullptr;
    if (header_ && header_->GetShowState() && header_->GetAbsoluteBounds().Contains(screenPoint)) return header_.get();
    if (footer_ && footer_->GetShowState() && footer_->GetAbsoluteBounds().Contains(screenPoint)) return footer_.get();
    return Container::FindControlAt(screenPoint);
}

// Lists the bars along with the children, hidden ones included, in order from top to bottom. The
// form keeps ownership of both bars.
void Form::CollectChildren(std::vector<Control*>& out) const {
    if (header_) out.push_back(header_.get());
    Container::CollectChildren(out);
    if (footer_) out.push_back(footer_.get());
}

void Form::Paint(UiPainter& painter) {
    if (!GetShowState()) return;
    Rectangle screen = GetAbsoluteBounds();
    // Comes before any drawing: the opaque label test in PaintSelf and the painting of the
    // children both depend on where the children lie.
    ApplyLayout();
    UiPainter::ControlScope painting(painter, *this);
    painter.PushClip(screen);
    PaintSelf(painter, screen);
    if (header_) header_->Paint(painter);
    if (footer_) footer_->Paint(painter);
    PaintChildren(painter);
    painter.PopClip();
    painting.DrawCallback(*this);
    DispatchScope scope;
    // Runs after the clip is popped and the children are painted, so what it draws is not covered
    // by them.
    OnDraw();
}

void Form::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    // A background wholly under an opaque picture would never be seen.
    if (!UnderOpaqueLabel(*this, GetClientClip(), screen)) PaintBackground(painter, screen);
    // `y` walks down the bars in the order TopBarsHeight adds them up. The header is not part of
    // this walk, as it paints itself at the bounds LayoutBars gave it.
    int y = screen.y;
    if (HasIndicator() && IsActionBarVisible(FORM_ACTION_BAR_INDICATOR)) {
        painter.Fill(Rectangle(screen.x, y, screen.width, INDICATOR_HEIGHT), kIndicator);
        // Battery and signal marks, as on the handset's indicator bar.
        painter.Outline(Rectangle(screen.x + screen.width - 52, y + 11, 36, 16), Color::COLOR_WHITE);
        painter.Fill(Rectangle(screen.x + screen.width - 48, y + 15, 20, 8), Color::COLOR_WHITE);
        // Four bars of rising height on one base line: the first is 5 high from y + 23, the last
        // 20 high from y + 8, and all end at y + 28.
        for (int i = 0; i < 4; ++i)
            painter.Fill(Rectangle(screen.x + 12 + i * 8, y + 28 - (i + 1) * 5, 5, (i + 1) * 5), Color::COLOR_WHITE);
        y += INDICATOR_HEIGHT;
    }
    if (HasTitle()) {
        UiPainter::PartScope part(painter, "title");
        Rectangle bar(screen.x, y, screen.width, TITLE_HEIGHT);
        painter.Fill(bar, kTitleBar);
        // The text is inset by 16 on each side, so left or right aligned titles keep clear of the
        // edge.
        painter.Text(Rectangle(bar.x + 16, bar.y, bar.width - 32, bar.height), title_, 34, Color::COLOR_WHITE,
                     titleAlignment_, ALIGNMENT_MIDDLE, true);
    }
    if (style_ & (FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY)) {
        // The strip spans the full width for any of the three bits; the loop then writes text only
        // for softkeys that HasSoftkey accepts.
        painter.Fill(Rectangle(screen.x, screen.y + screen.height - SOFTKEY_HEIGHT, screen.width, SOFTKEY_HEIGHT), kSoftkeyBar);
        for (int k = 0; k < SOFTKEY_COUNT; ++k) {
            Softkey s = static_cast<Softkey>(k);
            if (!HasSoftkey(s)) continue;
            UiPainter::PartScope part(painter, "softkey:" + std::to_string(k));
            Rectangle r = SoftkeyRect(s);
            painter.Text(Rectangle(screen.x + r.x, screen.y + r.y, r.width, r.height), softkeys_[k].text, 28,
                         Color::COLOR_WHITE, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
        }
    }
}

// Appends to `out` rather than replacing it. The style is written each time; title, orientation
// and back listener only when they differ from an empty title, portrait and none.
void Form::DescribeState(std::string& out) const {
    char style[16];
    snprintf(style, sizeof style, "0x%lx", style_);
    out += std::string(" style=") + style;
    if (!title_.IsEmpty()) out += " title=\"" + title_.ToUtf8() + "\"";
    if (status_ != ORIENTATION_STATUS_PORTRAIT) out += " orientation=" + std::to_string(status_);
    if (backListener_) out += " back-listener";
}

}}}  // namespace Qel::Ui::Controls

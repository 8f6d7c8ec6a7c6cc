/*
 * Manages a control's children: ownership, lookup, stacking, layout, hit testing and painting.
 * children_ holds them in stacking order, and two side lists pin some to the bottom or the top;
 * OrderedChildren merges the three for painting, which runs from the back, and hit testing, which
 * runs from the front. Adding a control hands it to the container, detaching gives it back, and
 * removing also schedules its deletion. Callbacks into controls may run caller code, so the list
 * handling is arranged around them.
 */
#include "Qel/Ui/Container.h"

#include <algorithm>

#include "Qel/Ui/Controls/Frame.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui {

using Graphics::Point;
using Graphics::Rectangle;

Container::~Container() { DestroyChildren(); }

void Container::DestroyChildren() {
    // Children go first, while the container is still whole.
    std::vector<Control*> children;
    // The list is emptied first, so code run by the callbacks finds a container without children
    // instead of half-deleted ones.
    children.swap(children_);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->OnTerminating();
        (*it)->parent_ = nullptr;
        // The parent link is already cut, so the child's destructor does not see a container that
        // is being taken apart.
        delete *it;
    }
    atBottom_.clear();
    onTop_.clear();
}

result Container::AddControl(const Control& control) {
    Control* c = const_cast<Control*>(&control);
    // A control with a parent is refused, which also rules out adding the same one twice.
    if (c == this || c->parent_) return E_INVALID_ARG;
    children_.push_back(c);
    c->parent_ = this;
    result r;
    {
        DispatchScope scope;
        auto token = GetLifeToken();
        r = c->OnInitializing();
        // OnInitializing may have destroyed this container; from here on no member may be touched
        // in that case.
        if (!*token) return r;
    }
    if (IsFailed(r)) {
        // After a failed start the control is detached but not deleted, so it stays with the
        // caller.
        DetachControl(*c);
        return r;
    }
    RequestRedraw(false);
    return E_SUCCESS;
}

result Container::AddControl(Control* control) {
    if (!control) return E_INVALID_ARG;
    return AddControl(*control);
}

Control* Container::DetachControl(const Control& control) {
    auto it = std::find(children_.begin(), children_.end(), &control);
    if (it == children_.end()) return nullptr;
    Control* c = *it;
    // Focus is dropped while the control is still linked to its parent.
    if (Controls::Frame* frame = Controls::Frame::GetActiveFrame()) frame->DropFocusWithin(*c);
    children_.erase(it);
    // The side lists and layouts refer to the control by pointer too, so it must leave them as
    // well or they would outlive it.
    atBottom_.erase(std::remove(atBottom_.begin(), atBottom_.end(), c), atBottom_.end());
    onTop_.erase(std::remove(onTop_.begin(), onTop_.end(), c), onTop_.end());
    c->parent_ = nullptr;
    if (portrait_) portrait_->Forget(*c);
    if (landscape_) landscape_->Forget(*c);
    return c;
}

bool Container::MoveToTop(const Control& control) {
    auto it = std::find(children_.begin(), children_.end(), &control);
    if (it == children_.end()) return false;
    // Moves one child to the end and keeps the order of the rest: moving B in A, B, C, D gives A,
    // C, D, B.
    std::rotate(it, it + 1, children_.end());
    return true;
}

result Container::RemoveControl(const Control& control) {
    if (std::find(children_.begin(), children_.end(), &control) == children_.end()) return E_OBJ_NOT_FOUND;
    Control* c = const_cast<Control*>(&control);
    {
        DispatchScope scope;
        c->OnTerminating();
    }
    DetachControl(*c);
    // Deletion is put off because the control may be the very one whose handler asked for its
    // removal.
    DeleteControlLater(c);
    RequestRedraw(false);
    return E_SUCCESS;
}

result Container::RemoveControl(Control* control) {
    if (!control) return E_INVALID_ARG;
    return RemoveControl(*control);
}

result Container::RemoveControl(int index) {
    if (index < 0 || index >= GetControlCount()) return E_OUT_OF_RANGE;
    return RemoveControl(*children_[index]);
}

void Container::RemoveAllControls() {
    while (!children_.empty()) RemoveControl(*children_.back());
}

Control* Container::GetControl(const Base::String& name, bool recursive) const {
    // Direct children are all checked before any deeper level, so a near match wins over a nested
    // one with the same name.
    for (Control* c : children_)
        if (c->GetName() == name) return c;
    if (!recursive) return nullptr;
    std::vector<Control*> nested;
    CollectChildren(nested);
    for (Control* c : nested) {
        if (c->GetName() == name) return c;
        if (auto* sub = dynamic_cast<Container*>(c))
            if (Control* found = sub->GetControl(name, true)) return found;
    }
    return nullptr;
}

Control* Container::GetControl(int index) const {
    if (index < 0 || index >= GetControlCount()) return nullptr;
    return children_[index];
}

result Container::GetControlIndex(const Control& control, int& index) const {
    auto it = std::find(children_.begin(), children_.end(), &control);
    if (it == children_.end()) return E_OBJ_NOT_FOUND;
    index = static_cast<int>(it - children_.begin());
    return E_SUCCESS;
}

bool Container::IsAncestorOf(const Control& control) const {
    // The walk starts at the control's owner, so a container does not count as its own ancestor.
    for (const Control* c = control.GetOwner(); c; c = c->GetOwner())
        if (c == this) return true;
    return false;
}

result Container::SetControlAlwaysAtBottom(Control& control, bool alwaysAtBottom) {
    if (control.GetParent() != this) return E_INVALID_ARG;
    // Taking out an earlier entry first keeps repeated calls from listing the control twice.
    atBottom_.erase(std::remove(atBottom_.begin(), atBottom_.end(), &control), atBottom_.end());
    if (alwaysAtBottom) atBottom_.push_back(&control);
    return E_SUCCESS;
}

result Container::SetControlAlwaysOnTop(Control& control, bool alwaysOnTop) {
    if (control.GetParent() != this) return E_INVALID_ARG;
    onTop_.erase(std::remove(onTop_.begin(), onTop_.end(), &control), onTop_.end());
    if (alwaysOnTop) onTop_.push_back(&control);
    return E_SUCCESS;
}

std::vector<Control*> Container::OrderedChildren() const {
    if (atBottom_.empty() && onTop_.empty()) return children_;
    auto has = [](const std::vector<const Control*>& v, const Control* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Each group keeps the order of children_. With children A, B, C, where A is pinned on top and
    // C at the bottom, the result is C, B, A.
    std::vector<Control*> out;
    for (Control* c : children_) if (has(atBottom_, c)) out.push_back(c);
    for (Control* c : children_) if (!has(atBottom_, c) && !has(onTop_, c)) out.push_back(c);
    for (Control* c : children_) if (has(onTop_, c)) out.push_back(c);
    return out;
}

RelativeLayout* Container::GetPortraitLayoutN() const {
    if (!portrait_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    // The caller gets a copy to delete; changes to it do not reach the container until SetLayouts
    // is called.
    return new RelativeLayout(*portrait_);
}

RelativeLayout* Container::GetLandscapeLayoutN() const {
    if (!landscape_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    return new RelativeLayout(*landscape_);
}

void Container::SetLayouts(const RelativeLayout& portrait, const RelativeLayout& landscape) {
    // Both layouts are set together, which is why ApplyLayout can test the portrait one alone and
    // still use the other.
    portrait_ = std::make_unique<RelativeLayout>(portrait);
    landscape_ = std::make_unique<RelativeLayout>(landscape);
}

void Container::ApplyLayout() {
    if (!portrait_) return;
    Controls::Frame* frame = Controls::Frame::GetActiveFrame();
    Graphics::Dimension screen = frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    // A square screen counts as portrait, since landscape needs a width greater than the height.
    const RelativeLayout& layout = screen.width > screen.height ? *landscape_ : *portrait_;
    layout.Apply(*this, GetClientSize());
}

void Container::ApplyLayoutTree() {
    // The parent is laid out before its children, because their own layouts depend on the size it
    // gives them.
    ApplyLayout();
    for (Control* c : children_)
        if (auto* sub = dynamic_cast<Container*>(c)) sub->ApplyLayoutTree();
}

Point Container::GetClientOriginOnScreen() const {
    Rectangle screen = GetAbsoluteBounds();
    Point offset = GetClientOffset();
    return Point(screen.x + offset.x, screen.y + offset.y);
}

Rectangle Container::GetClientClip() const { return GetAbsoluteBounds(); }

Control* Container::FindControlAt(const Point& screenPoint) {
    if (!GetShowState() || !GetAbsoluteBounds().Contains(screenPoint)) return nullptr;
    if (GetClientClip().Contains(screenPoint)) {
        std::vector<Control*> ordered = OrderedChildren();
        // Walks from the front to the back, so the topmost of overlapping children takes the hit.
        // If none does, the container itself is the target.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
            if (Control* hit = (*it)->FindControlAt(screenPoint)) return hit;
    }
    return this;
}

void Container::Paint(UiPainter& painter) {
    if (!GetShowState()) return;
    Rectangle screen = GetAbsoluteBounds();
    bool away = painter.IsClippedAway(screen);
    if (away && !painter.IsRecording()) return;
    // Children must be placed before PaintChildren, where each works out its own bounds.
    ApplyLayout();
    UiPainter::ControlScope painting(painter, *this);
    painter.PushClip(screen);
    PaintSelf(painter, screen);
    PaintChildren(painter);
    painter.PopClip();
    if (away) return;   // laid out for the text report only: nothing was drawn
    painting.DrawCallback(*this);
    DispatchScope scope;
    // OnDraw comes after the children are painted and the clip is popped.
    OnDraw();
}

void Container::PaintChildren(UiPainter& painter) {
    painter.PushClip(GetClientClip());
    for (Control* c : OrderedChildren()) c->Paint(painter);
    painter.PopClip();
}

void Container::CollectChildren(std::vector<Control*>& out) const {
    for (Control* c : OrderedChildren()) out.push_back(c);
}

}}  // namespace Qel::Ui

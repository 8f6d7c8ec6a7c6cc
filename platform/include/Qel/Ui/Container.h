#pragma once
// A control that holds child controls in drawing order (the last is on top).
// Children added belong to the container: removing one calls its
// OnTerminating and deletes it (deferred while a callback runs); the
// container's destructor deletes those that remain. Main thread only.

#include <memory>
#include <vector>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/RelativeLayout.h"

namespace Qel { namespace Ui {

class Container : public Control {
public:
    Container() = default;
    ~Container() override;

    // Appends the control on top and calls its OnInitializing; a failure
    // there refuses the add and the caller keeps the control.
    virtual result AddControl(const Control& control);
    result AddControl(Control* control);
    // Detaches the control, calls its OnTerminating and deletes it.
    virtual result RemoveControl(const Control& control);
    result RemoveControl(Control* control);
    result RemoveControl(int index);
    virtual void RemoveAllControls();

    // By name (searching the whole subtree when recursive), by index.
    Control* GetControl(const Base::String& name, bool recursive = false) const;
    Control* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(children_.size()); }
    result GetControlIndex(const Control& control, int& index) const;
    bool IsAncestorOf(const Control& control) const;
    // Keeps the control below (or above) every other child.
    result SetControlAlwaysAtBottom(Control& control, bool alwaysAtBottom);
    result SetControlAlwaysOnTop(Control& control, bool alwaysOnTop);

    // The layouts the container was built with (new copies sharing their
    // rules, which the caller deletes); null when it has none.
    RelativeLayout* GetPortraitLayoutN() const;
    RelativeLayout* GetLandscapeLayoutN() const;
    // Host side: builds the container with layouts, and places the children
    // by the layout of the screen's orientation (done before each paint).
    void SetLayouts(const RelativeLayout& portrait, const RelativeLayout& landscape);
    void ApplyLayout();
    // The same for every container below, before hit tests and dumps.
    void ApplyLayoutTree();

    // Host side: where the client area's (0, 0) lies on the screen.
    virtual Graphics::Point GetClientOriginOnScreen() const;
    const char* GetTypeName() const override { return "Container"; }
    Control* FindControlAt(const Graphics::Point& screenPoint) override;
    void Paint(UiPainter& painter) override;
    void CollectChildren(std::vector<Control*>& out) const override;

protected:
    // The client area's top-left, relative to the container's own top-left.
    virtual Graphics::Point GetClientOffset() const { return Graphics::Point(0, 0); }
    // The size of the client area, which layouts fill.
    virtual Graphics::Dimension GetClientSize() const { return GetSize(); }
    // The screen rectangle children are clipped to.
    virtual Graphics::Rectangle GetClientClip() const;
    // Paints the children in order, on-top ones last.
    void PaintChildren(UiPainter& painter);
    // Detaches without deleting; returns the control or null.
    Control* DetachControl(const Control& control);
    // Moves a child to the end of the order (the top); false when it is not one.
    bool MoveToTop(const Control& control);
    const std::vector<Control*>& GetChildren() const { return children_; }
    // Calls OnTerminating of every child and deletes it, top first.
    void DestroyChildren();

private:
    friend class Control;
    std::vector<Control*> OrderedChildren() const;

    std::vector<Control*> children_;
    std::vector<const Control*> atBottom_;
    std::vector<const Control*> onTop_;
    std::unique_ptr<RelativeLayout> portrait_;
    std::unique_ptr<RelativeLayout> landscape_;
};

}}  // namespace Qel::Ui

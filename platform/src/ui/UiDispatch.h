#pragma once
// Bookkeeping of callback dispatch on the main thread. While any toolkit
// callback runs, controls the toolkit deletes (removed from a container,
// popups torn down) are only detached; they are deleted once the outermost
// callback has returned, so code still on the stack never sees them vanish.

namespace Qel { namespace Ui {
class Control;

class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    static bool IsDispatching();
};

// Deletes the control now, or after the outermost dispatch when one runs.
void DeleteControlLater(Control* control);

}}  // namespace Qel::Ui

/*
 * Counts nested dispatch scopes and holds back control deletions until the outermost scope ends.
 */
#include "ui/UiDispatch.h"

#include <vector>

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui {
namespace {
int g_depth = 0;
std::vector<Control*>& Pending() {
    static std::vector<Control*> pending;
    return pending;
}
}  // namespace

DispatchScope::DispatchScope() { ++g_depth; }

DispatchScope::~DispatchScope() {
    if (--g_depth > 0) return;
    // Deleting may run destructors that dispatch again; take the list first.
    while (!Pending().empty()) {
        std::vector<Control*> batch;
        batch.swap(Pending());
        // Keeps the depth above zero, so controls that these destructors hand over join the next
        // batch and a nested scope does not start draining itself.
        ++g_depth;
        for (Control* c : batch) delete c;
        --g_depth;
    }
}

bool DispatchScope::IsDispatching() { return g_depth > 0; }

void DeleteControlLater(Control* control) {
    if (!control) return;
    if (g_depth > 0) Pending().push_back(control);
    else delete control;
}

}}  // namespace Qel::Ui

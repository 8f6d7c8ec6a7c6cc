#pragma once
// The layout steps every form of the application runs when it is built:
// find its controls in the form resource and wire them, then build its
// header and its footer.

#include "Qel/Base/Result.h"

namespace Ambrel {

class IAmbrelLayout {
public:
    virtual ~IAmbrelLayout() = default;
    virtual result _Set_LinkedControls() = 0;
    virtual result _InitalizeHeader() = 0;
    virtual result _InitalizeFooter() = 0;

    // Runs the three steps in order and stops at the first that fails;
    // the result is also the platform's last result.
    result InitializeLayout();
};

}  // namespace Ambrel

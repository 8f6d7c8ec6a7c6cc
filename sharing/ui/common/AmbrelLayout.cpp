/*
 * Runs a form's layout steps, each one only if those before it succeeded.
 */
#include "common/AmbrelLayout.h"

namespace Ambrel {

result IAmbrelLayout::InitializeLayout()
{
    result r = _Set_LinkedControls();
    if (!IsFailed(r)) r = _InitalizeHeader();
    if (!IsFailed(r)) r = _InitalizeFooter();
    SetLastResult(r);
    return r;
}

}  // namespace Ambrel

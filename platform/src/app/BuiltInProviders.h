#pragma once
// Internal: the application controls this host provides itself, used when
// neither an in-process provider nor "appcontrols.txt" offers one. The
// settings application (APPCONTROL_SETTINGS, the empty operation) started with
// "category:Location" switches both location settings (GPSEnabled,
// WPSEnabled) on and answers "Succeeded", "category:Location",
// "GPSEnabled", "WPSEnabled"; any other category answers "Failed". The
// sign-in control's sign-out (APPCONTROL_SIGNIN, "qel.appcontrol.operation.
// DELETE_ACCOUNT" or "...deleteaccount") answers "Canceled": the device's
// account, the device profile's, stays signed in. Other
// platform areas add theirs with RegisterBuiltInProvider (the address
// book's and calendar's pickers, see docs/pim.md).

#include "Qel/App/AppManager.h"

namespace Qel { namespace App {

// False when the host provides no such control.
bool FindBuiltInProvider(const Base::String& appControlId, const Base::String& operationId,
                         AppControlProvider* provider);
// Safe from any thread; usually called while FQel loads.
void RegisterBuiltInProvider(const Base::String& appControlId, const Base::String& operationId,
                             AppControlProvider provider);

}}  // namespace Qel::App

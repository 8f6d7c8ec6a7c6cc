#pragma once
// Builds a form from its layout resource: "<resource root>/<id>.xml" (or
// "<resource root>/layout/<id>.xml"), a small XML format of this project
// described in platform/docs/ui.md, read with libxml2.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui {
namespace Controls { class Form; class Popup; }

// Sets the form's style and title and adds the named child controls.
result LoadFormLayout(Controls::Form& form, const Base::String& resourceId);
// The same for a popup: root element "popup" with width, height and
// (optionally) title, then its controls.
result LoadPopupLayout(Controls::Popup& popup, const Base::String& resourceId);

}}  // namespace Qel::Ui

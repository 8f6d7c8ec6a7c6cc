#include "ui/LayoutLoader.h"

#include "Qel/Ui/Controls/Form.h"

namespace Qel { namespace Ui {

result LoadFormLayout(Controls::Form& form, const Base::String& resourceId) { return E_UNSUPPORTED_OPERATION; }

}}  // namespace Qel::Ui

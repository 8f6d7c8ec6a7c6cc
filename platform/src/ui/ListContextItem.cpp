#include "Qel/Ui/Controls/ListContextItem.h"

namespace Qel { namespace Ui { namespace Controls {

result ListContextItem::Construct() {
    elements_.clear();
    return E_SUCCESS;
}

result ListContextItem::AddElement(int elementId, const Base::String& text, bool enable) {
    for (const Entry& e : elements_)
        if (e.id == elementId) return E_OBJ_ALREADY_EXIST;
    elements_.push_back(Entry{elementId, text, enable});
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls

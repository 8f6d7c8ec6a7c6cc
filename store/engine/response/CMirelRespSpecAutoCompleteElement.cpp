#include "response/CMirelRespSpecAutoCompleteElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecAutoCompleteElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: keyword_ = text; break;
        case 1: productId_ = text; break;
        case 2: currencyUnit_ = text; break;
        case 3: price_ = text; break;
        default: break;
        }
    });
    return true;
}

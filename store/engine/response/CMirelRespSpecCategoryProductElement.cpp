#include "response/CMirelRespSpecCategoryProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecCategoryProductElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecProductElement::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        categoryId_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 1)) {
        categoryName_ = *text;
    }
    return true;
}

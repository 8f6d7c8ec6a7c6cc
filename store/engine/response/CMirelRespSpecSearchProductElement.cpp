#include "response/CMirelRespSpecSearchProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecSearchProductElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecProductElement::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 14)) {
        keyword_ = *text;
    }
    return true;
}

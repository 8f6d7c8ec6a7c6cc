#include "response/CMirelRespSpecSearchCardElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecSearchCardElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        cardCompany_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 1)) {
        cardCompanyCode_ = *text;
    }
    return true;
}

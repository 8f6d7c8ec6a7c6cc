#include "response/CMirelRespSpecRecommendProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecRecommendProductElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecProductElement::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 28)) {
        recommendType_ = Reader::ToInt(*text);
    }
    return true;
}

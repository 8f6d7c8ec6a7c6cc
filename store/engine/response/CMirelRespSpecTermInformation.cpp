#include "response/CMirelRespSpecTermInformation.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecTermInformation::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: value_ = text; break;
        case 1: disclaimerVersion_ = text; break;
        default: break;
        }
    });
    return true;
}

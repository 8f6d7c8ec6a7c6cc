#include "response/CMirelRespSpecVerificationAuthority.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecVerificationAuthority::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        authority_ = Reader::ToBool(*text);
    }
    return true;
}

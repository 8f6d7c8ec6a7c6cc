#include "response/CMirelRespSpecRegisterPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecRegisterPrepaidCard::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecBase::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        balance_ = *text;
    }
    return true;
}

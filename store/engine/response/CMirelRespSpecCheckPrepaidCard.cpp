#include "response/CMirelRespSpecCheckPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecCheckPrepaidCard::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecBase::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 2)) {
        balanceInfo_ = *text;
    }
    return true;
}

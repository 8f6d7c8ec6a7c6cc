#include "response/CMirelRespSpecJoinRegister.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecJoinRegister::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: userId_ = text; break;
        case 1: iranDebitUrl_ = text; break;
        default: break;
        }
    });
    return true;
}

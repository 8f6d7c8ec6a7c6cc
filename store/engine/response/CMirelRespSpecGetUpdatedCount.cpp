#include "response/CMirelRespSpecGetUpdatedCount.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetUpdatedCount::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

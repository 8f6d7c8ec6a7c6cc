#include "response/CMirelRespSpecGetMainItems.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetMainItems::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecPromotionBanner::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 3)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

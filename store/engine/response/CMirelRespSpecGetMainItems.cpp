#include "response/CMirelRespSpecGetMainItems.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetMainItems::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecPromotionBanner::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 3)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

#include "response/CMirelRespXmlGetMainItems.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetMainItems::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlPromotionBanner::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 3)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

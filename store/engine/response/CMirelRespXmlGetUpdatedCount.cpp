#include "response/CMirelRespXmlGetUpdatedCount.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetUpdatedCount::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

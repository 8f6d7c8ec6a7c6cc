#include "response/CMirelRespSpecGetUpdatedCount.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetUpdatedCount::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        updatedCount_ = Reader::ToInt(*text);
    }
    return true;
}

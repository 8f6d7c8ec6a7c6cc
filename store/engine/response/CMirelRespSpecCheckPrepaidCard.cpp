#include "response/CMirelRespSpecCheckPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecCheckPrepaidCard::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecBase::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 2)) {
        balanceInfo_ = *text;
    }
    return true;
}

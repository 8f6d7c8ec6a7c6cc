#include "response/CMirelRespXmlCheckPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCheckPrepaidCard::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlBase::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 2)) {
        balanceInfo_ = *text;
    }
    return true;
}

#include "response/CMirelRespXmlRegisterPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlRegisterPrepaidCard::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlBase::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        balance_ = *text;
    }
    return true;
}

#include "response/CMirelRespSpecRegisterPrepaidCard.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecRegisterPrepaidCard::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecBase::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        balance_ = *text;
    }
    return true;
}

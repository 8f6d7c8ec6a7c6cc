#include "response/CMirelRespXmlJoinRegister.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlJoinRegister::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: userId_ = text; break;
        case 1: iranDebitUrl_ = text; break;
        default: break;
        }
    });
    return true;
}

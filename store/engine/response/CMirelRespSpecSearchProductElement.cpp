#include "response/CMirelRespSpecSearchProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecSearchProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 14)) {
        keyword_ = *text;
    }
    return true;
}

#include "response/CMirelRespXmlSearchProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlSearchProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 14)) {
        keyword_ = *text;
    }
    return true;
}

#include "response/CMirelRespXmlSearchCardElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlSearchCardElement::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        cardCompany_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 1)) {
        cardCompanyCode_ = *text;
    }
    return true;
}

#include "response/CMirelRespXmlRecommendProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlRecommendProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 28)) {
        recommendType_ = Reader::ToInt(*text);
    }
    return true;
}

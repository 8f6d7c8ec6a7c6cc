#include "response/CMirelRespSpecRecommendProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecRecommendProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 28)) {
        recommendType_ = Reader::ToInt(*text);
    }
    return true;
}

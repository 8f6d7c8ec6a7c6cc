#include "response/CMirelRespXmlCategoryProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCategoryProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        categoryId_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 1)) {
        categoryName_ = *text;
    }
    return true;
}

#include "response/CMirelRespXmlAutoCompleteElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlAutoCompleteElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: keyword_ = text; break;
        case 1: productId_ = text; break;
        case 2: currencyUnit_ = text; break;
        case 3: price_ = text; break;
        default: break;
        }
    });
    return true;
}

#include "response/CMirelRespXmlBundleElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlBundleElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: productId_ = text; break;
        case 1: bundledProductId_ = text; break;
        case 2: bundledProductName_ = text; break;
        case 3: bundledRating_ = Reader::ToInt(text); break;
        case 4: bundledImgUrl_ = text; break;
        case 5: contentType_ = Reader::ToContentType(text); break;
        case 6: contentSize_ = Reader::ToDouble(text); break;
        case 7: version_ = text; break;
        case 8: platformVersion_ = text; break;
        case 9: installSize_ = Reader::ToDouble(text); break;
        default: break;
        }
    });
    return true;
}

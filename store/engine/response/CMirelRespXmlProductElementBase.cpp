#include "response/CMirelRespXmlProductElementBase.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlProductElementBase::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 2: productId_ = text; break;
        case 3: productName_ = text; break;
        case 4: productImgUrl_ = text; break;
        case 5: currencyUnit_ = text; break;
        case 8: averageRating_ = Reader::ToInt(text); break;
        case 12: contentType_ = Reader::ToContentType(text); break;
        case 13: discountFlag_ = Reader::ToBool(text); break;
        default: break;
        }
    });
    return true;
}

#include "response/CMirelRespXmlProductElementBase.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlProductElementBase::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) { ReadRow(row, text); });
    return true;
}

bool CMirelRespXmlProductElementBase::ReadRow(int row, const CMirelReplyText& text) {
    switch (row) {
    case 2: productId_ = text; return true;
    case 3: productName_ = text; return true;
    case 4: productImgUrl_ = text; return true;
    case 5: currencyUnit_ = text; return true;
    case 8: averageRating_ = Reader::ToInt(text); return true;
    case 12: contentType_ = Reader::ToContentType(text); return true;
    case 13: discountFlag_ = Reader::ToBool(text); return true;
    default: return false;
    }
}

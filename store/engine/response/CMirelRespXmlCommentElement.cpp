#include "response/CMirelRespXmlCommentElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCommentElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: commentId_ = text; break;
        case 1: averageRating_ = Reader::ToInt(text); break;
        case 2: loginId_ = text; break;
        case 3: userId_ = text; break;
        case 4: userName_ = text; break;
        case 5: productComment_ = text; break;
        case 6: sellerCommentYn_ = Reader::ToBool(text); break;
        default: break;
        }
    });
    return true;
}

#include "response/CMirelRespXmlCommentDetail.h"

#include "response/CMirelRespFieldReader.h"

bool CMirelRespXmlCommentDetail::ReadList(const CMirelReplyList& values) {
    CMirelRespFieldReader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: commentId_ = text; break;
        case 1: productComment_ = text; break;
        case 2: averageRating_ = CMirelRespFieldReader::ToInt(text); break;
        case 3: loginId_ = text; break;
        case 4: userId_ = text; break;
        case 5: userName_ = text; break;
        case 6: date_ = text; break;
        case 7: ratingValue_ = CMirelRespFieldReader::ToInt(text); break;
        case 8: sellerId_ = text; break;
        case 9: sellerName_ = text; break;
        case 10: sellerComment_ = text; break;
        default: break;
        }
    });
    return true;
}

#include "response/CMirelRespXmlCommentModify.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCommentModify::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: commentId_ = text; break;
        case 1: commentTitle_ = text; break;
        case 2: productComment_ = text; break;
        case 3: averageRating_ = Reader::ToInt(text); break;
        case 4: writer_ = text; break;
        case 5: date_ = text; break;
        default: break;
        }
    });
    return true;
}

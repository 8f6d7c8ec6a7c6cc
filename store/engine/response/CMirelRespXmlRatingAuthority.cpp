#include "response/CMirelRespXmlRatingAuthority.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlRatingAuthority::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        if (row == 0) {
            // Values outside the known three mean "comment only".
            int value = Reader::ToInt(text);
            authorityRating_ = (value >= 0 && value <= 2) ? static_cast<EMirelRespRatingAuthority>(value)
                                                          : EMirelRespRatingAuthority_CommentOnly;
        } else if (row == 1) {
            ratingValue_ = Reader::ToInt(text);
        }
    });
    return true;
}

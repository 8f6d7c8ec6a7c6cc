#include "response/CMirelRespXmlProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlProductElement::ReadList(const CMirelReplyList& values) {
    // One walk for both levels: the base takes its rows, this level the rest.
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        if (ReadRow(row, text)) {
            return;
        }
        switch (row) {
        case 6: price_ = text; break;
        case 7: discountPrice_ = text; break;
        case 9: date_ = text; break;
        case 10: tnbYn_ = Reader::ToBool(text); break;
        case 11: rentalYn_ = Reader::ToBool(text); break;
        default: break;
        }
    });
    return true;
}

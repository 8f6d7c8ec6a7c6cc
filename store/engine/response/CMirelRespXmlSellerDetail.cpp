#include "response/CMirelRespXmlSellerDetail.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlSellerDetail::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: sellerName_ = text; break;
        case 1: sellerDescription_ = text; break;
        case 2: sellerUrl_ = text; break;
        default: break;
        }
    });
    return true;
}

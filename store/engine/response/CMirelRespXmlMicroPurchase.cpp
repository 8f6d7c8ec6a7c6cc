#include "response/CMirelRespXmlMicroPurchase.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlMicroPurchase::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: productId_ = text; break;
        case 1: orderId_ = text; break;
        case 2: downloadUri_ = text; break;
        case 3: contentsSize_ = Reader::ToDouble(text); break;
        case 4: productName_ = text; break;
        default: break;
        }
    });
    return true;
}

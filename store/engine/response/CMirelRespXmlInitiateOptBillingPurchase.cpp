#include "response/CMirelRespXmlInitiateOptBillingPurchase.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlInitiateOptBillingPurchase::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: productId_ = text; break;
        case 1: orderId_ = text; break;
        case 2: paymentId_ = text; break;
        case 3: optUrl_ = text; break;
        case 4: apnName_ = text; break;
        case 5: retryCount_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}

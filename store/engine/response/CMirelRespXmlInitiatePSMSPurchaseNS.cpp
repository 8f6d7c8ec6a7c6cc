#include "response/CMirelRespXmlInitiatePSMSPurchaseNS.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlInitiatePSMSPurchaseNS::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: productId_ = text; break;
        case 1: orderId_ = text; break;
        case 2: paymentId_ = text; break;
        case 3: shortCode_ = text; break;
        case 4: message_ = text; break;
        case 5: responseTime_ = Reader::ToInt(text); break;
        case 6: sendSms_ = Reader::ToBool(text); break;
        case 7: randomKey_ = text; break;
        case 8: retryCount_ = Reader::ToInt(text); break;
        case 9: confirmMsg_ = text; break;
        case 10: tncMsg_ = text; break;
        default: break;
        }
    });
    return true;
}

#include "response/CMirelRespSpecInitiateOptBillingPurchase.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecInitiateOptBillingPurchase::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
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

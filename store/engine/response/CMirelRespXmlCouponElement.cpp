#include "response/CMirelRespXmlCouponElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCouponElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: couponId_ = text; break;
        case 1: couponIssuedSeq_ = text; break;
        case 2: couponName_ = text; break;
        case 3: discountRate_ = text; break;
        case 4: currencyUnit_ = text; break;
        case 5: discountPrice_ = text; break;
        case 6: availablePeriodStartDate_ = text; break;
        case 7: availablePeriodEndDate_ = text; break;
        default: break;
        }
    });
    return true;
}

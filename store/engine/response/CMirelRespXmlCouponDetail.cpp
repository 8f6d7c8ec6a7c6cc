#include "response/CMirelRespXmlCouponDetail.h"

#include "response/CMirelRespFieldReader.h"

bool CMirelRespXmlCouponDetail::ReadList(const CMirelReplyList& values) {
    CMirelRespFieldReader::ReadTextRows(values, GetFunctionId(),
                                        {&couponId_, &couponName_, &couponDescription_, &discountType_,
                                         &discountRate_, &currencyUnit_, &discountPrice_, &couponStatus_,
                                         &couponType_, &conditionType_, &availablePeriodType_,
                                         &availablePeriodStartDate_, &availablePeriodEndDate_});
    return true;
}

#include "response/CMirelRespSpecCouponDetail.h"

#include "response/CMirelRespFieldReader.h"

bool CMirelRespSpecCouponDetail::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespFieldReader::ReadTextRows(*values, GetFunctionId(),
                                        {&couponId_, &couponName_, &couponDescription_, &discountType_,
                                         &discountRate_, &currencyUnit_, &discountPrice_, &couponStatus_,
                                         &couponType_, &conditionType_, &availablePeriodType_,
                                         &availablePeriodStartDate_, &availablePeriodEndDate_});
    return true;
}

#pragma once
// The answer to customerCouponDetail: one coupon of the user with its
// discount, status, type, conditions and validity; every field is the
// server's text. Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlCouponDetail : public CMirelRespXmlBase {
public:
    CMirelRespXmlCouponDetail() = default;
    CMirelRespXmlCouponDetail(const CMirelRespXmlCouponDetail& other) = default;
    ~CMirelRespXmlCouponDetail() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCouponId(const MIString& v) { couponId_ = v; }
    void SetCouponName(const MIString& v) { couponName_ = v; }
    void SetCouponDescription(const MIString& v) { couponDescription_ = v; }
    void SetDiscountType(const MIString& v) { discountType_ = v; }
    void SetDiscountRate(const MIString& v) { discountRate_ = v; }
    void SetCurrencyUnit(const MIString& v) { currencyUnit_ = v; }
    void SetDiscountPrice(const MIString& v) { discountPrice_ = v; }
    void SetCouponStatus(const MIString& v) { couponStatus_ = v; }
    void SetCouponType(const MIString& v) { couponType_ = v; }
    void SetConditionType(const MIString& v) { conditionType_ = v; }
    void SetAvailablePeriodType(const MIString& v) { availablePeriodType_ = v; }
    void SetAvailablePeriodStartDate(const MIString& v) { availablePeriodStartDate_ = v; }
    void SetAvailablePeriodEndDate(const MIString& v) { availablePeriodEndDate_ = v; }

    MIString GetCouponId() const { return couponId_; }
    MIString GetCouponName() const { return couponName_; }
    MIString GetCouponDescription() const { return couponDescription_; }
    MIString GetDiscountType() const { return discountType_; }
    MIString GetDiscountRate() const { return discountRate_; }
    MIString GetCurrencyUnit() const { return currencyUnit_; }
    MIString GetDiscountPrice() const { return discountPrice_; }
    MIString GetCouponStatus() const { return couponStatus_; }
    MIString GetCouponType() const { return couponType_; }
    MIString GetConditionType() const { return conditionType_; }
    MIString GetAvailablePeriodType() const { return availablePeriodType_; }
    MIString GetAvailablePeriodStartDate() const { return availablePeriodStartDate_; }
    MIString GetAvailablePeriodEndDate() const { return availablePeriodEndDate_; }

private:
    MIString couponId_;
    MIString couponName_;
    MIString couponDescription_;
    MIString discountType_;
    MIString discountRate_;
    MIString currencyUnit_;
    MIString discountPrice_;
    MIString couponStatus_;
    MIString couponType_;
    MIString conditionType_;
    MIString availablePeriodType_;
    MIString availablePeriodStartDate_;
    MIString availablePeriodEndDate_;
};

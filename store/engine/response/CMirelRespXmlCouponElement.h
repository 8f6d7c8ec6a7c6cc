#pragma once
// One coupon of a customerCouponList or purchaseCouponList reply; the
// discount rate and price stay the server's text. Created and owned by its
// list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlCouponElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlCouponElement() = default;
    CMirelRespXmlCouponElement(const CMirelRespXmlCouponElement& other) = default;
    ~CMirelRespXmlCouponElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetCouponId(const MIString& v) { couponId_ = v; }
    void SetCouponName(const MIString& v) { couponName_ = v; }
    void SetCouponIssuedSeq(const MIString& v) { couponIssuedSeq_ = v; }
    void SetDiscountRate(const MIString& v) { discountRate_ = v; }
    void SetCurrencyUnit(const MIString& v) { currencyUnit_ = v; }
    void SetDiscountPrice(const MIString& v) { discountPrice_ = v; }
    void SetAvailablePeriodStartDate(const MIString& v) { availablePeriodStartDate_ = v; }
    void SetAvailablePeriodEndDate(const MIString& v) { availablePeriodEndDate_ = v; }

    MIString GetCouponId() const { return couponId_; }
    MIString GetCouponName() const { return couponName_; }
    MIString GetCouponIssuedSeq() const { return couponIssuedSeq_; }
    MIString GetDiscountRate() const { return discountRate_; }
    MIString GetCurrencyUnit() const { return currencyUnit_; }
    MIString GetDiscountPrice() const { return discountPrice_; }
    MIString GetAvailablePeriodStartDate() const { return availablePeriodStartDate_; }
    MIString GetAvailablePeriodEndDate() const { return availablePeriodEndDate_; }

private:
    MIString couponId_;
    MIString couponName_;
    MIString couponIssuedSeq_;
    MIString discountRate_;
    MIString currencyUnit_;
    MIString discountPrice_;
    MIString availablePeriodStartDate_;
    MIString availablePeriodEndDate_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};

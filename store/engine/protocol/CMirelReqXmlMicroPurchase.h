#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A phone-bill purchase and its certification request ("MicroPurchase").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlMicroPurchase : public CMirelReqXmlBase {
public:
    CMirelReqXmlMicroPurchase();
    CMirelReqXmlMicroPurchase(CMirelReqXmlMicroPurchase& other);
    ~CMirelReqXmlMicroPurchase() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetGuid(Qel::Base::String& value) { guid_ = value; }
    Qel::Base::String GetGuid() const { return guid_; }
    void SetMcc(Qel::Base::String& value) { mcc_ = value; }
    Qel::Base::String GetMcc() const { return mcc_; }
    void SetMnc(Qel::Base::String& value) { mnc_ = value; }
    Qel::Base::String GetMnc() const { return mnc_; }
    void SetAuthNID(Qel::Base::String& value) { authNID_ = value; }
    Qel::Base::String GetAuthNID() const { return authNID_; }
    void SetAuthPNum(Qel::Base::String& value) { authPNum_ = value; }
    Qel::Base::String GetAuthPNum() const { return authPNum_; }
    void SetUsimCD(Qel::Base::String& value) { usimCD_ = value; }
    Qel::Base::String GetUsimCD() const { return usimCD_; }
    void SetAgreeCD(Qel::Base::String& value) { agreeCD_ = value; }
    Qel::Base::String GetAgreeCD() const { return agreeCD_; }
    void SetCarrier(Qel::Base::String& value) { carrier_ = value; }
    Qel::Base::String GetCarrier() const { return carrier_; }
    void SetTypeCD(Qel::Base::String& value) { typeCD_ = value; }
    Qel::Base::String GetTypeCD() const { return typeCD_; }
    void SetOtp(Qel::Base::String& value) { otp_ = value; }
    Qel::Base::String GetOtp() const { return otp_; }
    void SetUdid(Qel::Base::String& value) { udid_ = value; }
    Qel::Base::String GetUdid() const { return udid_; }
    Qel::Base::String GetReserved01() const { return reserved01; }
    Qel::Base::String GetReserved02() const { return reserved02; }
    Qel::Base::String GetReserved03() const { return reserved03; }
    Qel::Base::String GetReserved04() const { return reserved04; }
    Qel::Base::String GetReserved05() const { return reserved05; }
    void SetRentalTerm(Qel::Base::String& value) { rentalTerm_ = value; }
    Qel::Base::String GetRentalTerm() const { return rentalTerm_; }
    Qel::Base::String GetCouponIssuedSEQ() const { return couponIssuedSEQ; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String reserved01;
    Qel::Base::String reserved02;
    Qel::Base::String reserved03;
    Qel::Base::String reserved04;
    Qel::Base::String reserved05;
    Qel::Base::String couponIssuedSEQ;

protected:
    Qel::Base::String productId_;
    Qel::Base::String imei_;
    Qel::Base::String guid_;
    Qel::Base::String mcc_;
    Qel::Base::String mnc_;
    Qel::Base::String authNID_;
    Qel::Base::String authPNum_;
    Qel::Base::String usimCD_;
    Qel::Base::String agreeCD_;
    Qel::Base::String carrier_;
    Qel::Base::String typeCD_;
    Qel::Base::String otp_;
    Qel::Base::String udid_;
    Qel::Base::String rentalTerm_;
};

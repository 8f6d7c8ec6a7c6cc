#pragma once
// The registered-payment purchase and its cyber cash and prepaid card
// variants. Passive holders of parameters sent over HTTPS; the sender owns
// them. Main thread.

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A purchase paid through the registered payment ("EasybuyPurchase"); base
// of the cyber cash and prepaid card purchases. Sent over HTTPS. The
// test-purchase flag comes from the settings when the object is made.
class CMirelReqXmlEasybuyPurchase : public CMirelReqXmlBase {
public:
    CMirelReqXmlEasybuyPurchase();
    CMirelReqXmlEasybuyPurchase(CMirelReqXmlEasybuyPurchase& other);
    ~CMirelReqXmlEasybuyPurchase() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetCouponIssuedSeq(Qel::Base::String& value) { couponIssuedSeq_ = value; }
    Qel::Base::String GetCouponIssuedSeq() const { return couponIssuedSeq_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetGuid(Qel::Base::String& value) { guid_ = value; }
    Qel::Base::String GetGuid() const { return guid_; }
    void SetPaymentAmountPrice(Qel::Base::String& value) { paymentAmountPrice_ = value; }
    Qel::Base::String GetPaymentAmountPrice() const { return paymentAmountPrice_; }
    void SetCvc(Qel::Base::String& value) { cvc_ = value; }
    Qel::Base::String GetCvc() const { return cvc_; }
    bool IsTestPurchase() const { return testPurchase_; }
    void SetRentalTerm(Qel::Base::String& value) { rentalTerm_ = value; }
    Qel::Base::String GetRentalTerm() const { return rentalTerm_; }
    void SetIPAddress(Qel::Base::String& value) { ipAddress_ = value; }
    Qel::Base::String GetIPAdress() const { return ipAddress_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    Qel::Base::String couponIssuedSeq_;
    Qel::Base::String imei_;
    Qel::Base::String guid_;
    Qel::Base::String paymentAmountPrice_;
    Qel::Base::String cvc_;
    bool testPurchase_;
    Qel::Base::String rentalTerm_;
    Qel::Base::String ipAddress_;
};

// A cyber cash purchase ("CyberCashPurchase"). Sent over HTTPS.
class CMirelReqXmlCyberCashPurchase : public CMirelReqXmlEasybuyPurchase {
public:
    CMirelReqXmlCyberCashPurchase();
    CMirelReqXmlCyberCashPurchase(CMirelReqXmlCyberCashPurchase& other);
    ~CMirelReqXmlCyberCashPurchase() override;

    void SetPaymentMethodId(Qel::Base::String& value) { paymentMethodId_ = value; }
    Qel::Base::String GetPaymentMethodId() const { return paymentMethodId_; }
    void SetCashId(Qel::Base::String& value) { cashId_ = value; }
    Qel::Base::String GetCashId() const { return cashId_; }
    void SetCashPw(Qel::Base::String& value) { cashPw_ = value; }
    Qel::Base::String GetCashPw() const { return cashPw_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String paymentMethodId_;
    Qel::Base::String cashId_;
    Qel::Base::String cashPw_;
};

// A prepaid card purchase ("PrepaidCardPurchase"). Sent over HTTPS.
class CMirelReqXmlPrepaidCardPurchase : public CMirelReqXmlEasybuyPurchase {
public:
    CMirelReqXmlPrepaidCardPurchase();
    CMirelReqXmlPrepaidCardPurchase(CMirelReqXmlPrepaidCardPurchase& other);
    ~CMirelReqXmlPrepaidCardPurchase() override;

    void SetPaymentMethodId(Qel::Base::String& value) { paymentMethodId_ = value; }
    Qel::Base::String GetPaymentMethodId() const { return paymentMethodId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String paymentMethodId_;
};

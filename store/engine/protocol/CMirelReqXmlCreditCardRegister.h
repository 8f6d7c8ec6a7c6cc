#pragma once
// The card registration request and the sign-in and sign-up requests that
// extend it. Passive holders of parameters sent over HTTPS; the sender owns
// them. Main thread.

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Registration of a credit card ("creditCardRegister"); base of sign-in and
// sign-up, which carry the same card parameters. Sent over HTTPS. The
// test-purchase flag comes from the settings when the object is made.
class CMirelReqXmlCreditCardRegister : public CMirelReqXmlBase {
public:
    CMirelReqXmlCreditCardRegister();
    CMirelReqXmlCreditCardRegister(CMirelReqXmlCreditCardRegister& other);
    ~CMirelReqXmlCreditCardRegister() override;

    void SetCardType(Qel::Base::String& value) { cardType_ = value; }
    Qel::Base::String GetCardType() const { return cardType_; }
    void SetCardNum(Qel::Base::String& value) { cardNum_ = value; }
    Qel::Base::String GetCardNum() const { return cardNum_; }
    void SetExpirationYear(Qel::Base::String& value) { expirationYear_ = value; }
    Qel::Base::String GetExpirationYear() const { return expirationYear_; }
    void SetExpirationMonth(Qel::Base::String& value) { expirationMonth_ = value; }
    Qel::Base::String GetExpirationMonth() const { return expirationMonth_; }
    void SetCvs(Qel::Base::String& value) { cvs_ = value; }
    Qel::Base::String GetCvs() const { return cvs_; }
    Qel::Base::String GetAuthNId() const { return authNId; }
    Qel::Base::String GetAuthPin() const { return authPin; }
    bool IsTestPurchase() const { return testPurchase_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String authNId;
    Qel::Base::String authPin;

protected:
    Qel::Base::String cardType_;
    Qel::Base::String cardNum_;
    Qel::Base::String expirationYear_;
    Qel::Base::String expirationMonth_;
    Qel::Base::String cvs_;
    bool testPurchase_;
};

// Sign-in ("login"), optionally with card data. Sent over HTTPS.
class CMirelReqXmlLogin : public CMirelReqXmlCreditCardRegister {
public:
    CMirelReqXmlLogin();
    CMirelReqXmlLogin(CMirelReqXmlLogin& other);
    ~CMirelReqXmlLogin() override;

    void SetEmailId(Qel::Base::String& value) { emailId_ = value; }
    Qel::Base::String GetEmailId() const { return emailId_; }
    void SetPassword(Qel::Base::String& value) { password_ = value; }
    Qel::Base::String GetPassword() const { return password_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    bool reqCardInfo;

protected:
    Qel::Base::String emailId_;
    Qel::Base::String password_;
    Qel::Base::String imei_;
};

// Sign-up ("joinRegister"). Sent over HTTPS.
class CMirelReqXmlJoinRegister : public CMirelReqXmlCreditCardRegister {
public:
    CMirelReqXmlJoinRegister();
    CMirelReqXmlJoinRegister(CMirelReqXmlJoinRegister& other);
    ~CMirelReqXmlJoinRegister() override;

    void SetEmailId(Qel::Base::String& value) { emailId_ = value; }
    Qel::Base::String GetEmailId() const { return emailId_; }
    void SetPassword(Qel::Base::String& value) { password_ = value; }
    Qel::Base::String GetPassword() const { return password_; }
    void SetRePassword(Qel::Base::String& value) { rePassword_ = value; }
    Qel::Base::String GetRePassword() const { return rePassword_; }
    void SetBirthYear(Qel::Base::String& value) { birthYear_ = value; }
    Qel::Base::String GetBirthYear() const { return birthYear_; }
    void SetBirthMonth(Qel::Base::String& value) { birthMonth_ = value; }
    Qel::Base::String GetBirthMonth() const { return birthMonth_; }
    void SetBirthDay(Qel::Base::String& value) { birthDay_ = value; }
    Qel::Base::String GetBirthDay() const { return birthDay_; }
    void SetEmailCheck(bool value) { emailCheck_ = value; }
    void SetUserId(Qel::Base::String& value) { userId_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String emailId_;
    Qel::Base::String password_;
    Qel::Base::String rePassword_;
    Qel::Base::String birthYear_;
    Qel::Base::String birthMonth_;
    Qel::Base::String birthDay_;
    bool emailCheck_;
    Qel::Base::String userId_;
};

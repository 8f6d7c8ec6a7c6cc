#include "protocol/CMirelReqXmlCreditCardRegister.h"

#include "util/MirelLog.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCreditCardRegister::CMirelReqXmlCreditCardRegister()
    : CMirelReqXmlBase(), testPurchase_(false) {
    SetSecureConnection(true);
    if (ReadTestMode() > 0) {
        MIREL_LOG("[MIRELENG]Test purchase enabled");
        testPurchase_ = true;
    }
}

CMirelReqXmlCreditCardRegister::CMirelReqXmlCreditCardRegister(CMirelReqXmlCreditCardRegister& other)
    : CMirelReqXmlBase(other),
      authNId(other.authNId),
      authPin(other.authPin),
      cardType_(other.cardType_),
      cardNum_(other.cardNum_),
      expirationYear_(other.expirationYear_),
      expirationMonth_(other.expirationMonth_),
      cvs_(other.cvs_),
      testPurchase_(other.testPurchase_) {}

CMirelReqXmlCreditCardRegister::~CMirelReqXmlCreditCardRegister() = default;

HashMap* CMirelReqXmlCreditCardRegister::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_cardType, cardType_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardNum, cardNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_expirationYear, expirationYear_);
    AddValueToMap(*map, EMirelXmlReqAttr_expirationMonth, expirationMonth_);
    AddValueToMap(*map, EMirelXmlReqAttr_cvs, cvs_);
    AddValueToMap(*map, EMirelXmlReqAttr_authNID, authNId);
    AddValueToMap(*map, EMirelXmlReqAttr_authPIN, authPin);
    AddYesNoToMap(*map, EMirelXmlReqAttr_testPurchaseYn, testPurchase_);
    return map;
}

CMirelReqXmlLogin::CMirelReqXmlLogin()
    : CMirelReqXmlCreditCardRegister(), reqCardInfo(false) {
    SetSecureConnection(true);
}

CMirelReqXmlLogin::CMirelReqXmlLogin(CMirelReqXmlLogin& other)
    : CMirelReqXmlCreditCardRegister(other),
      reqCardInfo(other.reqCardInfo),
      emailId_(other.emailId_),
      password_(other.password_),
      imei_(other.imei_) {}

CMirelReqXmlLogin::~CMirelReqXmlLogin() = default;

HashMap* CMirelReqXmlLogin::GetParamMapN() {
    HashMap* map = CMirelReqXmlCreditCardRegister::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId_);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_reqCardInfoYn, reqCardInfo);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}

CMirelReqXmlJoinRegister::CMirelReqXmlJoinRegister()
    : CMirelReqXmlCreditCardRegister(), emailCheck_(false) {
    SetSecureConnection(true);
}

CMirelReqXmlJoinRegister::CMirelReqXmlJoinRegister(CMirelReqXmlJoinRegister& other)
    : CMirelReqXmlCreditCardRegister(other),
      emailId_(other.emailId_),
      password_(other.password_),
      rePassword_(other.rePassword_),
      birthYear_(other.birthYear_),
      birthMonth_(other.birthMonth_),
      birthDay_(other.birthDay_),
      emailCheck_(other.emailCheck_),
      userId_(other.userId_) {}

CMirelReqXmlJoinRegister::~CMirelReqXmlJoinRegister() = default;

HashMap* CMirelReqXmlJoinRegister::GetParamMapN() {
    HashMap* map = CMirelReqXmlCreditCardRegister::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId_);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    AddValueToMap(*map, EMirelXmlReqAttr_rePassword, rePassword_);
    AddValueToMap(*map, EMirelXmlReqAttr_birthYear, birthYear_);
    AddValueToMap(*map, EMirelXmlReqAttr_birthMonth, birthMonth_);
    AddValueToMap(*map, EMirelXmlReqAttr_birthDay, birthDay_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_emailCheck, emailCheck_);
    AddValueToMap(*map, EMirelXmlReqAttr_userID, userId_);
    return map;
}

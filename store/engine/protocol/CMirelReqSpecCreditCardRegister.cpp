#include "protocol/CMirelReqSpecCreditCardRegister.h"

#include "util/MirelLog.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCreditCardRegister::CMirelReqSpecCreditCardRegister()
    : CMirelReqSpecBase(), testPurchase_(false) {
    SetSecureConnection(true);
    if (ReadTestMode() > 0) {
        MIREL_LOG("[MIRELENG]Test purchase enabled");
        testPurchase_ = true;
    }
}

CMirelReqSpecCreditCardRegister::CMirelReqSpecCreditCardRegister(CMirelReqSpecCreditCardRegister& other)
    : CMirelReqSpecBase(other),
      authNId(other.authNId),
      authPin(other.authPin),
      cardType_(other.cardType_),
      cardNum_(other.cardNum_),
      expirationYear_(other.expirationYear_),
      expirationMonth_(other.expirationMonth_),
      cvs_(other.cvs_),
      testPurchase_(other.testPurchase_) {}

CMirelReqSpecCreditCardRegister::~CMirelReqSpecCreditCardRegister() = default;

HashMap* CMirelReqSpecCreditCardRegister::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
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

CMirelReqSpecLogin::CMirelReqSpecLogin()
    : CMirelReqSpecCreditCardRegister(), reqCardInfo(false) {
    SetSecureConnection(true);
}

CMirelReqSpecLogin::CMirelReqSpecLogin(CMirelReqSpecLogin& other)
    : CMirelReqSpecCreditCardRegister(other),
      reqCardInfo(other.reqCardInfo),
      emailId_(other.emailId_),
      password_(other.password_),
      imei_(other.imei_) {}

CMirelReqSpecLogin::~CMirelReqSpecLogin() = default;

HashMap* CMirelReqSpecLogin::GetParamMapN() {
    HashMap* map = CMirelReqSpecCreditCardRegister::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId_);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_reqCardInfoYn, reqCardInfo);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}

CMirelReqSpecJoinRegister::CMirelReqSpecJoinRegister()
    : CMirelReqSpecCreditCardRegister(), emailCheck_(false) {
    SetSecureConnection(true);
}

CMirelReqSpecJoinRegister::CMirelReqSpecJoinRegister(CMirelReqSpecJoinRegister& other)
    : CMirelReqSpecCreditCardRegister(other),
      emailId_(other.emailId_),
      password_(other.password_),
      rePassword_(other.rePassword_),
      birthYear_(other.birthYear_),
      birthMonth_(other.birthMonth_),
      birthDay_(other.birthDay_),
      emailCheck_(other.emailCheck_),
      userId_(other.userId_) {}

CMirelReqSpecJoinRegister::~CMirelReqSpecJoinRegister() = default;

HashMap* CMirelReqSpecJoinRegister::GetParamMapN() {
    HashMap* map = CMirelReqSpecCreditCardRegister::GetParamMapN();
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

#include "protocol/CMirelReqXmlEasybuyPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlEasybuyPurchase::CMirelReqXmlEasybuyPurchase()
    : CMirelReqXmlBase(), testPurchase_(false) {
    SetSecureConnection(true);
    if (ReadTestMode() > 0) {
        testPurchase_ = true;
    }
}

CMirelReqXmlEasybuyPurchase::CMirelReqXmlEasybuyPurchase(CMirelReqXmlEasybuyPurchase& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      couponIssuedSeq_(other.couponIssuedSeq_),
      imei_(other.imei_),
      guid_(other.guid_),
      paymentAmountPrice_(other.paymentAmountPrice_),
      cvc_(other.cvc_),
      testPurchase_(other.testPurchase_),
      rentalTerm_(other.rentalTerm_),
      ipAddress_(other.ipAddress_) {}

CMirelReqXmlEasybuyPurchase::~CMirelReqXmlEasybuyPurchase() = default;

HashMap* CMirelReqXmlEasybuyPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_couponIssuedSEQ, couponIssuedSeq_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_guid, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_paymentAmountPrice, paymentAmountPrice_);
    AddValueToMap(*map, EMirelXmlReqAttr_cvc, cvc_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_testPurchaseYn, testPurchase_);
    AddValueToMap(*map, EMirelXmlReqAttr_rentalTerm, rentalTerm_);
    AddValueToMap(*map, EMirelXmlReqAttr_ipAddress, ipAddress_);
    return map;
}

CMirelReqXmlCyberCashPurchase::CMirelReqXmlCyberCashPurchase()
    : CMirelReqXmlEasybuyPurchase() {}

CMirelReqXmlCyberCashPurchase::CMirelReqXmlCyberCashPurchase(CMirelReqXmlCyberCashPurchase& other)
    : CMirelReqXmlEasybuyPurchase(other),
      paymentMethodId_(other.paymentMethodId_),
      cashId_(other.cashId_),
      cashPw_(other.cashPw_) {}

CMirelReqXmlCyberCashPurchase::~CMirelReqXmlCyberCashPurchase() = default;

HashMap* CMirelReqXmlCyberCashPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlEasybuyPurchase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentMethodID, paymentMethodId_);
    AddValueToMap(*map, EMirelXmlReqAttr_cashID, cashId_);
    AddValueToMap(*map, EMirelXmlReqAttr_cashPW, cashPw_);
    return map;
}

CMirelReqXmlPrepaidCardPurchase::CMirelReqXmlPrepaidCardPurchase()
    : CMirelReqXmlEasybuyPurchase() {}

CMirelReqXmlPrepaidCardPurchase::CMirelReqXmlPrepaidCardPurchase(CMirelReqXmlPrepaidCardPurchase& other)
    : CMirelReqXmlEasybuyPurchase(other),
      paymentMethodId_(other.paymentMethodId_) {}

CMirelReqXmlPrepaidCardPurchase::~CMirelReqXmlPrepaidCardPurchase() = default;

HashMap* CMirelReqXmlPrepaidCardPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlEasybuyPurchase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentMethodID, paymentMethodId_);
    return map;
}

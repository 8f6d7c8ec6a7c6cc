#include "protocol/CMirelReqSpecEasybuyPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecEasybuyPurchase::CMirelReqSpecEasybuyPurchase()
    : CMirelReqSpecBase(), testPurchase_(false) {
    SetSecureConnection(true);
    if (ReadTestMode() > 0) {
        testPurchase_ = true;
    }
}

CMirelReqSpecEasybuyPurchase::CMirelReqSpecEasybuyPurchase(CMirelReqSpecEasybuyPurchase& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      couponIssuedSeq_(other.couponIssuedSeq_),
      imei_(other.imei_),
      guid_(other.guid_),
      paymentAmountPrice_(other.paymentAmountPrice_),
      cvc_(other.cvc_),
      testPurchase_(other.testPurchase_),
      rentalTerm_(other.rentalTerm_),
      ipAddress_(other.ipAddress_) {}

CMirelReqSpecEasybuyPurchase::~CMirelReqSpecEasybuyPurchase() = default;

HashMap* CMirelReqSpecEasybuyPurchase::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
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

CMirelReqSpecCyberCashPurchase::CMirelReqSpecCyberCashPurchase()
    : CMirelReqSpecEasybuyPurchase() {}

CMirelReqSpecCyberCashPurchase::CMirelReqSpecCyberCashPurchase(CMirelReqSpecCyberCashPurchase& other)
    : CMirelReqSpecEasybuyPurchase(other),
      paymentMethodId_(other.paymentMethodId_),
      cashId_(other.cashId_),
      cashPw_(other.cashPw_) {}

CMirelReqSpecCyberCashPurchase::~CMirelReqSpecCyberCashPurchase() = default;

HashMap* CMirelReqSpecCyberCashPurchase::GetParamMapN() {
    HashMap* map = CMirelReqSpecEasybuyPurchase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentMethodID, paymentMethodId_);
    AddValueToMap(*map, EMirelXmlReqAttr_cashID, cashId_);
    AddValueToMap(*map, EMirelXmlReqAttr_cashPW, cashPw_);
    return map;
}

CMirelReqSpecPrepaidCardPurchase::CMirelReqSpecPrepaidCardPurchase()
    : CMirelReqSpecEasybuyPurchase() {}

CMirelReqSpecPrepaidCardPurchase::CMirelReqSpecPrepaidCardPurchase(CMirelReqSpecPrepaidCardPurchase& other)
    : CMirelReqSpecEasybuyPurchase(other),
      paymentMethodId_(other.paymentMethodId_) {}

CMirelReqSpecPrepaidCardPurchase::~CMirelReqSpecPrepaidCardPurchase() = default;

HashMap* CMirelReqSpecPrepaidCardPurchase::GetParamMapN() {
    HashMap* map = CMirelReqSpecEasybuyPurchase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentMethodID, paymentMethodId_);
    return map;
}

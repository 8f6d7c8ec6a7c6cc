#include "protocol/CMirelReqXmlInitiateOptBillingPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlInitiateOptBillingPurchase::CMirelReqXmlInitiateOptBillingPurchase()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlInitiateOptBillingPurchase::CMirelReqXmlInitiateOptBillingPurchase(CMirelReqXmlInitiateOptBillingPurchase& other)
    : CMirelReqXmlBase(other),
      reserved01(other.reserved01),
      reserved02(other.reserved02),
      reserved03(other.reserved03),
      reserved04(other.reserved04),
      productId_(other.productId_),
      imei_(other.imei_),
      guid_(other.guid_),
      mcc_(other.mcc_),
      mnc_(other.mnc_),
      msisdn_(other.msisdn_),
      imsi_(other.imsi_),
      rentalTerm_(other.rentalTerm_) {}

CMirelReqXmlInitiateOptBillingPurchase::~CMirelReqXmlInitiateOptBillingPurchase() = default;

HashMap* CMirelReqXmlInitiateOptBillingPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_guid, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_mcc, mcc_);
    AddValueToMap(*map, EMirelXmlReqAttr_mnc, mnc_);
    AddValueToMap(*map, EMirelXmlReqAttr_msisdn, msisdn_);
    AddValueToMap(*map, EMirelXmlReqAttr_imsi, imsi_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved01, reserved01);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved02, reserved02);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved03, reserved03);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved04, reserved04);
    AddValueToMap(*map, EMirelXmlReqAttr_rentalTerm, rentalTerm_);
    return map;
}

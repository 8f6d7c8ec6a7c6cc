#include "protocol/CMirelReqXmlMicroPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlMicroPurchase::CMirelReqXmlMicroPurchase()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlMicroPurchase::CMirelReqXmlMicroPurchase(CMirelReqXmlMicroPurchase& other)
    : CMirelReqXmlBase(other),
      reserved01(other.reserved01),
      reserved02(other.reserved02),
      reserved03(other.reserved03),
      reserved04(other.reserved04),
      reserved05(other.reserved05),
      couponIssuedSEQ(other.couponIssuedSEQ),
      productId_(other.productId_),
      imei_(other.imei_),
      guid_(other.guid_),
      mcc_(other.mcc_),
      mnc_(other.mnc_),
      authNID_(other.authNID_),
      authPNum_(other.authPNum_),
      usimCD_(other.usimCD_),
      agreeCD_(other.agreeCD_),
      carrier_(other.carrier_),
      typeCD_(other.typeCD_),
      otp_(other.otp_),
      udid_(other.udid_),
      rentalTerm_(other.rentalTerm_) {}

CMirelReqXmlMicroPurchase::~CMirelReqXmlMicroPurchase() = default;

HashMap* CMirelReqXmlMicroPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_guid, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_mcc, mcc_);
    AddValueToMap(*map, EMirelXmlReqAttr_mnc, mnc_);
    AddValueToMap(*map, EMirelXmlReqAttr_authNID, authNID_);
    AddValueToMap(*map, EMirelXmlReqAttr_authPNum, authPNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_usimCD, usimCD_);
    AddValueToMap(*map, EMirelXmlReqAttr_agreeCD, agreeCD_);
    AddValueToMap(*map, EMirelXmlReqAttr_carrier, carrier_);
    AddValueToMap(*map, EMirelXmlReqAttr_typeCD, typeCD_);
    AddValueToMap(*map, EMirelXmlReqAttr_otp, otp_);
    AddValueToMap(*map, EMirelXmlReqAttr_udid, udid_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved01, reserved01);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved02, reserved02);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved03, reserved03);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved04, reserved04);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved05, reserved05);
    AddValueToMap(*map, EMirelXmlReqAttr_rentalTerm, rentalTerm_);
    AddValueToMap(*map, EMirelXmlReqAttr_couponIssuedSEQ, couponIssuedSEQ);
    return map;
}

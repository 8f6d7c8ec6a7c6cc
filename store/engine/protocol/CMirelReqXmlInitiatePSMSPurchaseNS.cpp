#include "protocol/CMirelReqXmlInitiatePSMSPurchaseNS.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlInitiatePSMSPurchaseNS::CMirelReqXmlInitiatePSMSPurchaseNS()
    : CMirelReqXmlBase() {}

CMirelReqXmlInitiatePSMSPurchaseNS::CMirelReqXmlInitiatePSMSPurchaseNS(CMirelReqXmlInitiatePSMSPurchaseNS& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      imei_(other.imei_),
      guid_(other.guid_),
      mcc_(other.mcc_),
      mnc_(other.mnc_),
      reserved01_(other.reserved01_),
      reserved02_(other.reserved02_),
      reserved03_(other.reserved03_),
      reserved04_(other.reserved04_),
      reserved05_(other.reserved05_),
      rentalTerm_(other.rentalTerm_) {}

CMirelReqXmlInitiatePSMSPurchaseNS::~CMirelReqXmlInitiatePSMSPurchaseNS() = default;

HashMap* CMirelReqXmlInitiatePSMSPurchaseNS::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_guid, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_mcc, mcc_);
    AddValueToMap(*map, EMirelXmlReqAttr_mnc, mnc_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved01, reserved01_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved02, reserved02_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved03, reserved03_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved04, reserved04_);
    AddValueToMap(*map, EMirelXmlReqAttr_reserved05, reserved05_);
    AddValueToMap(*map, EMirelXmlReqAttr_rentalTerm, rentalTerm_);
    return map;
}

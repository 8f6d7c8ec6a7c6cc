#include "protocol/CMirelReqXmlReportAppDefect.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlReportAppDefect::CMirelReqXmlReportAppDefect()
    : CMirelReqXmlBase(), type_(0) {}

CMirelReqXmlReportAppDefect::CMirelReqXmlReportAppDefect(CMirelReqXmlReportAppDefect& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      comment_(other.comment_),
      type_(other.type_),
      imei_(other.imei_) {}

CMirelReqXmlReportAppDefect::~CMirelReqXmlReportAppDefect() = default;

HashMap* CMirelReqXmlReportAppDefect::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    AddValueToMap(*map, EMirelXmlReqAttr_type, type_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}

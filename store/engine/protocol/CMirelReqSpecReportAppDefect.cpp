#include "protocol/CMirelReqSpecReportAppDefect.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecReportAppDefect::CMirelReqSpecReportAppDefect()
    : CMirelReqSpecBase(), type_(0) {}

CMirelReqSpecReportAppDefect::CMirelReqSpecReportAppDefect(CMirelReqSpecReportAppDefect& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      comment_(other.comment_),
      type_(other.type_),
      imei_(other.imei_) {}

CMirelReqSpecReportAppDefect::~CMirelReqSpecReportAppDefect() = default;

HashMap* CMirelReqSpecReportAppDefect::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    AddValueToMap(*map, EMirelXmlReqAttr_type, type_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}

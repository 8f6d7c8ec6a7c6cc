#include "protocol/CMirelReqSpecCouponList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCouponList::CMirelReqSpecCouponList()
    : CMirelReqSpecBase(), startNum_(0), endNum_(0) {}

CMirelReqSpecCouponList::CMirelReqSpecCouponList(CMirelReqSpecCouponList& other)
    : CMirelReqSpecBase(other),
      startNum_(other.startNum_),
      endNum_(other.endNum_) {}

CMirelReqSpecCouponList::~CMirelReqSpecCouponList() = default;

HashMap* CMirelReqSpecCouponList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    return map;
}

#include "protocol/CMirelReqXmlCouponList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCouponList::CMirelReqXmlCouponList()
    : CMirelReqXmlBase(), startNum_(0), endNum_(0) {}

CMirelReqXmlCouponList::CMirelReqXmlCouponList(CMirelReqXmlCouponList& other)
    : CMirelReqXmlBase(other),
      startNum_(other.startNum_),
      endNum_(other.endNum_) {}

CMirelReqXmlCouponList::~CMirelReqXmlCouponList() = default;

HashMap* CMirelReqXmlCouponList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    return map;
}

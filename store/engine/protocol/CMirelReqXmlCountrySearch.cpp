#include "protocol/CMirelReqXmlCountrySearch.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCountrySearch::CMirelReqXmlCountrySearch()
    : CMirelReqXmlBase() {}

CMirelReqXmlCountrySearch::CMirelReqXmlCountrySearch(CMirelReqXmlCountrySearch& other)
    : CMirelReqXmlBase(other),
      mnc(other.mnc),
      csc(other.csc),
      latestCountryCode_(other.latestCountryCode_) {}

CMirelReqXmlCountrySearch::~CMirelReqXmlCountrySearch() = default;

HashMap* CMirelReqXmlCountrySearch::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_latestCountryCode, latestCountryCode_);
    AddValueToMap(*map, EMirelXmlReqAttr_mnc, mnc);
    AddValueToMap(*map, EMirelXmlReqAttr_csc, csc);
    return map;
}

CMirelReqXmlCountrySearchEx::CMirelReqXmlCountrySearchEx()
    : CMirelReqXmlCountrySearch() {}

CMirelReqXmlCountrySearchEx::CMirelReqXmlCountrySearchEx(CMirelReqXmlCountrySearchEx& other)
    : CMirelReqXmlCountrySearch(other),
      whoAmI_(other.whoAmI_) {}

CMirelReqXmlCountrySearchEx::~CMirelReqXmlCountrySearchEx() = default;

HashMap* CMirelReqXmlCountrySearchEx::GetParamMapN() {
    HashMap* map = CMirelReqXmlCountrySearch::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_whoAmI, whoAmI_);
    return map;
}

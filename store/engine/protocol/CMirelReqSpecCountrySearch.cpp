#include "protocol/CMirelReqSpecCountrySearch.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCountrySearch::CMirelReqSpecCountrySearch()
    : CMirelReqSpecBase() {}

CMirelReqSpecCountrySearch::CMirelReqSpecCountrySearch(CMirelReqSpecCountrySearch& other)
    : CMirelReqSpecBase(other),
      mnc(other.mnc),
      csc(other.csc),
      latestCountryCode_(other.latestCountryCode_) {}

CMirelReqSpecCountrySearch::~CMirelReqSpecCountrySearch() = default;

HashMap* CMirelReqSpecCountrySearch::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_latestCountryCode, latestCountryCode_);
    AddValueToMap(*map, EMirelXmlReqAttr_mnc, mnc);
    AddValueToMap(*map, EMirelXmlReqAttr_csc, csc);
    return map;
}

CMirelReqSpecCountrySearchEx::CMirelReqSpecCountrySearchEx()
    : CMirelReqSpecCountrySearch() {}

CMirelReqSpecCountrySearchEx::CMirelReqSpecCountrySearchEx(CMirelReqSpecCountrySearchEx& other)
    : CMirelReqSpecCountrySearch(other),
      whoAmI_(other.whoAmI_) {}

CMirelReqSpecCountrySearchEx::~CMirelReqSpecCountrySearchEx() = default;

HashMap* CMirelReqSpecCountrySearchEx::GetParamMapN() {
    HashMap* map = CMirelReqSpecCountrySearch::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_whoAmI, whoAmI_);
    return map;
}

#include "protocol/CMirelReqSpecAutoComplete.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecAutoComplete::CMirelReqSpecAutoComplete()
    : CMirelReqSpecBase(), keywordCount(0), contentType_(EMirelXmlContentType_None) {}

CMirelReqSpecAutoComplete::CMirelReqSpecAutoComplete(CMirelReqSpecAutoComplete& other)
    : CMirelReqSpecBase(other),
      keywordCount(other.keywordCount),
      keyword_(other.keyword_),
      contentType_(other.contentType_) {}

CMirelReqSpecAutoComplete::~CMirelReqSpecAutoComplete() = default;

HashMap* CMirelReqSpecAutoComplete::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_keyword, keyword_);
    AddValueToMap(*map, EMirelXmlReqAttr_countKeyword, keywordCount);
    AddValueToMap(*map, EMirelXmlReqAttr_contentType, contentType_);
    return map;
}

#include "protocol/CMirelReqXmlAutoComplete.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlAutoComplete::CMirelReqXmlAutoComplete()
    : CMirelReqXmlBase(), keywordCount(0), contentType_(EMirelXmlContentType_None) {}

CMirelReqXmlAutoComplete::CMirelReqXmlAutoComplete(CMirelReqXmlAutoComplete& other)
    : CMirelReqXmlBase(other),
      keywordCount(other.keywordCount),
      keyword_(other.keyword_),
      contentType_(other.contentType_) {}

CMirelReqXmlAutoComplete::~CMirelReqXmlAutoComplete() = default;

HashMap* CMirelReqXmlAutoComplete::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_keyword, keyword_);
    AddValueToMap(*map, EMirelXmlReqAttr_countKeyword, keywordCount);
    AddValueToMap(*map, EMirelXmlReqAttr_contentType, contentType_);
    return map;
}

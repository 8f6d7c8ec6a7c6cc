#include "protocol/CMirelReqXmlCategorySearch.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCategorySearch::CMirelReqXmlCategorySearch()
    : CMirelReqXmlImgListBase(), topLevel(false) {}

CMirelReqXmlCategorySearch::CMirelReqXmlCategorySearch(CMirelReqXmlCategorySearch& other)
    : CMirelReqXmlImgListBase(other),
      topLevel(other.topLevel),
      upLevelCategoryId_(other.upLevelCategoryId_),
      categoryLevel_(other.categoryLevel_),
      categorySortString_(other.categorySortString_) {}

CMirelReqXmlCategorySearch::~CMirelReqXmlCategorySearch() = default;

HashMap* CMirelReqXmlCategorySearch::GetParamMapN() {
    if (topLevel) {
        HashMap* map = CMirelReqXmlBase::GetParamMapN();
        AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth_);
        AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight_);
        return map;
    }
    HashMap* map = CMirelReqXmlImgListBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_upLevelCategoryID, upLevelCategoryId_);
    AddValueToMap(*map, EMirelXmlReqAttr_categoryLevel, categoryLevel_);
    AddValueToMap(*map, EMirelXmlReqAttr_categorySortString, categorySortString_);
    return map;
}

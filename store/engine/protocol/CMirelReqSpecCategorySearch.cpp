#include "protocol/CMirelReqSpecCategorySearch.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCategorySearch::CMirelReqSpecCategorySearch()
    : CMirelReqSpecImgListBase(), topLevel(false) {}

CMirelReqSpecCategorySearch::CMirelReqSpecCategorySearch(CMirelReqSpecCategorySearch& other)
    : CMirelReqSpecImgListBase(other),
      topLevel(other.topLevel),
      upLevelCategoryId_(other.upLevelCategoryId_),
      categoryLevel_(other.categoryLevel_),
      categorySortString_(other.categorySortString_) {}

CMirelReqSpecCategorySearch::~CMirelReqSpecCategorySearch() = default;

HashMap* CMirelReqSpecCategorySearch::GetParamMapN() {
    if (topLevel) {
        HashMap* map = CMirelReqSpecBase::GetParamMapN();
        AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth_);
        AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight_);
        return map;
    }
    HashMap* map = CMirelReqSpecImgListBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_upLevelCategoryID, upLevelCategoryId_);
    AddValueToMap(*map, EMirelXmlReqAttr_categoryLevel, categoryLevel_);
    AddValueToMap(*map, EMirelXmlReqAttr_categorySortString, categorySortString_);
    return map;
}

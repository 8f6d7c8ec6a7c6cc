#include "protocol/CMirelReqSpecProductList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecProductList::CMirelReqSpecProductList()
    : CMirelReqSpecImgListBase(), contentType_(EMirelXmlContentType_None), predeployed_(0) {
    predeployed_ = ReadPredeployed();
}

CMirelReqSpecProductList::CMirelReqSpecProductList(CMirelReqSpecProductList& other)
    : CMirelReqSpecImgListBase(other),
      contentType_(other.contentType_),
      predeployed_(other.predeployed_) {}

CMirelReqSpecProductList::~CMirelReqSpecProductList() = default;

HashMap* CMirelReqSpecProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecImgListBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_contentType, contentType_);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, predeployed_ != 0);
    return map;
}

CMirelReqSpecCategoryProductList::CMirelReqSpecCategoryProductList()
    : CMirelReqSpecProductList(), alignOrder_(EMirelXmlAlign_None), listType_(static_cast<EMirelXmlCategoryProductListType>(0)) {}

CMirelReqSpecCategoryProductList::CMirelReqSpecCategoryProductList(CMirelReqSpecCategoryProductList& other)
    : CMirelReqSpecProductList(other),
      categoryId_(other.categoryId_),
      categoryName_(other.categoryName_),
      alignOrder_(other.alignOrder_),
      listType_(other.listType_) {}

CMirelReqSpecCategoryProductList::~CMirelReqSpecCategoryProductList() = default;

HashMap* CMirelReqSpecCategoryProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_categoryID, categoryId_);
    AddValueToMap(*map, EMirelXmlReqAttr_categoryName, categoryName_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    AddValueToMap(*map, EMirelXmlReqAttr_status, static_cast<int>(listType_));
    return map;
}

CMirelReqSpecRecommendProductList::CMirelReqSpecRecommendProductList()
    : CMirelReqSpecProductList(), gender_(0), ageGroup_(0) {}

CMirelReqSpecRecommendProductList::CMirelReqSpecRecommendProductList(CMirelReqSpecRecommendProductList& other)
    : CMirelReqSpecProductList(other),
      gender_(other.gender_),
      ageGroup_(other.ageGroup_) {}

CMirelReqSpecRecommendProductList::~CMirelReqSpecRecommendProductList() = default;

HashMap* CMirelReqSpecRecommendProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender_);
    AddValueToMap(*map, EMirelXmlReqAttr_ageGroup, ageGroup_);
    return map;
}

CMirelReqSpecGetProductSetList::CMirelReqSpecGetProductSetList()
    : CMirelReqSpecProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqSpecGetProductSetList::CMirelReqSpecGetProductSetList(CMirelReqSpecGetProductSetList& other)
    : CMirelReqSpecProductList(other),
      productSetId_(other.productSetId_),
      alignOrder_(other.alignOrder_) {}

CMirelReqSpecGetProductSetList::~CMirelReqSpecGetProductSetList() = default;

HashMap* CMirelReqSpecGetProductSetList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productSetID, productSetId_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqSepcCustomerBoughtProductList::CMirelReqSepcCustomerBoughtProductList()
    : CMirelReqSpecProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqSepcCustomerBoughtProductList::CMirelReqSepcCustomerBoughtProductList(CMirelReqSepcCustomerBoughtProductList& other)
    : CMirelReqSpecProductList(other),
      productId_(other.productId_),
      alignOrder_(other.alignOrder_) {}

CMirelReqSepcCustomerBoughtProductList::~CMirelReqSepcCustomerBoughtProductList() = default;

HashMap* CMirelReqSepcCustomerBoughtProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqSpecSellerProductList::CMirelReqSpecSellerProductList()
    : CMirelReqSpecProductList() {}

CMirelReqSpecSellerProductList::CMirelReqSpecSellerProductList(CMirelReqSpecSellerProductList& other)
    : CMirelReqSpecProductList(other),
      sellerId_(other.sellerId_) {}

CMirelReqSpecSellerProductList::~CMirelReqSpecSellerProductList() = default;

HashMap* CMirelReqSpecSellerProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_sellerID, sellerId_);
    return map;
}

CMirelReqSpecSearchProductList::CMirelReqSpecSearchProductList()
    : CMirelReqSpecProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqSpecSearchProductList::CMirelReqSpecSearchProductList(CMirelReqSpecSearchProductList& other)
    : CMirelReqSpecProductList(other),
      keyword_(other.keyword_),
      alignOrder_(other.alignOrder_) {}

CMirelReqSpecSearchProductList::~CMirelReqSpecSearchProductList() = default;

HashMap* CMirelReqSpecSearchProductList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_keyword, keyword_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqSpecPurchaseList::CMirelReqSpecPurchaseList()
    : CMirelReqSpecProductList(), alignOrder_(EMirelXmlAlign_recent) {}

CMirelReqSpecPurchaseList::CMirelReqSpecPurchaseList(CMirelReqSpecPurchaseList& other)
    : CMirelReqSpecProductList(other),
      imei_(other.imei_),
      alignOrder_(other.alignOrder_) {}

CMirelReqSpecPurchaseList::~CMirelReqSpecPurchaseList() = default;

HashMap* CMirelReqSpecPurchaseList::GetParamMapN() {
    HashMap* map = CMirelReqSpecProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqSpecUpgradeListEx::CMirelReqSpecUpgradeListEx()
    : CMirelReqSpecPurchaseList(), preloadCount_(0), postloadCount_(0), upgradePredeployed_(0) {
    upgradePredeployed_ = ReadPredeployed();
}

CMirelReqSpecUpgradeListEx::CMirelReqSpecUpgradeListEx(CMirelReqSpecUpgradeListEx& other)
    : CMirelReqSpecPurchaseList(other),
      preloadCount_(other.preloadCount_),
      postloadCount_(other.postloadCount_),
      upgradePredeployed_(other.upgradePredeployed_),
      preloadApp_(other.preloadApp_),
      postloadApp_(other.postloadApp_) {}

CMirelReqSpecUpgradeListEx::~CMirelReqSpecUpgradeListEx() = default;

HashMap* CMirelReqSpecUpgradeListEx::GetParamMapN() {
    HashMap* map = CMirelReqSpecPurchaseList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp_);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, upgradePredeployed_ != 0);
    return map;
}

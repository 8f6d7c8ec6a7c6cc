#include "protocol/CMirelReqXmlProductList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlProductList::CMirelReqXmlProductList()
    : CMirelReqXmlImgListBase(), contentType_(EMirelXmlContentType_None), predeployed_(0) {
    predeployed_ = ReadPredeployed();
}

CMirelReqXmlProductList::CMirelReqXmlProductList(CMirelReqXmlProductList& other)
    : CMirelReqXmlImgListBase(other),
      contentType_(other.contentType_),
      predeployed_(other.predeployed_) {}

CMirelReqXmlProductList::~CMirelReqXmlProductList() = default;

HashMap* CMirelReqXmlProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlImgListBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_contentType, contentType_);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, predeployed_ != 0);
    return map;
}

CMirelReqXmlCategoryProductList::CMirelReqXmlCategoryProductList()
    : CMirelReqXmlProductList(), alignOrder_(EMirelXmlAlign_None), listType_(static_cast<EMirelXmlCategoryProductListType>(0)) {}

CMirelReqXmlCategoryProductList::CMirelReqXmlCategoryProductList(CMirelReqXmlCategoryProductList& other)
    : CMirelReqXmlProductList(other),
      categoryId_(other.categoryId_),
      categoryName_(other.categoryName_),
      alignOrder_(other.alignOrder_),
      listType_(other.listType_) {}

CMirelReqXmlCategoryProductList::~CMirelReqXmlCategoryProductList() = default;

HashMap* CMirelReqXmlCategoryProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_categoryID, categoryId_);
    AddValueToMap(*map, EMirelXmlReqAttr_categoryName, categoryName_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    AddValueToMap(*map, EMirelXmlReqAttr_status, static_cast<int>(listType_));
    return map;
}

CMirelReqXmlRecommendProductList::CMirelReqXmlRecommendProductList()
    : CMirelReqXmlProductList(), gender_(0), ageGroup_(0) {}

CMirelReqXmlRecommendProductList::CMirelReqXmlRecommendProductList(CMirelReqXmlRecommendProductList& other)
    : CMirelReqXmlProductList(other),
      gender_(other.gender_),
      ageGroup_(other.ageGroup_) {}

CMirelReqXmlRecommendProductList::~CMirelReqXmlRecommendProductList() = default;

HashMap* CMirelReqXmlRecommendProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender_);
    AddValueToMap(*map, EMirelXmlReqAttr_ageGroup, ageGroup_);
    return map;
}

CMirelReqXmlGetProductSetList::CMirelReqXmlGetProductSetList()
    : CMirelReqXmlProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqXmlGetProductSetList::CMirelReqXmlGetProductSetList(CMirelReqXmlGetProductSetList& other)
    : CMirelReqXmlProductList(other),
      productSetId_(other.productSetId_),
      alignOrder_(other.alignOrder_) {}

CMirelReqXmlGetProductSetList::~CMirelReqXmlGetProductSetList() = default;

HashMap* CMirelReqXmlGetProductSetList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productSetID, productSetId_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqXmlCustomerBoughtProductList::CMirelReqXmlCustomerBoughtProductList()
    : CMirelReqXmlProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqXmlCustomerBoughtProductList::CMirelReqXmlCustomerBoughtProductList(CMirelReqXmlCustomerBoughtProductList& other)
    : CMirelReqXmlProductList(other),
      productId_(other.productId_),
      alignOrder_(other.alignOrder_) {}

CMirelReqXmlCustomerBoughtProductList::~CMirelReqXmlCustomerBoughtProductList() = default;

HashMap* CMirelReqXmlCustomerBoughtProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqXmlSellerProductList::CMirelReqXmlSellerProductList()
    : CMirelReqXmlProductList() {}

CMirelReqXmlSellerProductList::CMirelReqXmlSellerProductList(CMirelReqXmlSellerProductList& other)
    : CMirelReqXmlProductList(other),
      sellerId_(other.sellerId_) {}

CMirelReqXmlSellerProductList::~CMirelReqXmlSellerProductList() = default;

HashMap* CMirelReqXmlSellerProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_sellerID, sellerId_);
    return map;
}

CMirelReqXmlSearchProductList::CMirelReqXmlSearchProductList()
    : CMirelReqXmlProductList(), alignOrder_(EMirelXmlAlign_None) {}

CMirelReqXmlSearchProductList::CMirelReqXmlSearchProductList(CMirelReqXmlSearchProductList& other)
    : CMirelReqXmlProductList(other),
      keyword_(other.keyword_),
      alignOrder_(other.alignOrder_) {}

CMirelReqXmlSearchProductList::~CMirelReqXmlSearchProductList() = default;

HashMap* CMirelReqXmlSearchProductList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_keyword, keyword_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqXmlPurchaseList::CMirelReqXmlPurchaseList()
    : CMirelReqXmlProductList(), alignOrder_(EMirelXmlAlign_recent) {}

CMirelReqXmlPurchaseList::CMirelReqXmlPurchaseList(CMirelReqXmlPurchaseList& other)
    : CMirelReqXmlProductList(other),
      imei_(other.imei_),
      alignOrder_(other.alignOrder_) {}

CMirelReqXmlPurchaseList::~CMirelReqXmlPurchaseList() = default;

HashMap* CMirelReqXmlPurchaseList::GetParamMapN() {
    HashMap* map = CMirelReqXmlProductList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder_);
    return map;
}

CMirelReqXmlUpgradeListEx::CMirelReqXmlUpgradeListEx()
    : CMirelReqXmlPurchaseList(), preloadCount_(0), postloadCount_(0), upgradePredeployed_(0) {
    upgradePredeployed_ = ReadPredeployed();
}

CMirelReqXmlUpgradeListEx::CMirelReqXmlUpgradeListEx(CMirelReqXmlUpgradeListEx& other)
    : CMirelReqXmlPurchaseList(other),
      preloadCount_(other.preloadCount_),
      postloadCount_(other.postloadCount_),
      upgradePredeployed_(other.upgradePredeployed_),
      preloadApp_(other.preloadApp_),
      postloadApp_(other.postloadApp_) {}

CMirelReqXmlUpgradeListEx::~CMirelReqXmlUpgradeListEx() = default;

HashMap* CMirelReqXmlUpgradeListEx::GetParamMapN() {
    HashMap* map = CMirelReqXmlPurchaseList::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp_);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, upgradePredeployed_ != 0);
    return map;
}

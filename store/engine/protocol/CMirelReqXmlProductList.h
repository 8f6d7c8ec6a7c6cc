#pragma once
// The product list requests: the paged catalogue lists, category, search,
// recommendation, product set, seller, bought-with, purchased and update
// lists. Passive holders of parameters; a sender fills one, sets its
// function and hands it to the engine, which encodes it at once. Main thread.

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A paged product list (featured, new, free, paid, prepost, wish list ...);
// the sender picks the function. Base of the other product list requests.
// "predeployed" comes from the settings when the object is made.
class CMirelReqXmlProductList : public CMirelReqXmlImgListBase {
public:
    CMirelReqXmlProductList();
    CMirelReqXmlProductList(CMirelReqXmlProductList& other);
    ~CMirelReqXmlProductList() override;

    void SetContentType(EMirelXmlContentTypeAttr value) { contentType_ = value; }
    int GetPredeployed() const { return predeployed_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    EMirelXmlContentTypeAttr contentType_;
    int predeployed_;
};

// The products of one category ("categoryProductList",
// "flexibleCategoryProductList"); "status" carries the list type.
class CMirelReqXmlCategoryProductList : public CMirelReqXmlProductList {
public:
    // The kind of category list the server is to send; the category forms
    // send 0, 1 and 2.
    enum EMirelXmlCategoryProductListType : std::uint8_t {};

    CMirelReqXmlCategoryProductList();
    CMirelReqXmlCategoryProductList(CMirelReqXmlCategoryProductList& other);
    ~CMirelReqXmlCategoryProductList() override;

    void SetCategoryID(Qel::Base::String& value) { categoryId_ = value; }
    Qel::Base::String GetCategoryID() const { return categoryId_; }
    void SetCategoryName(Qel::Base::String& value) { categoryName_ = value; }
    Qel::Base::String GetCategoryName() const { return categoryName_; }
    void SetAlignType(EMirelXmlAlignTypeAttr value) { alignOrder_ = value; }
    void SetListType(EMirelXmlCategoryProductListType value) { listType_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String categoryId_;
    Qel::Base::String categoryName_;
    EMirelXmlAlignTypeAttr alignOrder_;
    EMirelXmlCategoryProductListType listType_;
};

// Recommended products for a gender and age group.
class CMirelReqXmlRecommendProductList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlRecommendProductList();
    CMirelReqXmlRecommendProductList(CMirelReqXmlRecommendProductList& other);
    ~CMirelReqXmlRecommendProductList() override;

    void SetGender(int value) { gender_ = value; }
    void SetAgeGroup(int value) { ageGroup_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    int gender_;
    int ageGroup_;
};

// The products of one product set.
class CMirelReqXmlGetProductSetList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlGetProductSetList();
    CMirelReqXmlGetProductSetList(CMirelReqXmlGetProductSetList& other);
    ~CMirelReqXmlGetProductSetList() override;

    void SetProductSetId(Qel::Base::String& value) { productSetId_ = value; }
    Qel::Base::String GetProductSetId() const { return productSetId_; }
    void SetAlignType(EMirelXmlAlignTypeAttr value) { alignOrder_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productSetId_;
    EMirelXmlAlignTypeAttr alignOrder_;
};

// What customers who bought a product also bought.
class CMirelReqXmlCustomerBoughtProductList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlCustomerBoughtProductList();
    CMirelReqXmlCustomerBoughtProductList(CMirelReqXmlCustomerBoughtProductList& other);
    ~CMirelReqXmlCustomerBoughtProductList() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetAlignType(EMirelXmlAlignTypeAttr value) { alignOrder_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    EMirelXmlAlignTypeAttr alignOrder_;
};

// The products of one seller.
class CMirelReqXmlSellerProductList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlSellerProductList();
    CMirelReqXmlSellerProductList(CMirelReqXmlSellerProductList& other);
    ~CMirelReqXmlSellerProductList() override;

    void SetSellerId(Qel::Base::String& value) { sellerId_ = value; }
    Qel::Base::String GetSellerId() const { return sellerId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String sellerId_;
};

// A keyword search.
class CMirelReqXmlSearchProductList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlSearchProductList();
    CMirelReqXmlSearchProductList(CMirelReqXmlSearchProductList& other);
    ~CMirelReqXmlSearchProductList() override;

    void SetKeyword(Qel::Base::String& value) { keyword_ = value; }
    Qel::Base::String GetKeyword() const { return keyword_; }
    void SetAlignOrder(EMirelXmlAlignTypeAttr value) { alignOrder_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String keyword_;
    EMirelXmlAlignTypeAttr alignOrder_;
};

// The purchased products of a device; base of the update list request.
class CMirelReqXmlPurchaseList : public CMirelReqXmlProductList {
public:
    CMirelReqXmlPurchaseList();
    CMirelReqXmlPurchaseList(CMirelReqXmlPurchaseList& other);
    ~CMirelReqXmlPurchaseList() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetAlignType(EMirelXmlAlignTypeAttr value) { alignOrder_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String imei_;
    EMirelXmlAlignTypeAttr alignOrder_;
};

// The purchased and updatable products with the installed packages;
// "predeployed" is added again, which the map keeps once.
class CMirelReqXmlUpgradeListEx : public CMirelReqXmlPurchaseList {
public:
    CMirelReqXmlUpgradeListEx();
    CMirelReqXmlUpgradeListEx(CMirelReqXmlUpgradeListEx& other);
    ~CMirelReqXmlUpgradeListEx() override;

    void SetPreloadCount(int value) { preloadCount_ = value; }
    void SetPostloadCount(int value) { postloadCount_ = value; }
    void SetPreloadApp(Qel::Base::String& value) { preloadApp_ = value; }
    Qel::Base::String GetPreloadApp() const { return preloadApp_; }
    void SetpostloadApp(Qel::Base::String& value) { postloadApp_ = value; }
    Qel::Base::String GetPostloadApp() const { return postloadApp_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    int preloadCount_;
    int postloadCount_;
    int upgradePredeployed_;
    Qel::Base::String preloadApp_;
    Qel::Base::String postloadApp_;
};

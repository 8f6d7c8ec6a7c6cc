#pragma once
// The store server's answer about one product. CMirelRespXmlProductDetailBase
// holds what product and purchase details share; CMirelRespXmlProductDetails
// answers productDetail, purchaseDetailEx, guidProductDetail and
// guidProductDetailEx (with the test purchase and load-type corrections of
// its post-processing); CMirelRespXmlPurchaseDetail answers purchaseDetail
// with the purchase record. All five functions share one field table; each
// level reads only its own rows. Filled by the decoder on the main thread;
// copies are deep (every field is a value).

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlProductDetailBase : public CMirelRespXmlBase {
public:
    CMirelRespXmlProductDetailBase() = default;
    CMirelRespXmlProductDetailBase(const CMirelRespXmlProductDetailBase& other) = default;
    ~CMirelRespXmlProductDetailBase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCategoryName(const MIString& v) { categoryName_ = v; }
    void SetProductId(const MIString& v) { productId_ = v; }
    void SetProductName(const MIString& v) { productName_ = v; }
    void SetProductImgUrl(const MIString& v) { productImgUrl_ = v; }
    void SetProductCommentCnt(int v) { productCommentCnt_ = v; }
    void SetAverageRating(int v) { averageRating_ = v; }
    void SetLoadType(int v) { loadType_ = v; }
    void SetGuid(const MIString& v) { guid_ = v; }
    void SetSellerName(const MIString& v) { sellerName_ = v; }
    void SetOrderId(const MIString& v) { orderId_ = v; }
    void SetCurrencyUnit(const MIString& v) { currencyUnit_ = v; }
    void SetRestrictedAge(const MIString& v) { restrictedAge_ = v; }
    void SetBundleYN(bool v) { bundleYN_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetContentUrl(const MIString& v) { contentUrl_ = v; }
    void SetRealContentSize(double v) { realContentSize_ = v; }
    void SetInstallSize(double v) { installSize_ = v; }
    void SetCompatibleOs(const MIString& v) { compatibleOs_ = v; }
    void SetContentType(EMirelXmlContentTypeAttr v) { contentType_ = v; }
    void SetNameAuthYn(bool v) { nameAuthYn_ = v; }
    void SetContentGradeImgUrl(const MIString& v) { contentGradeImgUrl_ = v; }
    void SetValidDate(const MIString& v) { validDate_ = v; }

    MIString GetCategoryName() const { return categoryName_; }
    MIString GetProductId() const { return productId_; }
    MIString GetProductName() const { return productName_; }
    MIString GetProductImgUrl() const { return productImgUrl_; }
    int GetProductCommentCnt() const { return productCommentCnt_; }
    int GetAverageRating() const { return averageRating_; }
    int GetLoadType() const { return loadType_; }
    MIString GetGuid() const { return guid_; }
    MIString GetSellerName() const { return sellerName_; }
    MIString GetOrderId() const { return orderId_; }
    MIString GetCurrencyUnit() const { return currencyUnit_; }
    MIString GetRestrictedAge() const { return restrictedAge_; }
    bool GetBundleYN() const { return bundleYN_; }
    MIString GetVersion() const { return version_; }
    MIString GetContentUrl() const { return contentUrl_; }
    double GetRealContentSize() const { return realContentSize_; }
    double GetInstallSize() const { return installSize_; }
    MIString GetCompatibleOs() const { return compatibleOs_; }
    EMirelXmlContentTypeAttr GetContentType() const { return contentType_; }
    bool GetNameAuthYn() const { return nameAuthYn_; }
    MIString GetContentGradeImgUrl() const { return contentGradeImgUrl_; }
    MIString GetValidDate() const { return validDate_; }

private:
    void ReadRow(int row, const CMirelReplyText& text);

    MIString categoryName_;
    MIString productId_;
    MIString productName_;
    MIString productImgUrl_;
    int productCommentCnt_ = 0;
    int averageRating_ = 0;
    int loadType_ = 2;
    MIString guid_;
    MIString sellerName_;
    MIString orderId_;
    MIString currencyUnit_;
    MIString restrictedAge_;
    bool bundleYN_ = false;
    MIString version_;
    MIString contentUrl_;
    double realContentSize_ = 0.0;
    double installSize_ = 0.0;
    MIString compatibleOs_;
    EMirelXmlContentTypeAttr contentType_ = EMirelXmlContentType_None;
    bool nameAuthYn_ = false;
    MIString contentGradeImgUrl_;
    MIString validDate_;
};

class CMirelRespXmlProductDetails : public CMirelRespXmlProductDetailBase {
public:
    CMirelRespXmlProductDetails() = default;
    CMirelRespXmlProductDetails(const CMirelRespXmlProductDetails& other) = default;
    ~CMirelRespXmlProductDetails() override = default;

    bool ReadList(const CMirelReplyList& values) override;
    // Applies the store test mode to the premium-SMS flag and gives fonts and
    // voices load type 3; the same result however often it runs.
    MIResult VisitPostProcessing() override;

    void SetCategoryId(const MIString& v) { categoryId_ = v; }
    void SetAleadyPurchased(bool v) { alreadyPurchased_ = v; }
    void SetCreateDate(const MIString& v) { createDate_ = v; }
    void SetShopId(const MIString& v) { shopId_ = v; }
    void SetSellerId(const MIString& v) { sellerId_ = v; }
    void SetSellerMedal(const MIString& v) { sellerMedal_ = v; }
    void SetSellerReputation(const MIString& v) { sellerReputation_ = v; }
    void SetSellingPrice(const MIString& v) { sellingPrice_ = v; }
    void SetReducePrice(const MIString& v) { reducePrice_ = v; }
    void SetSettlementRate(const MIString& v) { settlementRate_ = v; }
    void SetPurchasedMethod(const MIString& v) { purchasedMethod_ = v; }
    void SetOrderItemSeq(const MIString& v) { orderItemSeq_ = v; }
    void SetCreditcardYN(bool v) { creditcardYN_ = v; }
    void SetPhonebillYN(bool v) { phonebillYN_ = v; }
    void SetPhonebillPrice(const MIString& v) { phonebillPrice_ = v; }
    void SetTrialYN(bool v) { trialYN_ = v; }
    void SetProductionDescription(const MIString& v) { productDescription_ = v; }
    void SetProductStatus(int v) { productStatus_ = v; }
    void SetScreenShotImgUrl(const MIString& v) { screenShotImgUrl_ = v; }
    void SetScreenShotCount(int v) { screenShotCount_ = v; }
    void SetCategoryPath(const MIString& v) { categoryPath_ = v; }
    void SetContentsSize(const MIString& v) { contentsSize_ = v; }
    void SetContentLanguage(const MIString& v) { contentLanguage_ = v; }
    void SetLastUpdateDate(const MIString& v) { lastUpdateDate_ = v; }
    void SetDiscountFlag(bool v) { discountFlag_ = v; }
    void SetCyberCash(const MIString& v) { cyberCash_ = v; }
    void SetPlatformVersion(const MIString& v) { platformVersion_ = v; }
    void SetPsmsPurchaseYN(bool v) { psmsPurchaseYN_ = v; }
    void SetPrepaidCardList(const MIString& v) { prepaidCardList_ = v; }
    void SetOptBillYN(bool v) { optBillYN_ = v; }
    void SetOptBillList(const MIString& v) { optBillList_ = v; }
    void SetDiscountPhoneBillYn(bool v) { discountPhoneBillYn_ = v; }
    void SetDiscountPhoneBillPrice(const MIString& v) { discountPhoneBillPrice_ = v; }
    void SetSellerUrl(const MIString& v) { sellerUrl_ = v; }
    void SetYoutubeRtspUrl(const MIString& v) { youtubeRtspUrl_ = v; }
    void SetYoutubeScreenShotUrl(const MIString& v) { youtubeScreenShotUrl_ = v; }
    void SetTestPsmsPurchaseYn(bool v) { testPsmsPurchaseYn_ = v; }
    void SetRentalTermArray(const MIString& v) { rentalTermArray_ = v; }
    void SetRentalPriceArray(const MIString& v) { rentalPriceArray_ = v; }
    void SetRentalPhoneBillPriceArray(const MIString& v) { rentalPhoneBillPriceArray_ = v; }
    void SetTnbYN(bool v) { tnbYN_ = v; }
    void SetRentalYN(bool v) { rentalYN_ = v; }

    MIString GetCategoryId() const { return categoryId_; }
    bool GetAleadyPurchased() const { return alreadyPurchased_; }
    MIString GetCreateDate() const { return createDate_; }
    MIString GetShopId() const { return shopId_; }
    MIString GetSellerId() const { return sellerId_; }
    MIString GetSellerMedal() const { return sellerMedal_; }
    MIString GetSellerReputation() const { return sellerReputation_; }
    MIString GetSellingPrice() const { return sellingPrice_; }
    MIString GetReducePrice() const { return reducePrice_; }
    MIString GetSettlementRate() const { return settlementRate_; }
    MIString GetPurchasedMethod() const { return purchasedMethod_; }
    MIString GetOrderItemSeq() const { return orderItemSeq_; }
    bool GetCreditcardYN() const { return creditcardYN_; }
    bool GetPhonebillYN() const { return phonebillYN_; }
    MIString GetPhonebillPrice() const { return phonebillPrice_; }
    bool GetTrialYN() const { return trialYN_; }
    MIString GetProductionDescription() const { return productDescription_; }
    int GetProductStatus() const { return productStatus_; }
    MIString GetScreenShotImgUrl() const { return screenShotImgUrl_; }
    int GetScreenShotCount() const { return screenShotCount_; }
    MIString GetCategoryPath() const { return categoryPath_; }
    MIString GetContentsSize() const { return contentsSize_; }
    MIString GetContentLanguage() const { return contentLanguage_; }
    MIString GetLastUpdateDate() const { return lastUpdateDate_; }
    bool GetDiscountFlag() const { return discountFlag_; }
    MIString GetCyberCash() const { return cyberCash_; }
    MIString GetPlatformVersion() const { return platformVersion_; }
    bool GetPsmsPurchaseYN() const { return psmsPurchaseYN_; }
    MIString GetPrepaidCardList() const { return prepaidCardList_; }
    bool GetOptBillYN() const { return optBillYN_; }
    MIString GetOptBillList() const { return optBillList_; }
    bool GetDiscountPhoneBillYn() const { return discountPhoneBillYn_; }
    MIString GetDiscountPhoneBillPrice() const { return discountPhoneBillPrice_; }
    MIString GetSellerUrl() const { return sellerUrl_; }
    MIString GetYoutubeRtspUrl() const { return youtubeRtspUrl_; }
    MIString GetYoutubeScreenShotUrl() const { return youtubeScreenShotUrl_; }
    bool GetTestPsmsPurchaseYn() const { return testPsmsPurchaseYn_; }
    MIString GetRentalTermArray() const { return rentalTermArray_; }
    MIString GetRentalPriceArray() const { return rentalPriceArray_; }
    MIString GetRentalPhoneBillPriceArray() const { return rentalPhoneBillPriceArray_; }
    bool GetTnbYN() const { return tnbYN_; }
    bool GetRentalYN() const { return rentalYN_; }

private:
    void ReadRow(int row, const CMirelReplyText& text);

    MIString categoryId_;
    bool alreadyPurchased_ = false;
    MIString createDate_;
    MIString shopId_;
    MIString sellerId_;
    MIString sellerMedal_;
    MIString sellerReputation_;
    MIString sellingPrice_;
    MIString reducePrice_;
    MIString settlementRate_;
    MIString purchasedMethod_;
    MIString orderItemSeq_;
    bool creditcardYN_ = false;
    bool phonebillYN_ = false;
    MIString phonebillPrice_;
    bool trialYN_ = false;
    MIString productDescription_;
    int productStatus_ = 0;
    MIString screenShotImgUrl_;
    int screenShotCount_ = 0;
    MIString categoryPath_;
    MIString contentsSize_;
    MIString contentLanguage_;
    MIString lastUpdateDate_;
    bool discountFlag_ = false;
    MIString cyberCash_;
    MIString platformVersion_;
    bool psmsPurchaseYN_ = false;
    MIString prepaidCardList_;
    bool optBillYN_ = false;
    MIString optBillList_;
    bool discountPhoneBillYn_ = false;
    MIString discountPhoneBillPrice_;
    MIString sellerUrl_;
    MIString youtubeRtspUrl_;
    MIString youtubeScreenShotUrl_;
    bool testPsmsPurchaseYn_ = false;
    MIString rentalTermArray_;
    MIString rentalPriceArray_;
    MIString rentalPhoneBillPriceArray_;
    bool tnbYN_ = false;
    bool rentalYN_ = false;
};

class CMirelRespXmlPurchaseDetail : public CMirelRespXmlProductDetailBase {
public:
    CMirelRespXmlPurchaseDetail() = default;
    CMirelRespXmlPurchaseDetail(const CMirelRespXmlPurchaseDetail& other) = default;
    ~CMirelRespXmlPurchaseDetail() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpdateClsF(bool v) { updateClsf_ = v; }
    void SetDownloadPeriod(const MIString& v) { downloadPeriod_ = v; }
    void SetNormalPrice(const MIString& v) { normalPrice_ = v; }
    void SetPaymentAmount(const MIString& v) { paymentAmount_ = v; }
    void SetCouponName(const MIString& v) { couponName_ = v; }
    void SetDiscountInfo(const MIString& v) { discountInfo_ = v; }
    void SetSettlementType(const MIString& v) { settlementType_ = v; }
    void SetPurchaseDate(const MIString& v) { purchaseDate_ = v; }

    bool GetUpdateClsF() const { return updateClsf_; }
    MIString GetDownloadPeriod() const { return downloadPeriod_; }
    MIString GetNormalPrice() const { return normalPrice_; }
    MIString GetPaymentAmount() const { return paymentAmount_; }
    MIString GetCouponName() const { return couponName_; }
    MIString GetDiscountInfo() const { return discountInfo_; }
    MIString GetSettlementType() const { return settlementType_; }
    MIString GetPurchaseDate() const { return purchaseDate_; }

private:
    void ReadRow(int row, const CMirelReplyText& text);

    bool updateClsf_ = false;
    MIString downloadPeriod_;
    MIString normalPrice_;
    MIString paymentAmount_;
    MIString couponName_;
    MIString discountInfo_;
    MIString settlementType_;
    MIString purchaseDate_;
};

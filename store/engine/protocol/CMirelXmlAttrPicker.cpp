#include "protocol/CMirelXmlAttrPicker.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Qel/Base/Integer.h"

namespace {

struct FunctionRow {
    char idString[MIREL_XML_NAME_SLOT];
    char name[MIREL_XML_NAME_SLOT];
};

// One row per function that has an entry; `table` is null for a function
// whose replies carry no fields. Ends in the row of function 81.
struct FieldTableRow {
    int function;
    const char (*table)[MIREL_XML_NAME_SLOT];
    int count;
};

struct ElementAttrRow {
    int element;
    const char (*attrs)[MIREL_XML_NAME_SLOT];
    int count;
};

const char kCategoryFields[][MIREL_XML_NAME_SLOT] = {
    "categoryID",
    "categoryName",
    "categoryShopID",
    "upLevelCategoryID",
    "subLevelCategory",
    "categoryLevel",
    "categorySortString",
    "subProductCount",
    "categoryImgUrl",
    "categoryDescription",
};

const char kProductListFields[][MIREL_XML_NAME_SLOT] = {
    "categoryID",
    "categoryName",
    "productID",
    "productName",
    "productImgUrl",
    "currencyUnit",
    "price",
    "discountPrice",
    "averageRating",
    "date",
    "tnbYn",
    "rentalYn",
    "contentType",
    "discountFlag",
    "keyword",
    "orderID",
    "ordItemSeq",
    "purchasedPrice",
    "purchaseDate",
    "updateClsf",
    "bundle",
    "version",
    "loadType",
    "GUID",
    "contentsSize",
    "installSize",
    "wishListID",
    "shopID",
    "recommendReasonType",
};

const char kProductDetailFields[][MIREL_XML_NAME_SLOT] = {
    "categoryID",
    "categoryName",
    "productID",
    "productName",
    "productImgUrl",
    "alreadyPurchased",
    "productCommentCnt",
    "averageRating",
    "createDate",
    "GUID",
    "shopID",
    "sellerID",
    "sellerName",
    "sellerMedal",
    "sellerReputation",
    "currencyUnit",
    "sellingPrice",
    "reducePrice",
    "discountFlag",
    "settlementRate",
    "restrictedAge",
    "bundleYN",
    "purchasedMethod",
    "orderID",
    "orderItemSeq",
    "creditcardYN",
    "phonebillYN",
    "phonebillPrice",
    "trialYN",
    "productDescription",
    "productStatus",
    "screenShotImgURL",
    "screenShotCount",
    "categoryPath",
    "contentsSize",
    "contentLanguage",
    "lastUpdateDate",
    "version",
    "loadType",
    "contentType",
    "updateClsf",
    "downloadPeriod",
    "normalPrice",
    "paymentAmount",
    "couponName",
    "discountInfo",
    "settlementType",
    "purchaseDate",
    "bundle",
    "contentURL",
    "realContentsSize",
    "cyberCash",
    "platformVersion",
    "pSmsPurchaseYN",
    "installSize",
    "prepaidCardList",
    "optBillYn",
    "optBillList",
    "discountPhoneBillPrice",
    "discountPhoneBillYn",
    "compatibleOS",
    "sellerUrl",
    "youtubeRtspUrl",
    "youtubeScreenShoutUrl",
    "nameAuthYN",
    "contentGradeImgUrl",
    "testPSMSPurchaseYn",
    "validDate",
    "rentalTermArray",
    "rentalPriceArray",
    "rentalPhonebillPriceArray",
    "tnbYn",
    "rentalYn",
};

const char kBundleFields[][MIREL_XML_NAME_SLOT] = {
    "mainProductID",
    "bundledProductID",
    "bundledProductName",
    "bundledRating",
    "bundledProductImgUrl",
    "contentType",
    "contentSize",
    "version",
    "platformVersion",
    "installSize",
};

const char kCommentListFields[][MIREL_XML_NAME_SLOT] = {
    "commentID",
    "averageRating",
    "loginID",
    "userID",
    "userName",
    "productComment",
    "sellerCommentYn",
};

const char kCommentDetailFields[][MIREL_XML_NAME_SLOT] = {
    "commentID",
    "productComment",
    "averageRating",
    "loginID",
    "userID",
    "userName",
    "date",
    "ratingValue",
    "sellerID",
    "sellerName",
    "sellerComment",
};

const char kCouponListFields[][MIREL_XML_NAME_SLOT] = {
    "couponID",
    "couponIssuedSEQ",
    "couponName",
    "discountRate",
    "currencyUnit",
    "discountPrice",
    "availablePeriodStartDate",
    "availablePeriodEndDate",
};

const char kCouponDetailFields[][MIREL_XML_NAME_SLOT] = {
    "couponID",
    "couponName",
    "couponDescription",
    "discountType",
    "discountRate",
    "currencyUnit",
    "discountPrice",
    "couponStatus",
    "couponType",
    "conditionType",
    "availablePeriodType",
    "availablePeriodStartDate",
    "availablePeriodEndDate",
};

const char kAutoCompleteFields[][MIREL_XML_NAME_SLOT] = {
    "keyword",
    "productID",
    "currencyUnit",
    "price",
};

const char kCountryFields[][MIREL_XML_NAME_SLOT] = {
    "countryURL",
    "countryCode",
    "freeStoreClsf",
    "description",
    "currencyUnitPrecedes",
    "currencyUnitHasPenny",
    "snsVal",
    "currencyUnitDivision",
};

const char kBannerFields[][MIREL_XML_NAME_SLOT] = {
    "bannerProductID",
    "bannerImgURL",
    "bannerType",
    "updatedCount",
    "bannerTitle",
    "bannerPos",
};

const char kScreenshotFields[][MIREL_XML_NAME_SLOT] = {
    "screenShotImgURL",
    "imgCount",
};

const char kSearchCardFields[][MIREL_XML_NAME_SLOT] = {
    "cardCompany",
    "cardCompanyCode",
};

const char kVerificationFields[][MIREL_XML_NAME_SLOT] = {
    "authority",
};

const char kUpdatedCountFields[][MIREL_XML_NAME_SLOT] = {
    "updatedCount",
};

const char kUpgradeAndKillCountFields[][MIREL_XML_NAME_SLOT] = {
    "UpgradeCount",
    "KillCount",
    "Timer",
};

const char kDownloadFields[][MIREL_XML_NAME_SLOT] = {
    "downLoadURI",
    "contentsSize",
    "productID",
    "productName",
    "orderID",
    "successYn",
    "installSize",
    "paymentID",
    "paymentStatusCD",
    "paymentRequestCompleteDate",
};

const char kSelfUpgradeFields[][MIREL_XML_NAME_SLOT] = {
    "upgrade",
    "contentSizeLimitation",
    "freeStoreClsf",
    "clientType",
    "uxbUrl",
    "uxbSize",
    "bdUrl",
    "bdSize",
    "2gLimit",
    "25gLimit",
    "3gLimit",
    "wifiLimit",
    "freetabClsf",
    "disclaimerVer",
    "snsVal",
    "notificationType",
    "uxbConfigurationId",
    "secureTime",
    "flexibleTabClsf",
    "addMobClsf",
    "minPrice",
    "flexibleTabName",
};

const char kKillListFields[][MIREL_XML_NAME_SLOT] = {
    "productID",
    "GUID",
    "contentType",
    "loadType",
    "version",
    "reason",
};

const char kDownloadListFields[][MIREL_XML_NAME_SLOT] = {
    "GUID",
    "version",
    "loadType",
    "contentType",
};

const char kNotificationFields[][MIREL_XML_NAME_SLOT] = {
    "notificationId",
    "notificationType",
    "notificationHeaderVal",
    "notificationVal",
    "systemCheckImgUrl",
    "productSetId",
    "promotionImgUrl",
    "promotionType",
    "eventType",
    "yesokEvent",
    "noEvent",
    "yesUrl",
    "noUrl",
};

const char kPushMessageFields[][MIREL_XML_NAME_SLOT] = {
    "notificationMsg",
    "notificationParam",
};

const char kSellerFields[][MIREL_XML_NAME_SLOT] = {
    "sellerName",
    "sellerDescription",
    "sellerUrl",
};

const char kPremiumSMSFields[][MIREL_XML_NAME_SLOT] = {
    "productID",
    "orderID",
    "paymentID",
    "shortCode",
    "message",
    "responseTime",
    "sendSMS",
    "randomKey",
    "retryCount",
    "confirmMsg",
    "tncMsg",
};

const char kPrepaidCardFields[][MIREL_XML_NAME_SLOT] = {
    "balance",
    "cardNumber",
    "balanceInfo",
};

const char kOperatorBillingFields[][MIREL_XML_NAME_SLOT] = {
    "productID",
    "orderID",
    "paymentID",
    "optUrl",
    "apnName",
    "retryCount",
};

const char kMicroPurchaseFields[][MIREL_XML_NAME_SLOT] = {
    "productID",
    "orderID",
    "downloadUri",
    "contentsSize",
    "productName",
};

const char kCommentModifyFields[][MIREL_XML_NAME_SLOT] = {
    "commentID",
    "commentTitle",
    "productComment",
    "averageRating",
    "writer",
    "date",
};

const char kRatingFields[][MIREL_XML_NAME_SLOT] = {
    "authorityRating",
    "ratingValue",
};

const char kLoginFields[][MIREL_XML_NAME_SLOT] = {
    "userID",
    "cardInfo",
    "emialID",
    "password",
    "birthYear",
    "birthMonth",
    "birthDay",
    "realAge",
    "nameAuthYn",
    "smartClsf",
    "gender",
    "iranDebitUrl",
    "pushSvcYn",
};

const char kJoinFields[][MIREL_XML_NAME_SLOT] = {
    "userID",
    "iranDebitUrl",
};

const char kTermsFields[][MIREL_XML_NAME_SLOT] = {
    "value",
    "disclaimerVer",
};

const char kNameAuthFields[][MIREL_XML_NAME_SLOT] = {
    "realAge",
};

const char kConfigurationFields[][MIREL_XML_NAME_SLOT] = {
    "configurationUrl",
};

const FunctionRow kFunctions[] = {
    {"2010", "categoryList"},
    {"2011", "flexibleCategoryList"},
    {"2030", "categoryProductList"},
    {"2033", "newProductList"},
    {"2034", "freeProductList"},
    {"2035", "paidProductList"},
    {"2036", "searchProductList"},
    {"2037", "recommendProductList"},
    {"2038", "flexibleCategoryProductList"},
    {"2039", "prepostProductList"},
    {"2080", "productDetail"},
    {"2090", "bundleList"},
    {"2100", "commentList"},
    {"2110", "commentDetail"},
    {"2140", "purchaseList"},
    {"2150", "purchaseDetail"},
    {"2160", "purchaseDetailEx"},
    {"2170", "customerCouponList"},
    {"2180", "customerCouponDetail"},
    {"2190", "autoCompleteSearch"},
    {"2200", "countrySearch"},
    {"2210", "promotionBanner"},
    {"2220", "screenShot"},
    {"2230", "searchCard"},
    {"2231", "purchaseCouponList"},
    {"2232", "guidProductDetail"},
    {"2233", "verificationAuthority"},
    {"2234", "getUpdatedCount"},
    {"2235", "featuredProductList"},
    {"2236", "customerBoughtProductList"},
    {"2239", "guidProductDetailEx"},
    {"2300", "countrySearchEx"},
    {"2301", "getUpgradeNKillCount"},
    {"2302", "upgradeListEx"},
    {"2303", "downloadEx"},
    {"2304", "purchaseListEx"},
    {"2306", "checkAppUpgrade"},
    {"2308", "getKillList"},
    {"2309", "getDownloadList"},
    {"2310", "sellerProductList"},
    {"2320", "promotionBannerList"},
    {"2340", "getNotification"},
    {"2350", "getPushNotificationMessage"},
    {"2360", "sellerDetail"},
    {"2237", "getMainItems"},
    {"2238", "getProductSetList"},
    {"3010", "EasybuyPurchase"},
    {"3020", "InitiatePSMSPurchaseNS"},
    {"3021", "MODeliveryResult"},
    {"3030", "ConfirmSMSPurchaseNS"},
    {"3040", "download"},
    {"3110", "CyberCashPurchase"},
    {"3120", "registerPrepaidCard"},
    {"3130", "PrepaidCardPurchase"},
    {"3140", "checkPrepaidCard"},
    {"3150", "InitiateOptBillingPurchase"},
    {"3160", "ConfirmOptBillingPurchase"},
    {"3200", "MicroPurchase"},
    {"4030", "customerCouponRegister"},
    {"4040", "commentDelete"},
    {"4050", "commentRegister"},
    {"4060", "commentModify"},
    {"4070", "ratingAuthority"},
    {"4080", "reportAppDefect"},
    {"4090", "wishList"},
    {"4100", "createWishList"},
    {"4110", "deleteWishList"},
    {"4120", "registerRecommendInfo"},
    {"5010", "login"},
    {"5020", "logOut"},
    {"5050", "joinRegister"},
    {"5060", "termInformation"},
    {"5090", "creditCardRegister"},
    {"5091", "changePassword"},
    {"5092", "resetEasybuySetting"},
    {"5093", "nameAuthSetting"},
    {"5094", "getUxbConfiguration"},
    {"5095", "enableSmart"},
    {"5100", "checkDuplication"},
    {"6010", "registerWebOTAService"},
    {"6011", "deregisterWebOTAService"},
};

const FieldTableRow kFieldTables[] = {
    {0, kCategoryFields, 10},
    {1, kCategoryFields, 10},
    {2, kProductListFields, 29},
    {3, kProductListFields, 29},
    {4, kProductListFields, 29},
    {5, kProductListFields, 29},
    {6, kProductListFields, 29},
    {7, kProductListFields, 29},
    {8, kProductListFields, 29},
    {9, kProductListFields, 29},
    {10, kProductDetailFields, 73},
    {11, kBundleFields, 10},
    {12, kCommentListFields, 7},
    {13, kCommentDetailFields, 11},
    {14, kProductListFields, 29},
    {15, kProductDetailFields, 73},
    {16, kProductDetailFields, 73},
    {17, kCouponListFields, 8},
    {18, kCouponDetailFields, 13},
    {19, kAutoCompleteFields, 4},
    {20, kCountryFields, 8},
    {21, kBannerFields, 6},
    {22, kScreenshotFields, 2},
    {23, kSearchCardFields, 2},
    {24, kCouponListFields, 8},
    {25, kProductDetailFields, 73},
    {26, kVerificationFields, 1},
    {27, kUpdatedCountFields, 1},
    {28, kProductListFields, 29},
    {29, kProductListFields, 29},
    {30, kProductDetailFields, 73},
    {31, kCountryFields, 8},
    {32, kUpgradeAndKillCountFields, 3},
    {33, kProductListFields, 29},
    {34, kDownloadFields, 10},
    {35, kProductListFields, 29},
    {36, kSelfUpgradeFields, 22},
    {37, kKillListFields, 6},
    {38, kDownloadListFields, 4},
    {39, kProductListFields, 29},
    {40, kBannerFields, 6},
    {41, kNotificationFields, 13},
    {42, kPushMessageFields, 2},
    {43, kSellerFields, 3},
    {44, kBannerFields, 6},
    {45, kProductListFields, 29},
    {46, kDownloadFields, 10},
    {47, kPremiumSMSFields, 11},
    {48, nullptr, 0},
    {49, kDownloadFields, 10},
    {50, kDownloadFields, 10},
    {51, kDownloadFields, 10},
    {52, kPrepaidCardFields, 3},
    {53, kDownloadFields, 10},
    {54, kPrepaidCardFields, 3},
    {55, kOperatorBillingFields, 6},
    {56, kDownloadFields, 10},
    {57, kMicroPurchaseFields, 5},
    {58, nullptr, 0},
    {59, nullptr, 0},
    {60, nullptr, 0},
    {61, kCommentModifyFields, 6},
    {62, kRatingFields, 2},
    {63, nullptr, 0},
    {64, kProductListFields, 29},
    {65, nullptr, 0},
    {66, nullptr, 0},
    {67, nullptr, 0},
    {68, kLoginFields, 13},
    {69, nullptr, 0},
    {70, kJoinFields, 2},
    {71, kTermsFields, 2},
    {72, nullptr, 0},
    {75, kNameAuthFields, 1},
    {76, kConfigurationFields, 1},
    {77, nullptr, 0},
    {78, kLoginFields, 13},
    {79, nullptr, 0},
    {80, nullptr, 0},
    {81, nullptr, 0},
};

const char kParams[][MIREL_XML_NAME_SLOT] = {
    "startNum",
    "endNum",
    "imgWidth",
    "imgHeight",
    "contentType",
    "upLevelCategoryID",
    "categoryLevel",
    "categorySortString",
    "categoryID",
    "categoryName",
    "alignOrder",
    "status",
    "keyword",
    "sellerID",
    "productID",
    "imei",
    "productImgWidth",
    "productImgHeight",
    "screenImgWidth",
    "screenImgHeight",
    "source",
    "commentID",
    "orderID",
    "ordItemSeq",
    "couponID",
    "couponIssuedSEQ",
    "countKeyword",
    "latestCountryCode",
    "mnc",
    "csc",
    "whoAmI",
    "guid",
    "GUID",
    "password",
    "productSetID",
    "preloadCount",
    "postloadCount",
    "preloadApp",
    "postloadApp",
    "predeployed",
    "version",
    "paymentAmountPrice",
    "mcc",
    "reserved01",
    "reserved02",
    "reserved03",
    "reserved04",
    "reserved05",
    "msisdn",
    "imsi",
    "paymentID",
    "result",
    "randomKey",
    "lastReqYn",
    "orderItemSEQ",
    "trialClsf",
    "downloadType",
    "paymentMethodID",
    "cashID",
    "cashPW",
    "cardNumber",
    "cardPassword",
    "cardValue",
    "cardCorpSEQ",
    "couponCode",
    "rating",
    "comment",
    "ratingValue",
    "type",
    "wishListId",
    "shopId",
    "gender",
    "ageGroup",
    "appInstallInfoArray",
    "appUsageInfoArray",
    "userId",
    "emailID",
    "reqCardInfoYn",
    "cardType",
    "cardNum",
    "expirationYear",
    "expirationMonth",
    "cvs",
    "authNID",
    "authPIN",
    "rePassword",
    "birthYear",
    "birthMonth",
    "birthDay",
    "emailCheck",
    "userID",
    "flag",
    "fileFlag",
    "cvc",
    "newPassword",
    "firstName",
    "lastName",
    "ssn",
    "testPurchaseYn",
    "rentalTerm",
    "uxbConfigurationId",
    "enable",
    "gender",
    "allCouponYn",
    "authPNum",
    "usimCD",
    "agreeCD",
    "carrier",
    "typeCD",
    "otp",
    "udid",
    "ipAddress",
    "regId",
    "deviceOSType",
    "deviceOSVersion",
    "emailid",
};

const char kContentTypes[][MIREL_XML_NAME_SLOT] = {
    "application", "widget", "java", "agent", "theme", "TNVAndroid", "WAC",
    "adobe_air", "flash", "WebApp", "content@font/ttf",
    "content@application/vnd.svox.tts", "all",
};

const char kAlignTypes[][MIREL_XML_NAME_SLOT] = {
    "bestMatch", "alphabetical", "alphabeticalZA", "bestselling", "lowPrice",
    "highPrice", "recent", "highRating", "updated",
};

constexpr char kElements[][MIREL_XML_NAME_SLOT] = {
    "NorwendProtocol", "request", "response", "errorString", "list", "value",
};

const char kRootAttrs[][MIREL_XML_NAME_SLOT] = {
    "version", "lang", "networkType", "deviceModel", "userID", "mcc", "mnc",
    "csc", "openApiVersion", "uxbVersion",
};
const char kRequestAttrs[][MIREL_XML_NAME_SLOT] = {"id", "name", "numParam", "transactionId"};
const char kResponseAttrs[][MIREL_XML_NAME_SLOT] = {
    "id", "name", "returnCode", "startNum", "endNum", "totalCount", "transactionId",
};
const char kErrorStringAttrs[][MIREL_XML_NAME_SLOT] = {"returnCode", "errorCode"};
const char kListAttrs[][MIREL_XML_NAME_SLOT] = {"numValue"};
const char kValueAttrs[][MIREL_XML_NAME_SLOT] = {"name"};

const ElementAttrRow kElementAttrs[] = {
    {0, kRootAttrs, 10}, {1, kRequestAttrs, 4}, {2, kResponseAttrs, 7},
    {3, kErrorStringAttrs, 2}, {4, kListAttrs, 1}, {5, kValueAttrs, 1},
    {6, nullptr, 0},
};

template <typename T, int N>
constexpr int CountOf(const T (&)[N]) { return N; }

constexpr int kFunctionCount = CountOf(kFunctions);
static_assert(kFunctionCount == EMirelXmlFunction_Count);
static_assert(CountOf(kParams) == EMirelXmlReqAttr_Count);
static_assert(CountOf(kContentTypes) == 13);
static_assert(CountOf(kAlignTypes) == 9);
static_assert(CountOf(kElements) == EMirelXmlElement_Count);

// An open-addressing hash index over one name table: the first row holding
// a name in a probe or two instead of a walk over every row. Built once,
// read-only afterwards.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(const char (*rows)[MIREL_XML_NAME_SLOT], int count) : rows_(rows) {
        std::size_t size = 8;
        while (size < static_cast<std::size_t>(count) * 2) {
            size *= 2;
        }
        slots_.assign(size, -1);
        mask_ = size - 1;
        for (int row = 0; row < count; ++row) {
            std::size_t length = std::strlen(rows[row]);
            lengths_.push_back(static_cast<std::uint8_t>(length));
            if (Find(rows[row], length) >= 0) {
                continue;   // a repeated name keeps its first row
            }
            std::size_t slot = Hash(rows[row], length) & mask_;
            while (slots_[slot] >= 0) {
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = static_cast<std::int16_t>(row);
        }
    }

    // The row of `text[0..length)` (ASCII bytes or UTF-16 units), or -1.
    template <typename Unit>
    int Find(const Unit* text, std::size_t length) const {
        if (slots_.empty() || length >= MIREL_XML_NAME_SLOT) {
            return -1;
        }
        for (std::size_t slot = Hash(text, length) & mask_; slots_[slot] >= 0; slot = (slot + 1) & mask_) {
            int row = slots_[slot];
            if (lengths_[row] == length && Same(rows_[row], text, length)) {
                return row;
            }
        }
        return -1;
    }

private:
    // The length and three code units mixed: the protocol's names mostly
    // share their start, so the end and the middle tell them apart. An
    // ASCII name hashes alike as bytes and as UTF-16 units.
    template <typename Unit>
    static std::size_t Hash(const Unit* text, std::size_t length) {
        if (length == 0) {
            return 0;
        }
        auto unit = [text](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])); };
        std::uint32_t hash = static_cast<std::uint32_t>(length) * 0x9E3779B1u;
        hash ^= unit(length - 1) * 0x85EBCA77u + unit(length / 2) * 0xC2B2AE3Du + unit(0);
        return hash ^ (hash >> 15);
    }

    template <typename Unit>
    static bool Same(const char* name, const Unit* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(name[i]) != static_cast<std::make_unsigned_t<Unit>>(text[i])) {
                return false;
            }
        }
        return true;
    }

    const char (*rows_)[MIREL_XML_NAME_SLOT] = nullptr;
    std::vector<std::uint8_t> lengths_;
    std::vector<std::int16_t> slots_;
    std::size_t mask_ = 0;
};

int FindRow(const NameIndex& index, const Qel::Base::String& text) {
    const std::u16string& units = text.ToStdString();
    return index.Find(units.data(), units.size());
}

int FindRow(const NameIndex& index, const char* text) {
    // Names past the longest the index holds match nothing, so the length
    // is counted no further.
    std::size_t length = 0;
    while (length < MIREL_XML_NAME_SLOT && text[length] != '\0') {
        ++length;
    }
    return index.Find(text, length);
}

bool FunctionInRange(EMirelXmlFunctionId id) { return id >= 0 && id < kFunctionCount; }

constexpr int kFieldTableCount = CountOf(kFieldTables);

// The association row of a function, or null when it has none.
const FieldTableRow* FindFieldTable(EMirelXmlFunctionId id) {
    static const std::array<const FieldTableRow*, kFunctionCount> byFunction = [] {
        std::array<const FieldTableRow*, kFunctionCount> rows{};
        for (const FieldTableRow* row = kFieldTables; row->function < kFunctionCount; ++row) {
            if (rows[row->function] == nullptr) {
                rows[row->function] = row;
            }
        }
        return rows;
    }();
    return FunctionInRange(id) ? byFunction[id] : nullptr;
}

// The name index of a field table row (by its place in kFieldTables).
const NameIndex& FieldIndex(const FieldTableRow* row) {
    static const std::vector<NameIndex> indexes = [] {
        std::vector<NameIndex> all(kFieldTableCount);
        for (int i = 0; i < kFieldTableCount; ++i) {
            if (kFieldTables[i].table != nullptr) {
                all[i] = NameIndex(kFieldTables[i].table, kFieldTables[i].count);
            }
        }
        return all;
    }();
    return indexes[static_cast<std::size_t>(row - kFieldTables)];
}

const ElementAttrRow* FindElementAttrs(EMirelXmlElement element) {
    // The rows stand in element order; the walk is for a table that would not.
    if (element >= 0 && element < CountOf(kElementAttrs) && kElementAttrs[element].element == element) {
        return &kElementAttrs[element];
    }
    for (const ElementAttrRow* row = kElementAttrs; row->element < EMirelXmlElement_Count; ++row) {
        if (row->element == element) {
            return row;
        }
    }
    return nullptr;
}

const NameIndex& AttrIndex(EMirelXmlElement element) {
    static const std::array<NameIndex, EMirelXmlElement_Count> indexes = [] {
        std::array<NameIndex, EMirelXmlElement_Count> all;
        for (int e = 0; e < EMirelXmlElement_Count; ++e) {
            const ElementAttrRow* row = FindElementAttrs(static_cast<EMirelXmlElement>(e));
            if (row != nullptr) {
                all[e] = NameIndex(row->attrs, row->count);
            }
        }
        return all;
    }();
    return indexes[element];
}

const NameIndex& ParamIndex() {
    static const NameIndex index(kParams, CountOf(kParams));
    return index;
}

const NameIndex& ContentTypeIndex() {
    static const NameIndex index(kContentTypes, CountOf(kContentTypes));
    return index;
}

const NameIndex& AlignIndex() {
    static const NameIndex index(kAlignTypes, CountOf(kAlignTypes));
    return index;
}

int FieldRow(EMirelXmlFunctionId id, const Qel::Base::String* text, const char* name) {
    const FieldTableRow* row = FindFieldTable(id);
    if (row == nullptr || row->table == nullptr) {
        return -1;
    }
    if (text != nullptr) {
        return FindRow(FieldIndex(row), *text);
    }
    return name == nullptr ? -1 : FindRow(FieldIndex(row), name);
}

// Compares a platform string with an ASCII name without building a string.
bool SameName(const Qel::Base::String& text, const char* name) {
    const std::u16string& units = text.ToStdString();
    std::size_t length = std::strlen(name);
    if (units.size() != length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (units[i] != static_cast<unsigned char>(name[i])) {
            return false;
        }
    }
    return true;
}

bool SameName(const char* text, const char* name) {
    std::size_t i = 0;
    while (name[i] != '\0' && text[i] == name[i]) {
        ++i;
    }
    return name[i] == '\0' && text[i] == '\0';
}

bool IsTrimSpace(mchar ch) { return ch == ' ' || (ch >= 0x09 && ch <= 0x0D); }

}  // namespace

const char* CMirelXmlAttrPicker::GetXmlFunctionIdString(EMirelXmlFunctionId id) {
    return FunctionInRange(id) ? kFunctions[id].idString : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlFunctionName(EMirelXmlFunctionId id) {
    return FunctionInRange(id) ? kFunctions[id].name : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlParamText(EMirelXmlReqAttrType name) {
    return name < EMirelXmlReqAttr_Count ? kParams[name] : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlParamText(EMirelXmlFunctionId id, int row) {
    if (!FunctionInRange(id) || row < 0) {
        return nullptr;
    }
    const FieldTableRow* table = FindFieldTable(id);
    if (table == nullptr || table->table == nullptr || row >= table->count) {
        return nullptr;
    }
    return table->table[row];
}

const char* CMirelXmlAttrPicker::GetXmlElementText(EMirelXmlElement element) {
    return element < EMirelXmlElement_Count ? kElements[element] : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement element, int index) {
    if (element >= EMirelXmlElement_Count || index < 0) {
        return nullptr;
    }
    const ElementAttrRow* row = FindElementAttrs(element);
    return (row != nullptr && index < row->count) ? row->attrs[index] : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlContentTypeText(EMirelXmlContentTypeAttr type) {
    auto index = static_cast<std::uint8_t>(type);
    return index < CountOf(kContentTypes) ? kContentTypes[index] : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlAlignText(EMirelXmlAlignTypeAttr order) {
    auto index = static_cast<std::uint8_t>(order);
    return index < CountOf(kAlignTypes) ? kAlignTypes[index] : nullptr;
}

const char* CMirelXmlAttrPicker::GetXmlParamTable(EMirelXmlFunctionId id) {
    if (!FunctionInRange(id)) {
        return nullptr;
    }
    const FieldTableRow* row = FindFieldTable(id);
    return (row != nullptr && row->table != nullptr) ? row->table[0] : nullptr;
}

int CMirelXmlAttrPicker::GetXmlParamBoundary(EMirelXmlFunctionId id) {
    if (!FunctionInRange(id)) {
        return 0;
    }
    const FieldTableRow* row = FindFieldTable(id);
    return row != nullptr ? row->count : -1;
}

EMirelXmlFunctionId CMirelXmlAttrPicker::GetXmlFunctionId(const Qel::Base::String& idString) {
    if (idString.IsEmpty()) {
        return EMirelXmlFunction_None;
    }
    for (int i = 0; i < kFunctionCount; ++i) {
        if (SameName(idString, kFunctions[i].idString)) {
            return static_cast<EMirelXmlFunctionId>(i);
        }
    }
    return EMirelXmlFunction_None;
}

EMirelXmlFunctionId CMirelXmlAttrPicker::GetXmlFunctionId(const char* idString) {
    if (idString == nullptr || *idString == '\0') {
        return EMirelXmlFunction_None;
    }
    for (int i = 0; i < kFunctionCount; ++i) {
        if (SameName(idString, kFunctions[i].idString)) {
            return static_cast<EMirelXmlFunctionId>(i);
        }
    }
    return EMirelXmlFunction_None;
}

int CMirelXmlAttrPicker::GetXmlElementType(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    // Called for every start and end tag: compared in place, a byte at a
    // time, without measuring the name first (the names are short and
    // differ), "value" and "list", the most frequent, first.
    for (int i = EMirelXmlElement_Count - 1; i >= 0; --i) {
        if (SameName(name, kElements[i])) {
            return i;
        }
    }
    return -1;
}

int CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement element, const char* name) {
    if (element >= EMirelXmlElement_Count || name == nullptr) {
        return -1;
    }
    // "list" and "value", met most often, have one attribute each: a short
    // table is compared in place rather than hashed.
    const ElementAttrRow* row = FindElementAttrs(element);
    if (row != nullptr && row->count <= 2) {
        for (int i = 0; i < row->count; ++i) {
            if (SameName(name, row->attrs[i])) {
                return i;
            }
        }
        return -1;
    }
    return FindRow(AttrIndex(element), name);
}

int CMirelXmlAttrPicker::GetXmlParamType(const Qel::Base::String& name) {
    return FindRow(ParamIndex(), name);
}

int CMirelXmlAttrPicker::GetXmlParamType(EMirelXmlFunctionId id, const Qel::Base::String& name) {
    return FieldRow(id, &name, nullptr);
}

int CMirelXmlAttrPicker::GetXmlParamType(EMirelXmlFunctionId id, const char* name) {
    return FieldRow(id, nullptr, name);
}

EMirelXmlContentTypeAttr CMirelXmlAttrPicker::GetXmlContentTypeId(const Qel::Base::String& text) {
    int row = FindRow(ContentTypeIndex(), text);
    return static_cast<EMirelXmlContentTypeAttr>(row);
}

EMirelXmlContentTypeAttr CMirelXmlAttrPicker::GetXmlContentTypeId(const char* text, std::size_t length) {
    // The names are ASCII: bytes of a longer UTF-8 sequence match none of
    // them, as its UTF-16 units would not either.
    return static_cast<EMirelXmlContentTypeAttr>(text == nullptr ? -1 : ContentTypeIndex().Find(text, length));
}

EMirelXmlAlignTypeAttr CMirelXmlAttrPicker::GetXmlAlignType(const Qel::Base::String& text) {
    int row = FindRow(AlignIndex(), text);
    return static_cast<EMirelXmlAlignTypeAttr>(row);
}

bool CMirelXmlAttrPicker::BoolFromString(const Qel::Base::String& text) {
    const std::u16string& units = text.ToStdString();
    std::size_t begin = 0;
    std::size_t end = units.size();
    while (begin < end && IsTrimSpace(units[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimSpace(units[end - 1])) {
        --end;
    }
    if (end - begin != 1) {
        return false;
    }
    mchar ch = units[begin];
    return ch == u'1' || ch == u'Y' || ch == u'y';
}

int CMirelXmlAttrPicker::IntFromString(const Qel::Base::String& text) {
    int value = 0;
    if (Qel::Base::Integer::Parse(text, value) != E_SUCCESS) {
        return 0;
    }
    return value;
}

#pragma once
// The store protocol's vocabulary: the 81 store functions with their id
// strings, names and response field tables, the request parameter names, the
// element and attribute names of request and reply documents, and the texts
// of content types and sort orders. CMirelXmlAttrPicker is the only way in:
// static lookups over constant tables (index to text, text to index) and the
// two text conversions every response class uses. Stateless; callable from
// any thread.

#include <cstddef>
#include <cstdint>

#include "Qel/Base/String.h"

// A store function: an index into the function table, -1 for none.
enum EMirelXmlFunctionId : std::int8_t {
    EMirelXmlFunction_None = -1,
    EMirelXmlFunction_categoryList = 0,
    EMirelXmlFunction_flexibleCategoryList = 1,
    EMirelXmlFunction_categoryProductList = 2,
    EMirelXmlFunction_newProductList = 3,
    EMirelXmlFunction_freeProductList = 4,
    EMirelXmlFunction_paidProductList = 5,
    EMirelXmlFunction_searchProductList = 6,
    EMirelXmlFunction_recommendProductList = 7,
    EMirelXmlFunction_flexibleCategoryProductList = 8,
    EMirelXmlFunction_prepostProductList = 9,
    EMirelXmlFunction_productDetail = 10,
    EMirelXmlFunction_bundleList = 11,
    EMirelXmlFunction_commentList = 12,
    EMirelXmlFunction_commentDetail = 13,
    EMirelXmlFunction_purchaseList = 14,
    EMirelXmlFunction_purchaseDetail = 15,
    EMirelXmlFunction_purchaseDetailEx = 16,
    EMirelXmlFunction_customerCouponList = 17,
    EMirelXmlFunction_customerCouponDetail = 18,
    EMirelXmlFunction_autoCompleteSearch = 19,
    EMirelXmlFunction_countrySearch = 20,
    EMirelXmlFunction_promotionBanner = 21,
    EMirelXmlFunction_screenShot = 22,
    EMirelXmlFunction_searchCard = 23,
    EMirelXmlFunction_purchaseCouponList = 24,
    EMirelXmlFunction_guidProductDetail = 25,
    EMirelXmlFunction_verificationAuthority = 26,
    EMirelXmlFunction_getUpdatedCount = 27,
    EMirelXmlFunction_featuredProductList = 28,
    EMirelXmlFunction_customerBoughtProductList = 29,
    EMirelXmlFunction_guidProductDetailEx = 30,
    EMirelXmlFunction_countrySearchEx = 31,
    EMirelXmlFunction_getUpgradeNKillCount = 32,
    EMirelXmlFunction_upgradeListEx = 33,
    EMirelXmlFunction_downloadEx = 34,
    EMirelXmlFunction_purchaseListEx = 35,
    EMirelXmlFunction_checkAppUpgrade = 36,
    EMirelXmlFunction_getKillList = 37,
    EMirelXmlFunction_getDownloadList = 38,
    EMirelXmlFunction_sellerProductList = 39,
    EMirelXmlFunction_promotionBannerList = 40,
    EMirelXmlFunction_getNotification = 41,
    EMirelXmlFunction_getPushNotificationMessage = 42,
    EMirelXmlFunction_sellerDetail = 43,
    EMirelXmlFunction_getMainItems = 44,
    EMirelXmlFunction_getProductSetList = 45,
    EMirelXmlFunction_EasybuyPurchase = 46,
    EMirelXmlFunction_InitiatePSMSPurchaseNS = 47,
    EMirelXmlFunction_MODeliveryResult = 48,
    EMirelXmlFunction_ConfirmSMSPurchaseNS = 49,
    EMirelXmlFunction_download = 50,
    EMirelXmlFunction_CyberCashPurchase = 51,
    EMirelXmlFunction_registerPrepaidCard = 52,
    EMirelXmlFunction_PrepaidCardPurchase = 53,
    EMirelXmlFunction_checkPrepaidCard = 54,
    EMirelXmlFunction_InitiateOptBillingPurchase = 55,
    EMirelXmlFunction_ConfirmOptBillingPurchase = 56,
    EMirelXmlFunction_MicroPurchase = 57,
    EMirelXmlFunction_customerCouponRegister = 58,
    EMirelXmlFunction_commentDelete = 59,
    EMirelXmlFunction_commentRegister = 60,
    EMirelXmlFunction_commentModify = 61,
    EMirelXmlFunction_ratingAuthority = 62,
    EMirelXmlFunction_reportAppDefect = 63,
    EMirelXmlFunction_wishList = 64,
    EMirelXmlFunction_createWishList = 65,
    EMirelXmlFunction_deleteWishList = 66,
    EMirelXmlFunction_registerRecommendInfo = 67,
    EMirelXmlFunction_login = 68,
    EMirelXmlFunction_logOut = 69,
    EMirelXmlFunction_joinRegister = 70,
    EMirelXmlFunction_termInformation = 71,
    EMirelXmlFunction_creditCardRegister = 72,
    EMirelXmlFunction_changePassword = 73,
    EMirelXmlFunction_resetEasybuySetting = 74,
    EMirelXmlFunction_nameAuthSetting = 75,
    EMirelXmlFunction_getUxbConfiguration = 76,
    EMirelXmlFunction_enableSmart = 77,
    EMirelXmlFunction_checkDuplication = 78,
    EMirelXmlFunction_registerWebOTAService = 79,
    EMirelXmlFunction_deregisterWebOTAService = 80,
    EMirelXmlFunction_Count = 81,
};

// The name of a request parameter (0..115). Rows that look alike are
// distinct rows; the second "gender" row carries the suffix 2.
enum EMirelXmlReqAttrType : std::uint8_t {
    EMirelXmlReqAttr_startNum = 0,
    EMirelXmlReqAttr_endNum = 1,
    EMirelXmlReqAttr_imgWidth = 2,
    EMirelXmlReqAttr_imgHeight = 3,
    EMirelXmlReqAttr_contentType = 4,
    EMirelXmlReqAttr_upLevelCategoryID = 5,
    EMirelXmlReqAttr_categoryLevel = 6,
    EMirelXmlReqAttr_categorySortString = 7,
    EMirelXmlReqAttr_categoryID = 8,
    EMirelXmlReqAttr_categoryName = 9,
    EMirelXmlReqAttr_alignOrder = 10,
    EMirelXmlReqAttr_status = 11,
    EMirelXmlReqAttr_keyword = 12,
    EMirelXmlReqAttr_sellerID = 13,
    EMirelXmlReqAttr_productID = 14,
    EMirelXmlReqAttr_imei = 15,
    EMirelXmlReqAttr_productImgWidth = 16,
    EMirelXmlReqAttr_productImgHeight = 17,
    EMirelXmlReqAttr_screenImgWidth = 18,
    EMirelXmlReqAttr_screenImgHeight = 19,
    EMirelXmlReqAttr_source = 20,
    EMirelXmlReqAttr_commentID = 21,
    EMirelXmlReqAttr_orderID = 22,
    EMirelXmlReqAttr_ordItemSeq = 23,
    EMirelXmlReqAttr_couponID = 24,
    EMirelXmlReqAttr_couponIssuedSEQ = 25,
    EMirelXmlReqAttr_countKeyword = 26,
    EMirelXmlReqAttr_latestCountryCode = 27,
    EMirelXmlReqAttr_mnc = 28,
    EMirelXmlReqAttr_csc = 29,
    EMirelXmlReqAttr_whoAmI = 30,
    EMirelXmlReqAttr_guid = 31,
    EMirelXmlReqAttr_GUID = 32,
    EMirelXmlReqAttr_password = 33,
    EMirelXmlReqAttr_productSetID = 34,
    EMirelXmlReqAttr_preloadCount = 35,
    EMirelXmlReqAttr_postloadCount = 36,
    EMirelXmlReqAttr_preloadApp = 37,
    EMirelXmlReqAttr_postloadApp = 38,
    EMirelXmlReqAttr_predeployed = 39,
    EMirelXmlReqAttr_version = 40,
    EMirelXmlReqAttr_paymentAmountPrice = 41,
    EMirelXmlReqAttr_mcc = 42,
    EMirelXmlReqAttr_reserved01 = 43,
    EMirelXmlReqAttr_reserved02 = 44,
    EMirelXmlReqAttr_reserved03 = 45,
    EMirelXmlReqAttr_reserved04 = 46,
    EMirelXmlReqAttr_reserved05 = 47,
    EMirelXmlReqAttr_msisdn = 48,
    EMirelXmlReqAttr_imsi = 49,
    EMirelXmlReqAttr_paymentID = 50,
    EMirelXmlReqAttr_result = 51,
    EMirelXmlReqAttr_randomKey = 52,
    EMirelXmlReqAttr_lastReqYn = 53,
    EMirelXmlReqAttr_orderItemSEQ = 54,
    EMirelXmlReqAttr_trialClsf = 55,
    EMirelXmlReqAttr_downloadType = 56,
    EMirelXmlReqAttr_paymentMethodID = 57,
    EMirelXmlReqAttr_cashID = 58,
    EMirelXmlReqAttr_cashPW = 59,
    EMirelXmlReqAttr_cardNumber = 60,
    EMirelXmlReqAttr_cardPassword = 61,
    EMirelXmlReqAttr_cardValue = 62,
    EMirelXmlReqAttr_cardCorpSEQ = 63,
    EMirelXmlReqAttr_couponCode = 64,
    EMirelXmlReqAttr_rating = 65,
    EMirelXmlReqAttr_comment = 66,
    EMirelXmlReqAttr_ratingValue = 67,
    EMirelXmlReqAttr_type = 68,
    EMirelXmlReqAttr_wishListId = 69,
    EMirelXmlReqAttr_shopId = 70,
    EMirelXmlReqAttr_gender = 71,
    EMirelXmlReqAttr_ageGroup = 72,
    EMirelXmlReqAttr_appInstallInfoArray = 73,
    EMirelXmlReqAttr_appUsageInfoArray = 74,
    EMirelXmlReqAttr_userId = 75,
    EMirelXmlReqAttr_emailID = 76,
    EMirelXmlReqAttr_reqCardInfoYn = 77,
    EMirelXmlReqAttr_cardType = 78,
    EMirelXmlReqAttr_cardNum = 79,
    EMirelXmlReqAttr_expirationYear = 80,
    EMirelXmlReqAttr_expirationMonth = 81,
    EMirelXmlReqAttr_cvs = 82,
    EMirelXmlReqAttr_authNID = 83,
    EMirelXmlReqAttr_authPIN = 84,
    EMirelXmlReqAttr_rePassword = 85,
    EMirelXmlReqAttr_birthYear = 86,
    EMirelXmlReqAttr_birthMonth = 87,
    EMirelXmlReqAttr_birthDay = 88,
    EMirelXmlReqAttr_emailCheck = 89,
    EMirelXmlReqAttr_userID = 90,
    EMirelXmlReqAttr_flag = 91,
    EMirelXmlReqAttr_fileFlag = 92,
    EMirelXmlReqAttr_cvc = 93,
    EMirelXmlReqAttr_newPassword = 94,
    EMirelXmlReqAttr_firstName = 95,
    EMirelXmlReqAttr_lastName = 96,
    EMirelXmlReqAttr_ssn = 97,
    EMirelXmlReqAttr_testPurchaseYn = 98,
    EMirelXmlReqAttr_rentalTerm = 99,
    EMirelXmlReqAttr_uxbConfigurationId = 100,
    EMirelXmlReqAttr_enable = 101,
    EMirelXmlReqAttr_gender2 = 102,
    EMirelXmlReqAttr_allCouponYn = 103,
    EMirelXmlReqAttr_authPNum = 104,
    EMirelXmlReqAttr_usimCD = 105,
    EMirelXmlReqAttr_agreeCD = 106,
    EMirelXmlReqAttr_carrier = 107,
    EMirelXmlReqAttr_typeCD = 108,
    EMirelXmlReqAttr_otp = 109,
    EMirelXmlReqAttr_udid = 110,
    EMirelXmlReqAttr_ipAddress = 111,
    EMirelXmlReqAttr_regId = 112,
    EMirelXmlReqAttr_deviceOSType = 113,
    EMirelXmlReqAttr_deviceOSVersion = 114,
    EMirelXmlReqAttr_emailid = 115,
    EMirelXmlReqAttr_Count = 116,
};

// Content type of a product; -1 for none.
enum EMirelXmlContentTypeAttr : std::int8_t {
    EMirelXmlContentType_None = -1,
    EMirelXmlContentType_application = 0,
    EMirelXmlContentType_widget = 1,
    EMirelXmlContentType_java = 2,
    EMirelXmlContentType_agent = 3,
    EMirelXmlContentType_theme = 4,
    EMirelXmlContentType_TNVAndroid = 5,
    EMirelXmlContentType_WAC = 6,
    EMirelXmlContentType_adobe_air = 7,
    EMirelXmlContentType_flash = 8,
    EMirelXmlContentType_WebApp = 9,
    EMirelXmlContentType_font = 10,
    EMirelXmlContentType_tts = 11,
    EMirelXmlContentType_all = 12,
};

// Sort order of a list request; -1 for none.
enum EMirelXmlAlignTypeAttr : std::int8_t {
    EMirelXmlAlign_None = -1,
    EMirelXmlAlign_bestMatch = 0,
    EMirelXmlAlign_alphabetical = 1,
    EMirelXmlAlign_alphabeticalZA = 2,
    EMirelXmlAlign_bestselling = 3,
    EMirelXmlAlign_lowPrice = 4,
    EMirelXmlAlign_highPrice = 5,
    EMirelXmlAlign_recent = 6,
    EMirelXmlAlign_highRating = 7,
    EMirelXmlAlign_updated = 8,
};

// Elements of request and reply documents.
enum EMirelXmlElement : std::uint8_t {
    EMirelXmlElement_NorwendProtocol = 0,
    EMirelXmlElement_request = 1,
    EMirelXmlElement_response = 2,
    EMirelXmlElement_errorString = 3,
    EMirelXmlElement_list = 4,
    EMirelXmlElement_value = 5,
    EMirelXmlElement_Count = 6,
};

// Attributes of the root element, by index in its attribute table.
enum EMirelXmlNorwendProtocolAttr : std::uint8_t {
    EMirelXmlNorwendProtocolAttr_version = 0,
    EMirelXmlNorwendProtocolAttr_lang = 1,
    EMirelXmlNorwendProtocolAttr_networkType = 2,
    EMirelXmlNorwendProtocolAttr_deviceModel = 3,
    EMirelXmlNorwendProtocolAttr_userID = 4,
    EMirelXmlNorwendProtocolAttr_mcc = 5,
    EMirelXmlNorwendProtocolAttr_mnc = 6,
    EMirelXmlNorwendProtocolAttr_csc = 7,
    EMirelXmlNorwendProtocolAttr_openApiVersion = 8,
    EMirelXmlNorwendProtocolAttr_uxbVersion = 9,
};

// Attributes of the "request" element.
enum EMirelXmlRequestAttr : std::uint8_t {
    EMirelXmlRequestAttr_id = 0,
    EMirelXmlRequestAttr_name = 1,
    EMirelXmlRequestAttr_numParam = 2,
    EMirelXmlRequestAttr_transactionId = 3,
};

// Attributes of the "response" element.
enum EMirelXmlResponseAttr : std::uint8_t {
    EMirelXmlResponseAttr_id = 0,
    EMirelXmlResponseAttr_name = 1,
    EMirelXmlResponseAttr_returnCode = 2,
    EMirelXmlResponseAttr_startNum = 3,
    EMirelXmlResponseAttr_endNum = 4,
    EMirelXmlResponseAttr_totalCount = 5,
    EMirelXmlResponseAttr_transactionId = 6,
};

// Attributes of the "errorString" element.
enum EMirelXmlErrorStringAttr : std::uint8_t {
    EMirelXmlErrorStringAttr_returnCode = 0,
    EMirelXmlErrorStringAttr_errorCode = 1,
};

// Attribute of the "list" element.
enum EMirelXmlListAttr : std::uint8_t {
    EMirelXmlListAttr_numValue = 0,
};

// Attribute of the "value" element.
enum EMirelXmlValAttr : std::uint8_t {
    EMirelXmlValAttr_name = 0,
};

// Every name of the protocol fits a slot of this size, terminator included.
constexpr int MIREL_XML_NAME_SLOT = 64;

class CMirelXmlAttrPicker {
public:
    virtual ~CMirelXmlAttrPicker() = default;

    // Index to text: the constant name, or null when the index is out of range.
    static const char* GetXmlFunctionIdString(EMirelXmlFunctionId id);
    static const char* GetXmlFunctionName(EMirelXmlFunctionId id);
    static const char* GetXmlParamText(EMirelXmlReqAttrType name);
    // Row `row` of the function's response field table.
    static const char* GetXmlParamText(EMirelXmlFunctionId id, int row);
    static const char* GetXmlElementText(EMirelXmlElement element);
    static const char* GetXmlAttrText(EMirelXmlElement element, int index);
    static const char* GetXmlContentTypeText(EMirelXmlContentTypeAttr type);
    static const char* GetXmlAlignText(EMirelXmlAlignTypeAttr order);
    // First name of the function's response field table, null when it has none.
    static const char* GetXmlParamTable(EMirelXmlFunctionId id);
    // Row count of the function's field table: 0 out of range or for a row
    // without a table, -1 for a function with no row at all.
    static int GetXmlParamBoundary(EMirelXmlFunctionId id);

    // Text to index: exact, case-sensitive, first matching row; -1 otherwise.
    static EMirelXmlFunctionId GetXmlFunctionId(const Qel::Base::String& idString);
    static EMirelXmlFunctionId GetXmlFunctionId(const char* idString);
    static int GetXmlElementType(const char* name);
    static int GetXmlAttrType(EMirelXmlElement element, const char* name);
    static int GetXmlParamType(const Qel::Base::String& name);
    static int GetXmlParamType(EMirelXmlFunctionId id, const Qel::Base::String& name);
    static int GetXmlParamType(EMirelXmlFunctionId id, const char* name);
    static EMirelXmlContentTypeAttr GetXmlContentTypeId(const Qel::Base::String& text);
    // The same for `length` bytes of UTF-8.
    static EMirelXmlContentTypeAttr GetXmlContentTypeId(const char* text, std::size_t length);
    static EMirelXmlAlignTypeAttr GetXmlAlignType(const Qel::Base::String& text);

    // True exactly for "1", "Y" or "y" once surrounding white space is trimmed.
    static bool BoolFromString(const Qel::Base::String& text);
    // The text as a decimal integer; 0 when it does not parse.
    static int IntFromString(const Qel::Base::String& text);
};

// The parameter maps of the store requests: names, renderings, order and the
// secure-connection flag, one row per request shape.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "protocol/CMirelReqXmlAutoComplete.h"
#include "protocol/CMirelReqXmlBundleList.h"
#include "protocol/CMirelReqXmlCategorySearch.h"
#include "protocol/CMirelReqXmlChangePassword.h"
#include "protocol/CMirelReqXmlCheckAppUpgrade.h"
#include "protocol/CMirelReqXmlCheckDuplication.h"
#include "protocol/CMirelReqXmlCommentDetail.h"
#include "protocol/CMirelReqXmlCommentList.h"
#include "protocol/CMirelReqXmlCommentModify.h"
#include "protocol/CMirelReqXmlCommentRegister.h"
#include "protocol/CMirelReqXmlConfirmOptBillingPurchase.h"
#include "protocol/CMirelReqXmlConfirmSMSPurchase.h"
#include "protocol/CMirelReqXmlCountrySearch.h"
#include "protocol/CMirelReqXmlCouponDetail.h"
#include "protocol/CMirelReqXmlCouponList.h"
#include "protocol/CMirelReqXmlCreateWishList.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "protocol/CMirelReqXmlCustomerCouponRegister.h"
#include "protocol/CMirelReqXmlDeRegisterWebOTAService.h"
#include "protocol/CMirelReqXmlDeleteWishList.h"
#include "protocol/CMirelReqXmlDownloadUri.h"
#include "protocol/CMirelReqXmlDownloadUriEx.h"
#include "protocol/CMirelReqXmlEasybuyPurchase.h"
#include "protocol/CMirelReqXmlGetDownloadList.h"
#include "protocol/CMirelReqXmlGetKillList.h"
#include "protocol/CMirelReqXmlGetMainItems.h"
#include "protocol/CMirelReqXmlGetUpdatedCount.h"
#include "protocol/CMirelReqXmlGetUpgradeNKillCount.h"
#include "protocol/CMirelReqXmlGetUxbConfiguration.h"
#include "protocol/CMirelReqXmlGuidProductDetail.h"
#include "protocol/CMirelReqXmlInitiateOptBillingPurchase.h"
#include "protocol/CMirelReqXmlInitiatePSMSPurchaseNS.h"
#include "protocol/CMirelReqXmlMicroPurchase.h"
#include "protocol/CMirelReqXmlMoDeliveryResult.h"
#include "protocol/CMirelReqXmlNameAuthSetting.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "protocol/CMirelReqXmlPromotionBanner.h"
#include "protocol/CMirelReqXmlPurchaseDetail.h"
#include "protocol/CMirelReqXmlRatingAuthority.h"
#include "protocol/CMirelReqXmlRegisterPrepaidCard.h"
#include "protocol/CMirelReqXmlRegisterRecommendInfo.h"
#include "protocol/CMirelReqXmlRegisterWebOTAService.h"
#include "protocol/CMirelReqXmlReportAppDefect.h"
#include "protocol/CMirelReqXmlResetEasybuySetting.h"
#include "protocol/CMirelReqXmlScreenShot.h"
#include "protocol/CMirelReqXmlSellerDetail.h"
#include "protocol/CMirelReqXmlSmartEnable.h"
#include "protocol/CMirelReqXmlTermInformation.h"
#include "protocol/CMirelReqXmlVerificationAuthority.h"
#include "protocol/tests/MirelRequestFixture.h"
#include "protocol/tests/MirelRequestTestSupport.h"

#include "Qel/Base/Log.h"

using Qel::Base::String;

namespace {

struct RequestCase {
    const char* label;
    std::function<std::unique_ptr<CMirelReqXmlBase>()> make;
    ParamList expected;
    bool secure;
};

// Copies a request through its own copy constructor.
template <typename T>
std::unique_ptr<CMirelReqXmlBase> CopyOf(T& original) {
    return std::make_unique<T>(original);
}

template <typename T>
std::unique_ptr<CMirelReqXmlBase> Fresh() {
    return std::make_unique<T>();
}

const ParamList kFourZeros = {{"startNum", "0"}, {"endNum", "0"}, {"imgWidth", "0"}, {"imgHeight", "0"}};

ParamList Join(ParamList head, const ParamList& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<RequestCase> CatalogueCases() {
    return {
        {"product list, nothing set", Fresh<CMirelReqXmlProductList>, Join(kFourZeros, {{"predeployed", "0"}}), false},
        {"product list, content type all",
         [] {
             auto r = std::make_unique<CMirelReqXmlProductList>();
             r->SetContentType(EMirelXmlContentType_all);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"contentType", "all"}, {"predeployed", "0"}}), false},
        {"product list, content type cleared again",
         [] {
             auto r = std::make_unique<CMirelReqXmlProductList>();
             r->SetContentType(EMirelXmlContentType_all);
             r->SetContentType(EMirelXmlContentType_None);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"predeployed", "0"}}), false},
        {"category product list, nothing set", Fresh<CMirelReqXmlCategoryProductList>,
         Join(kFourZeros, {{"predeployed", "0"}, {"status", "0"}}), false},
        {"category product list, filled",
         [] {
             auto r = std::make_unique<CMirelReqXmlCategoryProductList>();
             String id("C1"), name("Games");
             r->SetCategoryID(id);
             r->SetCategoryName(name);
             r->SetAlignType(EMirelXmlAlign_bestselling);
             r->SetListType(static_cast<CMirelReqXmlCategoryProductList::EMirelXmlCategoryProductListType>(2));
             r->SetStartNum(1);
             r->SetEndNum(20);
             auto copy = CopyOf(*r);
             return copy;
         },
         {{"startNum", "1"}, {"endNum", "20"}, {"imgWidth", "0"}, {"imgHeight", "0"}, {"predeployed", "0"},
          {"categoryID", "C1"}, {"categoryName", "Games"}, {"alignOrder", "bestselling"}, {"status", "2"}},
         false},
        {"recommend list", Fresh<CMirelReqXmlRecommendProductList>,
         Join(kFourZeros, {{"predeployed", "0"}, {"gender", "0"}, {"ageGroup", "0"}}), false},
        {"product set list",
         [] {
             auto r = std::make_unique<CMirelReqXmlGetProductSetList>();
             String id("PS9");
             r->SetProductSetId(id);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"predeployed", "0"}, {"productSetID", "PS9"}}), false},
        {"bought-with list",
         [] {
             auto r = std::make_unique<CMirelReqXmlCustomerBoughtProductList>();
             String id("P1");
             r->SetProductId(id);
             r->SetAlignType(EMirelXmlAlign_recent);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"predeployed", "0"}, {"productID", "P1"}, {"alignOrder", "recent"}}), false},
        {"seller list", Fresh<CMirelReqXmlSellerProductList>, Join(kFourZeros, {{"predeployed", "0"}}), false},
        {"search list",
         [] {
             auto r = std::make_unique<CMirelReqXmlSearchProductList>();
             String keyword("chess & go");
             r->SetKeyword(keyword);
             r->SetAlignOrder(EMirelXmlAlign_bestMatch);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"predeployed", "0"}, {"keyword", "chess & go"}, {"alignOrder", "bestMatch"}}), false},
        {"purchase list defaults to recent", Fresh<CMirelReqXmlPurchaseList>,
         Join(kFourZeros, {{"predeployed", "0"}, {"alignOrder", "recent"}}), false},
        {"upgrade list holds one predeployed",
         [] {
             auto r = std::make_unique<CMirelReqXmlUpgradeListEx>();
             String imei("35000"), pre("a:1"), post("b:2");
             r->SetImei(imei);
             r->SetAlignType(EMirelXmlAlign_updated);
             r->SetPreloadCount(1);
             r->SetPostloadCount(2);
             r->SetPreloadApp(pre);
             r->SetpostloadApp(post);
             return CopyOf(*r);
         },
         Join(kFourZeros, {{"predeployed", "0"}, {"imei", "35000"}, {"alignOrder", "updated"}, {"preloadCount", "1"},
                           {"postloadCount", "2"}, {"preloadApp", "a:1"}, {"postloadApp", "b:2"}}),
         false},
        {"category search, top level ignores paging and texts",
         [] {
             auto r = std::make_unique<CMirelReqXmlCategorySearch>();
             String up("U1");
             r->SetUpLevelCategoryID(up);
             r->SetStartNum(5);
             r->SetImgWidth(128);
             r->SetImgHeight(128);
             r->topLevel = true;
             return CopyOf(*r);
         },
         {{"imgWidth", "128"}, {"imgHeight", "128"}}, false},
        {"category search, sub level", Fresh<CMirelReqXmlCategorySearch>, kFourZeros, false},
        {"category search, sub level with texts",
         [] {
             auto r = std::make_unique<CMirelReqXmlCategorySearch>();
             String up("U1"), level("2"), sort("A");
             r->SetUpLevelCategoryID(up);
             r->SetCategoryLevel(level);
             r->SetCategorySortString(sort);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"upLevelCategoryID", "U1"}, {"categoryLevel", "2"}, {"categorySortString", "A"}}), false},
        {"auto complete",
         [] {
             auto r = std::make_unique<CMirelReqXmlAutoComplete>();
             String keyword("ch");
             r->SetKeyword(keyword);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"keyword", "ch"}, {"countKeyword", "0"}}, false},
        {"bundle list", Fresh<CMirelReqXmlBundleList>, {{"imgWidth", "0"}, {"imgHeight", "0"}}, false},
        {"promotion banner", Fresh<CMirelReqXmlPromotionBanner>, {{"imgWidth", "0"}, {"imgHeight", "0"}}, false},
        {"main items", Fresh<CMirelReqXmlGetMainItems>,
         {{"imgWidth", "0"}, {"imgHeight", "0"}, {"preloadCount", "0"}, {"postloadCount", "0"}}, false},
        {"download list with only the imei",
         [] {
             auto r = std::make_unique<CMirelReqXmlGetDownloadList>();
             String imei("35000");
             r->SetImei(imei);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         Join(kFourZeros, {{"imei", "35000"}}), false},
        {"download list as the featured form sends it",
         [] {
             auto r = std::make_unique<CMirelReqXmlGetDownloadList>();
             r->imgWidth = 100;
             r->imgHeight = 70;
             r->contentType = EMirelXmlContentType_all;
             r->alignOrder = EMirelXmlAlign_updated;
             return CopyOf(*r);
         },
         {{"startNum", "0"}, {"endNum", "0"}, {"imgWidth", "100"}, {"imgHeight", "70"}, {"contentType", "all"},
          {"alignOrder", "updated"}},
         false},
        {"kill list", Fresh<CMirelReqXmlGetKillList>, {}, false},
        {"upgrade and kill count", Fresh<CMirelReqXmlGetUpgradeNKillCount>,
         {{"preloadCount", "0"}, {"postloadCount", "0"}}, false},
        {"updated count", Fresh<CMirelReqXmlGetUpdatedCount>, {}, false},
        {"seller detail",
         [] {
             auto r = std::make_unique<CMirelReqXmlSellerDetail>();
             String id("S1");
             r->SetSellerId(id);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"sellerID", "S1"}}, false},
    };
}

std::vector<RequestCase> ProductCases() {
    return {
        {"product detail with only a product id",
         [] {
             auto r = std::make_unique<CMirelReqXmlProductDetails>();
             String id("P1");
             r->SetProductId(id);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"productID", "P1"}, {"productImgWidth", "0"}, {"productImgHeight", "0"}, {"screenImgWidth", "0"},
          {"screenImgHeight", "0"}},
         false},
        {"product detail as the detail form sends it, copied",
         [] {
             auto r = std::make_unique<CMirelReqXmlProductDetails>();
             String id("P1"), imei("35000"), source("push");
             r->SetProductId(id);
             r->SetImei(imei);
             r->SetSource(source);
             r->productImgWidth = 256;
             r->productImgHeight = 256;
             r->screenImgWidth = 480;
             r->screenImgHeight = 800;
             return CopyOf(*r);
         },
         {{"productID", "P1"}, {"imei", "35000"}, {"productImgWidth", "256"}, {"productImgHeight", "256"},
          {"screenImgWidth", "480"}, {"screenImgHeight", "800"}, {"source", "push"}},
         false},
        {"guid product detail", Fresh<CMirelReqXmlGuidProductDetail>,
         {{"productImgWidth", "0"}, {"productImgHeight", "0"}, {"screenImgWidth", "0"}, {"screenImgHeight", "0"},
          {"predeployed", "0"}},
         false},
        {"guid product detail names its id GUID",
         [] {
             auto r = std::make_unique<CMirelReqXmlGuidProductDetail>();
             String guid("G-1");
             r->SetGuid(guid);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"GUID", "G-1"}, {"productImgWidth", "0"}, {"productImgHeight", "0"}, {"screenImgWidth", "0"},
          {"screenImgHeight", "0"}, {"predeployed", "0"}},
         false},
        {"purchase detail", Fresh<CMirelReqXmlPurchaseDetail>, {{"imgWidth", "0"}, {"imgHeight", "0"}}, false},
        {"screenshot", Fresh<CMirelReqXmlScreenShot>, {{"imgWidth", "0"}, {"imgHeight", "0"}}, false},
        {"comment list, copied",
         [] {
             auto r = std::make_unique<CMirelReqXmlCommentList>();
             r->SetStartNum(1);
             r->SetEndNum(20);
             return CopyOf(*r);
         },
         {{"startNum", "1"}, {"endNum", "20"}}, false},
        {"purchase coupon list", Fresh<CMirelReqXmlPurchaseCouponList>,
         {{"startNum", "0"}, {"endNum", "0"}, {"allCouponYn", "0"}}, false},
        {"purchase coupon list, all coupons",
         [] {
             auto r = std::make_unique<CMirelReqXmlPurchaseCouponList>();
             String id("P1");
             r->SetProductId(id);
             r->SetStartNum(1);
             r->SetEndNum(1000);
             r->allCoupon = true;
             return CopyOf(*r);
         },
         {{"productID", "P1"}, {"startNum", "1"}, {"endNum", "1000"}, {"allCouponYn", "1"}}, false},
        {"comment detail", Fresh<CMirelReqXmlCommentDetail>, {}, false},
        {"comment register with rating 0",
         [] {
             auto r = std::make_unique<CMirelReqXmlCommentRegister>();
             String id("P1"), text("Fine <b>game</b>");
             r->SetProductId(id);
             r->SetComment(text);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"productID", "P1"}, {"rating", "0"}, {"comment", "Fine <b>game</b>"}}, false},
        {"comment modify without rating value",
         [] {
             auto r = std::make_unique<CMirelReqXmlCommentModify>();
             String id("P1"), comment("c1");
             r->SetProductId(id);
             r->SetCommentId(comment);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"productID", "P1"}, {"commentID", "c1"}}, false},
        {"rating authority", Fresh<CMirelReqXmlRatingAuthority>, {}, false},
        {"defect report",
         [] {
             auto r = std::make_unique<CMirelReqXmlReportAppDefect>();
             r->SetType(3);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"type", "3"}}, false},
        {"coupon list", Fresh<CMirelReqXmlCouponList>, {{"startNum", "0"}, {"endNum", "0"}}, false},
        {"coupon detail", Fresh<CMirelReqXmlCouponDetail>, {}, false},
        {"coupon register, copied",
         [] {
             auto r = std::make_unique<CMirelReqXmlCustomerCouponRegister>();
             String code("ABC-1");
             r->SetCouponCode(code);
             return CopyOf(*r);
         },
         {{"couponCode", "ABC-1"}}, false},
        {"create wish list", Fresh<CMirelReqXmlCreateWishList>, {}, false},
        {"delete wish list with both ids empty", Fresh<CMirelReqXmlDeleteWishList>, {}, false},
        {"delete wish list",
         [] {
             auto r = std::make_unique<CMirelReqXmlDeleteWishList>();
             String wish("W1"), shop("S1");
             r->SetWishListId(wish);
             r->SetShopId(shop);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"wishListId", "W1"}, {"shopId", "S1"}}, false},
        {"recommend info", Fresh<CMirelReqXmlRegisterRecommendInfo>, {{"gender", "0"}, {"ageGroup", "0"}}, false},
    };
}

std::vector<RequestCase> AccountCases() {
    return {
        {"card register", Fresh<CMirelReqXmlCreditCardRegister>, {{"testPurchaseYn", "N"}}, true},
        {"sign-in",
         [] {
             auto r = std::make_unique<CMirelReqXmlLogin>();
             String mail("a@b.c"), password("p&ss\"'<>");
             r->SetEmailId(mail);
             r->SetPassword(password);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"testPurchaseYn", "N"}, {"emailID", "a@b.c"}, {"password", "p&ss\"'<>"}, {"reqCardInfoYn", "N"}}, true},
        {"sign-in with card data and empty fields, copied",
         [] {
             auto r = std::make_unique<CMirelReqXmlLogin>();
             String type("V"), number("4111"), empty;
             r->SetCardType(type);
             r->SetCardNum(number);
             r->SetCvs(empty);
             r->reqCardInfo = true;
             return CopyOf(*r);
         },
         {{"cardType", "V"}, {"cardNum", "4111"}, {"testPurchaseYn", "N"}, {"reqCardInfoYn", "Y"}}, true},
        {"sign-up", Fresh<CMirelReqXmlJoinRegister>, {{"testPurchaseYn", "N"}, {"emailCheck", "N"}}, true},
        {"sign-up with e-mail check and user id",
         [] {
             auto r = std::make_unique<CMirelReqXmlJoinRegister>();
             String user("u1");
             r->SetEmailCheck(true);
             r->SetUserId(user);
             return CopyOf(*r);
         },
         {{"testPurchaseYn", "N"}, {"emailCheck", "Y"}, {"userID", "u1"}}, true},
        {"change password", Fresh<CMirelReqXmlChangePassword>, {}, true},
        {"check duplication", Fresh<CMirelReqXmlCheckDuplication>, {}, true},
        {"name auth", Fresh<CMirelReqXmlNameAuthSetting>, {}, true},
        {"smart enable", Fresh<CMirelReqXmlSmartEnable>, {{"enable", "0"}, {"gender", "2"}}, false},
        {"smart enable, copy of a new one", [] {
             CMirelReqXmlSmartEnable r;
             return CopyOf(r);
         },
         {{"enable", "0"}, {"gender", "2"}}, false},
        {"smart enable, gender false",
         [] {
             auto r = std::make_unique<CMirelReqXmlSmartEnable>();
             r->SetSmartEnable(true);
             r->SetGender(false);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"enable", "1"}, {"gender", "0"}}, false},
        {"terms", Fresh<CMirelReqXmlTermInformation>, {{"flag", "2"}, {"fileFlag", "0"}}, false},
        {"country search ex",
         [] {
             auto r = std::make_unique<CMirelReqXmlCountrySearchEx>();
             String mcc("450"), who("uxb");
             r->SetLatestCountryCode(mcc);
             r->SetWhoAmI(who);
             return CopyOf(*r);
         },
         {{"latestCountryCode", "450"}, {"whoAmI", "uxb"}}, false},
        {"uxb configuration", Fresh<CMirelReqXmlGetUxbConfiguration>, {}, true},
        {"check app upgrade", Fresh<CMirelReqXmlCheckAppUpgrade>, {}, false},
    };
}

std::vector<RequestCase> PurchaseCases() {
    return {
        {"easybuy purchase", Fresh<CMirelReqXmlEasybuyPurchase>, {{"testPurchaseYn", "N"}}, true},
        {"easybuy purchase, one space is sent, empty is not",
         [] {
             auto r = std::make_unique<CMirelReqXmlEasybuyPurchase>();
             String space(" "), empty;
             r->SetProductId(space);
             r->SetCvc(empty);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"productID", " "}, {"testPurchaseYn", "N"}}, true},
        {"cyber cash purchase",
         [] {
             auto r = std::make_unique<CMirelReqXmlCyberCashPurchase>();
             String method("CC"), id("cash1"), pw("pw");
             r->SetPaymentMethodId(method);
             r->SetCashId(id);
             r->SetCashPw(pw);
             return CopyOf(*r);
         },
         {{"testPurchaseYn", "N"}, {"paymentMethodID", "CC"}, {"cashID", "cash1"}, {"cashPW", "pw"}}, true},
        {"prepaid card purchase",
         [] {
             auto r = std::make_unique<CMirelReqXmlPrepaidCardPurchase>();
             String method("PP");
             r->SetPaymentMethodId(method);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"testPurchaseYn", "N"}, {"paymentMethodID", "PP"}}, true},
        {"micro purchase with every setter",
         [] {
             auto r = std::make_unique<CMirelReqXmlMicroPurchase>();
             String v("v");
             r->SetProductId(v); r->SetImei(v); r->SetGuid(v); r->SetMcc(v); r->SetMnc(v);
             r->SetAuthNID(v); r->SetAuthPNum(v); r->SetUsimCD(v); r->SetAgreeCD(v); r->SetCarrier(v);
             r->SetTypeCD(v); r->SetOtp(v); r->SetUdid(v); r->SetRentalTerm(v);
             return CopyOf(*r);
         },
         {{"productID", "v"}, {"imei", "v"}, {"guid", "v"}, {"mcc", "v"}, {"mnc", "v"}, {"authNID", "v"},
          {"authPNum", "v"}, {"usimCD", "v"}, {"agreeCD", "v"}, {"carrier", "v"}, {"typeCD", "v"}, {"otp", "v"},
          {"udid", "v"}, {"rentalTerm", "v"}},
         true},
        {"register prepaid card", Fresh<CMirelReqXmlRegisterPrepaidCard>, {}, true},
        {"reset easybuy", Fresh<CMirelReqXmlResetEasybuySetting>, {}, true},
        {"verification", Fresh<CMirelReqXmlVerificationAuthority>, {}, true},
        {"initiate operator billing with every setter",
         [] {
             auto r = std::make_unique<CMirelReqXmlInitiateOptBillingPurchase>();
             String v("v");
             r->SetProductId(v); r->SetImei(v); r->SetGuid(v); r->SetMcc(v); r->SetMnc(v);
             r->SetMsisdn(v); r->SetImsi(v); r->SetRentalTerm(v);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"productID", "v"}, {"imei", "v"}, {"guid", "v"}, {"mcc", "v"}, {"mnc", "v"}, {"msisdn", "v"},
          {"imsi", "v"}, {"rentalTerm", "v"}},
         true},
        {"confirm operator billing",
         [] {
             auto r = std::make_unique<CMirelReqXmlConfirmOptBillingPurchase>();
             r->SetOrderId(String("O1"));
             r->SetPaymentId(String("PAY1"));
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"orderID", "O1"}, {"paymentID", "PAY1"}}, false},
        {"initiate premium SMS with five spaces",
         [] {
             auto r = std::make_unique<CMirelReqXmlInitiatePSMSPurchaseNS>();
             String space(" ");
             r->SetReserved01(space); r->SetReserved02(space); r->SetReserved03(space);
             r->SetReserved04(space); r->SetReserved05(space);
             return CopyOf(*r);
         },
         {{"reserved01", " "}, {"reserved02", " "}, {"reserved03", " "}, {"reserved04", " "}, {"reserved05", " "}},
         false},
        {"delivery result", Fresh<CMirelReqXmlMoDeliveryResult>, {{"result", "0"}}, false},
        {"delivery result, delivered",
         [] {
             auto r = std::make_unique<CMirelReqXmlMoDeliveryResult>();
             String id("PAY1");
             r->SetPaymentId(id);
             r->deliveryResult = true;
             return CopyOf(*r);
         },
         {{"paymentID", "PAY1"}, {"result", "1"}}, false},
        {"confirm SMS purchase", Fresh<CMirelReqXmlConfirmSMSPurchase>, {{"lastReqYn", "N"}}, false},
        {"confirm SMS purchase, last request, copied",
         [] {
             auto r = std::make_unique<CMirelReqXmlConfirmSMSPurchase>();
             r->SetLastReqYn(true);
             return CopyOf(*r);
         },
         {{"lastReqYn", "Y"}}, false},
        {"download", Fresh<CMirelReqXmlDownloadUri>, {{"trialClsf", "1"}}, false},
        {"download, filled",
         [] {
             auto r = std::make_unique<CMirelReqXmlDownloadUri>();
             String order("O1"), seq("1"), product("P1"), imei("35000");
             r->SetOrderId(order); r->SetOrderItemSeq(seq); r->SetProductId(product); r->SetImei(imei);
             return CopyOf(*r);
         },
         {{"orderID", "O1"}, {"orderItemSEQ", "1"}, {"productID", "P1"}, {"trialClsf", "1"}, {"imei", "35000"}},
         false},
        {"download ex without a type",
         [] {
             auto r = std::make_unique<CMirelReqXmlDownloadUriEx>();
             String imei("35000"), product("P1");
             r->SetImei(imei);
             r->SetProductId(product);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         },
         {{"imei", "35000"}, {"productID", "P1"}}, false},
        {"web OTA register", Fresh<CMirelReqXmlRegisterWebOTAService>, {{"deviceOSType", "2"}}, false},
        {"web OTA register as the senders fill it",
         [] {
             auto r = std::make_unique<CMirelReqXmlRegisterWebOTAService>();
             String reg("R1"), version("2.0"), mail("a@b.c");
             int type = 0;
             r->SetRegId(reg);
             r->SetDeviceOSType(type);
             r->SetDeviceOSVersion(version);
             r->SetEmailId(mail);
             return CopyOf(*r);
         },
         {{"regId", "R1"}, {"deviceOSType", "0"}, {"deviceOSVersion", "2.0"}, {"emailid", "a@b.c"}}, false},
        {"web OTA deregister", Fresh<CMirelReqXmlDeRegisterWebOTAService>, {}, false},
    };
}

// Lines of the platform log file holding `text`.
int CountLogLines(const std::string& text) {
    std::ifstream log(Qel::Base::GetLogFilePath());
    int count = 0;
    for (std::string line; std::getline(log, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class CMirelRequestParamsTest : public MirelRequestFixture {
protected:
    void Check(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(c.label);
            std::unique_ptr<CMirelReqXmlBase> request = c.make();
            EXPECT_EQ(MirelParams(*request), c.expected);
            // A second call yields an equal, new map.
            EXPECT_EQ(MirelParams(*request), c.expected);
            EXPECT_EQ(request->IsSecureConnection(), c.secure);
            EXPECT_FALSE(request->IsDeviceLanguage());
        }
    }
};

}  // namespace

TEST_F(CMirelRequestParamsTest, CatalogueAndListRequests) { Check(CatalogueCases()); }

TEST_F(CMirelRequestParamsTest, ProductCommentCouponAndWishListRequests) { Check(ProductCases()); }

TEST_F(CMirelRequestParamsTest, AccountAndRegistrationRequests) { Check(AccountCases()); }

TEST_F(CMirelRequestParamsTest, PurchaseBillingAndDownloadRequests) { Check(PurchaseCases()); }

TEST_F(CMirelRequestParamsTest, PredeployedSettingIsReadWhenTheRequestIsMade) {
    Config().SetPredeployEnable(true);
    CMirelReqXmlProductList list;
    CMirelReqXmlUpgradeListEx upgrade;
    CMirelReqXmlGuidProductDetail guid;
    Config().SetPredeployEnable(false);
    EXPECT_EQ(MirelParams(list), Join(kFourZeros, {{"predeployed", "1"}}));
    EXPECT_EQ(MirelParams(upgrade), Join(kFourZeros, {{"predeployed", "1"}, {"alignOrder", "recent"},
                                                    {"preloadCount", "0"}, {"postloadCount", "0"}}));
    EXPECT_EQ(MirelParams(guid).back(), (std::pair<std::string, std::string>("predeployed", "1")));
    CMirelReqXmlProductList later;
    EXPECT_EQ(MirelParams(later), Join(kFourZeros, {{"predeployed", "0"}}));
    CMirelReqXmlProductList copy(list);
    EXPECT_EQ(MirelParams(copy), Join(kFourZeros, {{"predeployed", "1"}}));
}

TEST_F(CMirelRequestParamsTest, TestModeTurnsOnTestPurchases) {
    ASSERT_TRUE(Config().SetMirelTestMode(1, true));
    int logged = CountLogLines("[MIRELENG]Test purchase enabled");
    CMirelReqXmlLogin login;
    CMirelReqXmlJoinRegister join;
    // Once per card-carrying object; the purchases do not log it.
    EXPECT_EQ(CountLogLines("[MIRELENG]Test purchase enabled"), logged + 2);
    CMirelReqXmlEasybuyPurchase easybuy;
    CMirelReqXmlCyberCashPurchase cyber;
    ASSERT_TRUE(Config().SetMirelTestMode(0, true));
    EXPECT_EQ(MirelParams(login), (ParamList{{"testPurchaseYn", "Y"}, {"reqCardInfoYn", "N"}}));
    EXPECT_EQ(MirelParams(join), (ParamList{{"testPurchaseYn", "Y"}, {"emailCheck", "N"}}));
    EXPECT_EQ(MirelParams(easybuy), (ParamList{{"testPurchaseYn", "Y"}}));
    EXPECT_EQ(MirelParams(cyber), (ParamList{{"testPurchaseYn", "Y"}}));
    // A copy keeps the flag of its original, whatever the setting says now.
    CMirelReqXmlEasybuyPurchase copy(easybuy);
    EXPECT_EQ(MirelParams(copy), (ParamList{{"testPurchaseYn", "Y"}}));
    CMirelReqXmlEasybuyPurchase later;
    EXPECT_EQ(MirelParams(later), (ParamList{{"testPurchaseYn", "N"}}));
}


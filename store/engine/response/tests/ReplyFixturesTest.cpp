// Every response family decoded from reply fixtures through the real reader
// and decoder: which class each function gets, the fields it fills, the
// defaults it keeps when a name is missing and the misspelt wire names.

#include <functional>

#include "response/CMirelRespXmlAutoCompleteList.h"
#include "response/CMirelRespXmlBundleList.h"
#include "response/CMirelRespXmlCategoryList.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "response/CMirelRespXmlCheckPrepaidCard.h"
#include "response/CMirelRespXmlCommentDetail.h"
#include "response/CMirelRespXmlCommentList.h"
#include "response/CMirelRespXmlCommentModify.h"
#include "response/CMirelRespXmlCountrySearch.h"
#include "response/CMirelRespXmlCouponDetail.h"
#include "response/CMirelRespXmlCouponList.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlGetDownloadList.h"
#include "response/CMirelRespXmlGetKillList.h"
#include "response/CMirelRespXmlGetMainItems.h"
#include "response/CMirelRespXmlGetNotification.h"
#include "response/CMirelRespXmlGetPushNotificationMessage.h"
#include "response/CMirelRespXmlGetUpdatedCount.h"
#include "response/CMirelRespXmlGetUpgradeNKillCount.h"
#include "response/CMirelRespXmlGetUxbConfiguration.h"
#include "response/CMirelRespXmlInitiateOptBillingPurchase.h"
#include "response/CMirelRespXmlInitiatePSMSPurchaseNS.h"
#include "response/CMirelRespXmlJoinRegister.h"
#include "response/CMirelRespXmlLogin.h"
#include "response/CMirelRespXmlMicroPurchase.h"
#include "response/CMirelRespXmlNameAuthSetting.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "response/CMirelRespXmlPromotionBanner.h"
#include "response/CMirelRespXmlPromotionBannerList.h"
#include "response/CMirelRespXmlPurchaseProductList.h"
#include "response/CMirelRespXmlRatingAuthority.h"
#include "response/CMirelRespXmlRecommendProductList.h"
#include "response/CMirelRespXmlRegisterPrepaidCard.h"
#include "response/CMirelRespXmlSearchCardList.h"
#include "response/CMirelRespXmlSearchProductList.h"
#include "response/CMirelRespXmlSellerDetail.h"
#include "response/CMirelRespXmlTermInformation.h"
#include "response/CMirelRespXmlUpgradeListEx.h"
#include "response/CMirelRespXmlVerificationAuthority.h"
#include "response/CMirelRespXmlWishList.h"
#include "response/tests/MirelReplyFixture.h"

using mireltest::ElementAt;
using mireltest::Utf8;

namespace {

// One row of the tables below. The fixture is a path relative to the replies fixture folder, and
// its form matters twice: Decode opens it and CaseName turns it into the test name. The check
// borrows the response, which the test body keeps alive during the call and has already found to
// be non-null.
struct ReplyCase {
    const char* fixture;
    std::function<void(CMirelRespXmlBase*)> check;
};

// Casts to the expected response class and records a failure when the cast gives null. It returns
// a value, so it cannot use a fatal ASSERT, which needs a void function; the test goes on after
// the failure. A subclass of T passes too; use IsExactly where that matters.
template <typename T>
T* As(CMirelRespXmlBase* response) {
    T* typed = dynamic_cast<T*>(response);
    EXPECT_NE(typed, nullptr) << "wrong response class";
    return typed;
}

// Exactly the given class, not a subclass.
template <typename T>
bool IsExactly(CMirelRespXmlBase* response) {
    // typeid on a dereferenced pointer to a polymorphic class gives the class of the object
    // itself, so a subclass of T compares unequal. The null test has to come first, because typeid
    // of a dereferenced null pointer throws std::bad_typeid.
    return response != nullptr && typeid(*response) == typeid(T);
}

// Replies that decode into a list object with elements. The checks are void lambdas, so a failing
// ASSERT leaves only the lambda; nothing follows the check in the test body, so that also ends the
// case. Elements are borrowed from the list and live only as long as the response.
const ReplyCase kListCases[] = {
    {"lists/category_product_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlProductList>(r);
         ASSERT_NE(list, nullptr);
         // The id and the name identify the same function in two forms, and both are pinned so
         // that they cannot drift apart.
         EXPECT_EQ(r->GetFunctionId(), EMirelXmlFunction_categoryProductList);
         EXPECT_EQ(Utf8(r->GetFunctionName()), "categoryProductList");
         EXPECT_EQ(r->GetReturnCode(), 0u);
         // Start and end are inclusive positions in the whole result: 11 to 13 is 13 - 11 + 1 = 3
         // products, the count expected below. The total of 42 covers the whole result, not this
         // page.
         EXPECT_EQ(r->GetStartNum(), 11);
         EXPECT_EQ(r->GetEndNum(), 13);
         EXPECT_EQ(r->GetTotalCount(), 42);
         EXPECT_EQ(r->GetTransactionId(), 7);
         // The empty list adds nothing; the others stay in reply order.
         ASSERT_EQ(list->GetList()->GetCount(), 3);
         auto* p1 = ElementAt<CMirelRespXmlProductElement>(*list, 0);
         auto* p2 = ElementAt<CMirelRespXmlProductElement>(*list, 1);
         auto* p3 = ElementAt<CMirelRespXmlProductElement>(*list, 2);
         // ElementAt gives null for an element of another class, so the pointers are tested
         // together before the first one is used.
         ASSERT_TRUE(p1 && p2 && p3);
         // The dynamic_cast in ElementAt also lets subclasses through. Comparing typeid makes sure
         // that this function gets plain product elements and not a richer kind.
         EXPECT_EQ(typeid(*p1), typeid(CMirelRespXmlProductElement));
         // The element carries the function id of its reply. ReadList passes that id to FindRow to
         // look up its rows, as the wish-list element shows, so an element with another id would
         // look for its fields under the wrong function.
         EXPECT_EQ(p1->GetFunctionId(), EMirelXmlFunction_categoryProductList);
         EXPECT_EQ(Utf8(p1->GetProductId()), "P100");
         // XML does not allow a bare ampersand in text, so the reply has to write it in escaped
         // form or as CDATA. The getter must give the plain character.
         EXPECT_EQ(Utf8(p1->GetProductName()), "Trail Map & Compass");
         EXPECT_EQ(Utf8(p1->GetPrice()), "1.99");
         EXPECT_EQ(Utf8(p1->GetDiscountPrice()), "0.99");
         EXPECT_EQ(Utf8(p1->GetDate()), "2026-01-02");
         EXPECT_EQ(p1->GetAverageRating(), 4);
         EXPECT_TRUE(p1->GetTnbYn());
         EXPECT_FALSE(p1->GetRentalYn());
         EXPECT_TRUE(p1->GetDiscountFlag());
         EXPECT_EQ(p1->GetContentType(), EMirelXmlContentType_widget);
         EXPECT_EQ(Utf8(p2->GetProductId()), "P200");
         // The result is 0 and not 4: a number with a fraction is rejected as a whole, not cut
         // down to its integer part.
         EXPECT_EQ(p2->GetAverageRating(), 0);   // "4.5" is not a whole number
         EXPECT_FALSE(p2->GetTnbYn());           // "yes" is not a flag
         EXPECT_EQ(p2->GetContentType(), EMirelXmlContentType_None);
         EXPECT_TRUE(p2->GetPrice().IsEmpty());  // missing: default
         // The literal is split because a hex escape takes every hex digit that follows. Unsplit,
         // the c after \xAF and the d after \xB6 would be read as part of the escape and change
         // the bytes. The n after \x9C is no hex digit, so no split is needed there.
         EXPECT_EQ(Utf8(p3->GetProductName()), "\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 Notes");
         EXPECT_EQ(p3->GetContentType(), EMirelXmlContentType_None);
     }},
    {"lists/empty_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlProductList>(r);
         ASSERT_NE(list, nullptr);
         // An empty result still gives a response of the right class whose inner list exists and
         // has count 0, so callers can ask for the count without a special case.
         EXPECT_EQ(list->GetList()->GetCount(), 0);
         // With inclusive positions an empty page has its end one below its start: 0 - 1 + 1 = 0
         // elements. Code that loops from start to end must accept an end smaller than the start.
         EXPECT_EQ(r->GetStartNum(), 1);
         EXPECT_EQ(r->GetEndNum(), 0);
     }},
    {"lists/search_product_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlSearchProductList>(r);
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetList()->GetCount(), 2);
         auto* s1 = ElementAt<CMirelRespXmlSearchProductElement>(*list, 0);
         ASSERT_NE(s1, nullptr);
         // The keyword belongs to the search element, while price, category id and category name
         // are fields that other product elements also offer. Having a getter does not mean that
         // the element reads the field from this reply.
         EXPECT_EQ(Utf8(s1->GetKeyword()), "star");
         EXPECT_EQ(Utf8(s1->GetPrice()), "2.49");
         EXPECT_TRUE(s1->GetCategoryId().IsEmpty());   // a search element does not read its category
         EXPECT_TRUE(s1->GetCategoryName().IsEmpty());
     }},
    {"lists/recommend_product_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlRecommendProductList>(r);
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetList()->GetCount(), 2);
         EXPECT_EQ(ElementAt<CMirelRespXmlRecommendProductElement>(*list, 0)->GetRecommendType(), 3);
         EXPECT_EQ(ElementAt<CMirelRespXmlRecommendProductElement>(*list, 1)->GetRecommendType(), 0);
     }},
    {"lists/wish_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlWishList>(r);
         ASSERT_NE(list, nullptr);
         auto* w = ElementAt<CMirelRespXmlWishListProductElement>(*list, 0);
         ASSERT_NE(w, nullptr);
         // Runs the same checks on the decoded element and on a copy of it. The category fields
         // come from the base class and the two ids from the wish-list class, so a copy
         // constructor that left out either part would fail on the second pass only.
         CMirelRespXmlWishListProductElement copy(*w);
         for (auto* e : {w, &copy}) {
             EXPECT_EQ(Utf8(e->GetCategoryId()), "C9");
             EXPECT_EQ(Utf8(e->GetCategoryName()), "Games");
             EXPECT_EQ(Utf8(e->GetWishListId()), "WL1");
             EXPECT_EQ(Utf8(e->GetShopId()), "SH1");
             EXPECT_EQ(Utf8(e->GetPrice()), "3.00");
         }
     }},
    {"lists/purchase_list_ex.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlPurchaseProductList>(r);
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetList()->GetCount(), 2);
         auto* b1 = ElementAt<CMirelRespXmlPurchaseProductElement>(*list, 0);
         auto* b2 = ElementAt<CMirelRespXmlPurchaseProductElement>(*list, 1);
         ASSERT_TRUE(b1 && b2);
         // purchaseListEx and purchaseList decode into the same list and element classes. The
         // function id is what tells them apart, so it is checked here and again in the
         // purchase_list case.
         EXPECT_EQ(b1->GetFunctionId(), EMirelXmlFunction_purchaseListEx);
         EXPECT_EQ(Utf8(b1->GetOrderId()), "O1");
         EXPECT_EQ(Utf8(b1->GetOrdItemSeq()), "1");
         EXPECT_EQ(Utf8(b1->GetPurchasedPrice()), "4.99");
         EXPECT_EQ(Utf8(b1->GetPurchaseDate()), "2026-02-04");
         // A version stays text. Read as a number, 1.2.12 could not be held at all, and the two
         // dots and the last group would be lost.
         EXPECT_EQ(Utf8(b1->GetVersion()), "1.2.12");
         EXPECT_EQ(Utf8(b1->GetGUID()), "G-B1");
         EXPECT_TRUE(b1->GetUpdateClsF());
         EXPECT_TRUE(b1->GetBundle());
         EXPECT_TRUE(b1->GetTnbYn());
         EXPECT_TRUE(b1->GetRentalYn());
         EXPECT_EQ(b1->GetLoadType(), 1);
         // Sizes are doubles and keep their fraction. Text that is no number gives 0.0, as the
         // next line shows, so a size of 0 can mean unreadable as well as empty.
         EXPECT_DOUBLE_EQ(b1->GetContentSize(), 1.5);
         EXPECT_DOUBLE_EQ(b1->GetInstallSize(), 0.0);   // "abc"
         EXPECT_EQ(b2->GetLoadType(), 2);
         EXPECT_FALSE(b2->GetTnbYn());
         EXPECT_FALSE(b2->GetRentalYn());
     }},
    {"lists/purchase_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlPurchaseProductList>(r);
         ASSERT_NE(list, nullptr);
         // The older function shares the element class of purchaseListEx but must keep its own id.
         EXPECT_EQ(ElementAt<CMirelRespXmlPurchaseProductElement>(*list, 0)->GetFunctionId(), EMirelXmlFunction_purchaseList);
         EXPECT_EQ(Utf8(ElementAt<CMirelRespXmlPurchaseProductElement>(*list, 0)->GetOrderId()), "O9");
     }},
    {"lists/upgrade_list_ex.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlUpgradeListEx>(r);
         ASSERT_NE(list, nullptr);
         auto* u1 = ElementAt<CMirelRespXmlUpgradeProductElement>(*list, 0);
         auto* u2 = ElementAt<CMirelRespXmlUpgradeProductElement>(*list, 1);
         ASSERT_TRUE(u1 && u2);
         EXPECT_TRUE(u1->GetUpdateClsf());
         EXPECT_EQ(Utf8(u1->GetVersion()), "2.0");
         EXPECT_EQ(Utf8(u1->GetGUID()), "G-U1");
         // An upgrade element starts with load type 2, so this line holds whether the reply sent 2
         // or sent nothing. The 3 of the second element differs from the start value and so shows
         // that the field is really read.
         EXPECT_EQ(u1->GetLoadType(), 2);
         EXPECT_EQ(u2->GetLoadType(), 3);
     }},
    {"lists/category_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlCategoryList>(r);
         ASSERT_NE(list, nullptr);
         auto* c1 = ElementAt<CMirelRespXmlCategoryElement>(*list, 0);
         auto* c2 = ElementAt<CMirelRespXmlCategoryElement>(*list, 1);
         ASSERT_TRUE(c1 && c2);
         EXPECT_EQ(Utf8(c1->GetCategoryId()), "C1");
         EXPECT_EQ(Utf8(c1->GetCategoryName()), "Games");
         EXPECT_EQ(Utf8(c1->GetCategoryShopId()), "S");
         // The parent id is text, so the 0 here is a string and differs from an empty one.
         EXPECT_EQ(Utf8(c1->GetUpLevelCategoryId()), "0");
         EXPECT_TRUE(c1->GetSubLevelCategory());
         EXPECT_EQ(Utf8(c1->GetCategoryLevel()), "1");
         EXPECT_EQ(Utf8(c1->GetCategorySortString()), "A");
         EXPECT_EQ(c1->GetSubProductCount(), 12);
         EXPECT_EQ(Utf8(c1->GetCategoryDescription()), "All games");
         EXPECT_FALSE(c2->GetSubLevelCategory());   // "true"
         // Whole numbers follow the same rule as ratings: the text has to be a number from end to
         // end. Trailing letters give 0, not the leading 12.
         EXPECT_EQ(c2->GetSubProductCount(), 0);     // "12a"
         EXPECT_TRUE(c2->GetCategoryName().IsEmpty());   // the first entry's value is not carried over
     }},
    {"lists/bundle_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlBundleList>(r);
         ASSERT_NE(list, nullptr);
         auto* x1 = ElementAt<CMirelRespXmlBundleElement>(*list, 0);
         auto* x2 = ElementAt<CMirelRespXmlBundleElement>(*list, 1);
         ASSERT_TRUE(x1 && x2);
         // The element names two products, the one that has the bundle and the one bundled with
         // it. The different ids M1 and X1 would reveal a swap of the two.
         EXPECT_EQ(Utf8(x1->GetProductId()), "M1");
         EXPECT_EQ(Utf8(x1->GetBundledProductId()), "X1");
         EXPECT_EQ(Utf8(x1->GetBundledProductName()), "Extra");
         EXPECT_EQ(x1->GetBundledRating(), 3);
         // The type word becomes an enum value here. An element without a usable type, such as the
         // second one, ends up with None.
         EXPECT_EQ(x1->GetContentType(), EMirelXmlContentType_theme);
         EXPECT_DOUBLE_EQ(x1->GetContentSize(), 1.5);
         EXPECT_DOUBLE_EQ(x1->GetInstallSize(), 3.25);
         EXPECT_EQ(Utf8(x1->GetPlatformVersion()), "2.1");
         EXPECT_DOUBLE_EQ(x2->GetContentSize(), 0.0);   // "contentsSize" is not this table's name
         EXPECT_EQ(x2->GetContentType(), EMirelXmlContentType_None);
     }},
    {"lists/comment_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlCommentList>(r);
         ASSERT_NE(list, nullptr);
         auto* k1 = ElementAt<CMirelRespXmlCommentElement>(*list, 0);
         auto* k2 = ElementAt<CMirelRespXmlCommentElement>(*list, 1);
         ASSERT_TRUE(k1 && k2);
         // Ratings are not limited to five: 8 must come through unchanged.
         EXPECT_EQ(k1->GetAverageRating(), 8);
         EXPECT_TRUE(k1->GetSellerCommentYn());
         // The tags are part of the comment text and reach the caller as they are. Whoever shows
         // the comment gets the markup characters and has to deal with them.
         EXPECT_EQ(Utf8(k1->GetProductComment()), "Fine <b>app</b>");
         EXPECT_EQ(Utf8(k1->GetLoginId()), "ann");
         EXPECT_FALSE(k2->GetSellerCommentYn());
     }},
    {"lists/purchase_coupon_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlCouponList>(r);
         ASSERT_NE(list, nullptr);
         auto* c = ElementAt<CMirelRespXmlCouponElement>(*list, 0);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Utf8(c->GetCouponIssuedSeq()), "17");
         // The rate keeps its percent sign because it is text, so a caller that calculates with it
         // must parse it first. The discount price beside it is text as well.
         EXPECT_EQ(Utf8(c->GetDiscountRate()), "15%");
         EXPECT_EQ(Utf8(c->GetDiscountPrice()), "0.50");
         EXPECT_EQ(Utf8(c->GetAvailablePeriodEndDate()), "2026-03-31");
     }},
    {"lists/customer_coupon_list.xml", [](CMirelRespXmlBase* r) {
         // The coupon list of the customer uses the same classes as the purchase coupon list
         // above, so a change to the coupon element affects both replies.
         auto* list = As<CMirelRespXmlCouponList>(r);
         ASSERT_NE(list, nullptr);
         auto* c = ElementAt<CMirelRespXmlCouponElement>(*list, 0);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Utf8(c->GetCouponName()), "Spring");
         EXPECT_EQ(Utf8(c->GetDiscountRate()), "15%");
     }},
    {"lists/kill_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlGetKillList>(r);
         ASSERT_NE(list, nullptr);
         auto* k = ElementAt<CMirelRespXmlGetKillElement>(*list, 0);
         ASSERT_NE(k, nullptr);
         EXPECT_EQ(Utf8(k->GetProductID()), "K1");
         // Unlike the product, bundle and download elements, a kill element has no enum here.
         // Callers compare strings, and a type unknown to the enum would still be visible.
         EXPECT_EQ(Utf8(k->GetContentType()), "application");   // kept as text
         EXPECT_EQ(k->GetLoadType(), 0);
         EXPECT_EQ(Utf8(k->GetReason()), "withdrawn");
     }},
    {"lists/download_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlGetDownloadList>(r);
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(ElementAt<CMirelRespXmlGetDownloadElement>(*list, 0)->GetContentType(), EMirelXmlContentType_application);
         EXPECT_EQ(ElementAt<CMirelRespXmlGetDownloadElement>(*list, 0)->GetLoadType(), 1);
         // The second entry has None while the first has application, so the type of one entry
         // does not leak into the next.
         EXPECT_EQ(ElementAt<CMirelRespXmlGetDownloadElement>(*list, 1)->GetContentType(), EMirelXmlContentType_None);
     }},
    {"lists/search_card.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlSearchCardList>(r);
         ASSERT_NE(list, nullptr);
         auto* c1 = ElementAt<CMirelRespXmlSearchCardElement>(*list, 0);
         auto* c2 = ElementAt<CMirelRespXmlSearchCardElement>(*list, 1);
         ASSERT_TRUE(c1 && c2);
         EXPECT_EQ(Utf8(c1->GetCardCompany()), "Northbank");
         // The code is empty for the first card and set for the second. A caller must therefore
         // expect a company without a code.
         EXPECT_TRUE(c1->GetCardCompanyCode().IsEmpty());
         EXPECT_EQ(Utf8(c2->GetCardCompanyCode()), "EC");
     }},
    {"lists/auto_complete.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlAutoCompleteList>(r);
         ASSERT_NE(list, nullptr);
         auto* a = ElementAt<CMirelRespXmlAutoCompleteElement>(*list, 0);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(Utf8(a->GetKeyword()), "map");
         EXPECT_EQ(Utf8(a->GetPrice()), "1.99");
     }},
    {"lists/promotion_banner_list.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlPromotionBannerList>(r);
         ASSERT_NE(list, nullptr);
         auto* b = ElementAt<CMirelRespXmlPromotionBannerListElement>(*list, 0);
         ASSERT_NE(b, nullptr);
         // Type and position are both integers, and the values 2 and 3 differ so that reading one
         // in place of the other fails.
         EXPECT_EQ(b->GetBannerType(), 2);
         EXPECT_EQ(b->GetBannerPos(), 3);
         EXPECT_EQ(Utf8(b->GetBannerTitle()), "New");
     }},
    {"lists/notification.xml", [](CMirelRespXmlBase* r) {
         auto* list = As<CMirelRespXmlGetNotification>(r);
         ASSERT_NE(list, nullptr);
         auto* n1 = ElementAt<CMirelRespXmlGetNotificationElement>(*list, 0);
         auto* n2 = ElementAt<CMirelRespXmlGetNotificationElement>(*list, 1);
         ASSERT_TRUE(n1 && n2);
         // The element is a long run of strings, several of them addresses or short words. Every
         // value checked here differs from the others, so two fields read from each other's rows
         // cannot pass unnoticed. Keep the values distinct when a field is added.
         EXPECT_EQ(Utf8(n1->GetNotificationId()), "N1");
         EXPECT_EQ(Utf8(n1->GetNotificationType()), "T");
         EXPECT_EQ(Utf8(n1->GetNotificationHeaderVal()), "Hello");
         EXPECT_EQ(Utf8(n1->GetNotificationVal()), "World");
         EXPECT_EQ(Utf8(n1->GetSystemCheckImgUrl()), "http://img.example/s.png");
         EXPECT_EQ(Utf8(n1->GetProductSetId()), "PS1");
         EXPECT_EQ(Utf8(n1->GetPromotionImgUrl()), "http://img.example/p.png");
         EXPECT_EQ(Utf8(n1->GetPromotionType()), "PT");
         EXPECT_EQ(Utf8(n1->GetEventType()), "E");
         EXPECT_EQ(Utf8(n1->GetYesOkEvent()), "open");
         EXPECT_EQ(Utf8(n1->GetNoEvent()), "close");
         EXPECT_EQ(Utf8(n1->GetYesUrl()), "http://y.example/");
         EXPECT_EQ(Utf8(n1->GetNoUrl()), "http://n.example/");
         EXPECT_TRUE(n2->GetYesOkEvent().IsEmpty());   // "yesOkEvent" is not the wire name
     }},
};

// Replies that describe a single thing, mostly without a list. The fields sit on the response
// itself, so the checks read them directly after the cast.
const ReplyCase kDetailCases[] = {
    {"product-detail/product_detail.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlProductDetails>(r);
         ASSERT_NE(d, nullptr);
         EXPECT_EQ(Utf8(d->GetCategoryId()), "C7");
         EXPECT_EQ(Utf8(d->GetCategoryName()), "Travel");
         EXPECT_EQ(Utf8(d->GetProductName()), "Trail Map");
         // Flags expect Y, not the word yes. Taken with the discount flag below, the rule is that
         // surrounding blanks are dropped but the remaining text has to match.
         EXPECT_FALSE(d->GetAleadyPurchased());   // "yes"
         // As in the lists, a rating with a fraction gives 0, not 3.
         EXPECT_EQ(d->GetAverageRating(), 0);     // "3.5"
         EXPECT_EQ(d->GetProductCommentCnt(), 12);
         EXPECT_EQ(Utf8(d->GetSellerId()), "SE1");
         EXPECT_TRUE(d->GetDiscountFlag());       // " Y "
         EXPECT_EQ(d->GetScreenShotCount(), 4);
         EXPECT_EQ(Utf8(d->GetYoutubeScreenShotUrl()), "http://v.example/s.jpg");
         EXPECT_EQ(d->GetContentType(), EMirelXmlContentType_font);
         EXPECT_EQ(d->GetLoadType(), 3);          // fonts load as type 3 whatever the reply says
         EXPECT_DOUBLE_EQ(d->GetInstallSize(), 0.0);
         // This size is separate from the install size above, which is 0.0 in the same reply. One
         // being 0 says nothing about the other.
         EXPECT_DOUBLE_EQ(d->GetRealContentSize(), 2.75);
         EXPECT_TRUE(d->GetTestPsmsPurchaseYn());
         EXPECT_TRUE(d->GetNameAuthYn());
         EXPECT_TRUE(d->GetTnbYN());
         EXPECT_TRUE(d->GetRentalYN());
         // The second list fills further fields and keeps those of the first.
         EXPECT_EQ(Utf8(d->GetProductionDescription()), "Maps for walkers");
         // The same object is filled more than once, so reading must only touch fields whose row
         // is found. A reader that reset its fields first would lose the names, category and flags
         // checked above as soon as the second list came in.
         EXPECT_EQ(Utf8(d->GetVersion()), "1.2.12");
         EXPECT_TRUE(d->GetOptBillYN());
         EXPECT_TRUE(d->GetDiscountPhoneBillYn());
         EXPECT_EQ(Utf8(d->GetDiscountPhoneBillPrice()), "0.89");
     }},
    {"product-detail/product_detail_widget.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlProductDetails>(r);
         ASSERT_NE(d, nullptr);
         EXPECT_EQ(d->GetContentType(), EMirelXmlContentType_widget);
         // The three product detail cases pair content type and load type: font with 3, widget
         // with 1 and no type with 2. Code that changes one pairing has to keep the other two.
         EXPECT_EQ(d->GetLoadType(), 1);
     }},
    {"product-detail/product_detail_no_type.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlProductDetails>(r);
         ASSERT_NE(d, nullptr);
         EXPECT_EQ(d->GetContentType(), EMirelXmlContentType_None);
         // Without a content type the load type still gets a usable value, 2, and not 0.
         EXPECT_EQ(d->GetLoadType(), 2);
     }},
    {"product-detail/purchase_detail.xml", [](CMirelRespXmlBase* r) {
         // The exact class is asserted, which also covers null. After that the cast below cannot
         // fail, so its result needs no test of its own.
         ASSERT_TRUE(IsExactly<CMirelRespXmlPurchaseDetail>(r));
         auto* d = As<CMirelRespXmlPurchaseDetail>(r);
         EXPECT_TRUE(d->GetBundleYN());   // "bundle" Y wins over "bundleYN" N
         EXPECT_TRUE(d->GetUpdateClsF());
         EXPECT_EQ(Utf8(d->GetDownloadPeriod()), "30");
         EXPECT_EQ(Utf8(d->GetNormalPrice()), "2.00");
         // The amounts fit together: 2.00 less the 25% of the discount info is 1.50. If normal
         // price and payment amount were mixed up, both lines would fail.
         EXPECT_EQ(Utf8(d->GetPaymentAmount()), "1.50");
         EXPECT_EQ(Utf8(d->GetCouponName()), "Spring");
         EXPECT_EQ(Utf8(d->GetDiscountInfo()), "25%");
         EXPECT_EQ(Utf8(d->GetSettlementType()), "card");
         EXPECT_EQ(Utf8(d->GetPurchaseDate()), "2026-04-01");
         EXPECT_EQ(Utf8(d->GetOrderId()), "O7");
     }},
    {"product-detail/purchase_detail_bundle_yn.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlPurchaseDetail>(r);
         ASSERT_NE(d, nullptr);
         EXPECT_TRUE(d->GetBundleYN());
     }},
    {"upgrade/check_app_upgrade.xml", [](CMirelRespXmlBase* r) {
         auto* u = As<CMirelRespXmlCheckAppUpgrade>(r);
         ASSERT_NE(u, nullptr);
         // 257 is 256 + 1, so keeping eight bits leaves 1. The value therefore cannot be compared
         // with numbers beyond the range of a signed byte.
         EXPECT_EQ(u->GetUpgrade(), 1);   // 257: low 8 bits
         EXPECT_EQ(Utf8(u->GetContentSizeLimitation()), "10MB");
         // This flag is true when the reply leaves it out, as the empty reply below shows, so
         // false here proves that the field was read.
         EXPECT_FALSE(u->GetFreeStoreClsf());
         EXPECT_EQ(Utf8(u->GetUxbUrl()), "http://u.example/m.pkg");
         EXPECT_DOUBLE_EQ(u->GetUxbSize(), 1.75);
         EXPECT_EQ(Utf8(u->GetBdUrl()), "http://u.example/d.pkg");
         EXPECT_DOUBLE_EQ(u->GetBdSize(), 2.0);
         // The limits are text. An explicit "0", as for wifi, can thus be told from an empty
         // string, which a conversion to a number would not allow.
         EXPECT_EQ(Utf8(u->Get2gLimit()), "300");
         EXPECT_EQ(Utf8(u->Get25gLimit()), "500");
         EXPECT_EQ(Utf8(u->Get3gLimit()), "2000");
         EXPECT_EQ(Utf8(u->GetWifiLimit()), "0");
         EXPECT_TRUE(u->GetFreeTabClsf());
         EXPECT_EQ(Utf8(u->GetDisclaimerVersion()), "3");
         // 5 differs from the 7 that stands when nothing is sent, so it must come from the reply.
         EXPECT_EQ(u->GetSnsVal(), 5);
         EXPECT_EQ(u->GetNotificationType(), 2);
         EXPECT_EQ(Utf8(u->GetUxbConfigurationId()), "CFG9");
         EXPECT_EQ(Utf8(u->GetSecureTime()), "12:00");
         EXPECT_TRUE(u->GetFlexibleTabClsf());
         EXPECT_TRUE(u->GetAddMobClsf());
         EXPECT_DOUBLE_EQ(u->GetMinPrice(), 0.0);
         EXPECT_EQ(Utf8(u->GetFlexibleTabName()), "Picks");
     }},
    {"upgrade/check_app_upgrade_empty.xml", [](CMirelRespXmlBase* r) {
         auto* u = As<CMirelRespXmlCheckAppUpgrade>(r);
         ASSERT_NE(u, nullptr);
         // Checks the defaults on the decoded object and on a copy. They are not all zero: upgrade
         // is -1, the free store flag is true and the sns value is 7. Code that tests for 0 or
         // false would take these for values sent by the server.
         CMirelRespXmlCheckAppUpgrade copy(*u);
         for (auto* e : {u, &copy}) {
             EXPECT_EQ(e->GetUpgrade(), -1);
             EXPECT_TRUE(e->GetFreeStoreClsf());
             EXPECT_EQ(e->GetSnsVal(), 7);
             EXPECT_FALSE(e->GetFreeTabClsf());
             EXPECT_FALSE(e->GetAddMobClsf());
             EXPECT_DOUBLE_EQ(e->GetUxbSize(), 0.0);
         }
     }},
    {"upgrade/check_app_upgrade_255.xml", [](CMirelRespXmlBase* r) {
         auto* u = As<CMirelRespXmlCheckAppUpgrade>(r);
         ASSERT_NE(u, nullptr);
         // 255 is 0xFF, and as a signed byte that is -1. It is the same value as the default for a
         // missing field, so a caller cannot tell the two apart.
         EXPECT_EQ(u->GetUpgrade(), -1);
         EXPECT_FALSE(u->GetFreeStoreClsf());   // the word false
     }},
    {"details/comment_detail.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlCommentDetail>(r);
         ASSERT_NE(c, nullptr);
         // The average and the rating value are separate fields: the first is 0 here while the
         // second is 5. Neither is filled from the other.
         EXPECT_EQ(c->GetAverageRating(), 0);
         EXPECT_EQ(c->GetRatingValue(), 5);
         EXPECT_EQ(Utf8(c->GetSellerComment()), "Thanks");
         EXPECT_EQ(Utf8(c->GetDate()), "2026-05-05");
     }},
    {"details/coupon_detail.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlCouponDetail>(r);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Utf8(c->GetCouponDescription()), "A spring coupon");
         EXPECT_EQ(Utf8(c->GetDiscountRate()), "15%");
         EXPECT_EQ(Utf8(c->GetAvailablePeriodType()), "fixed");
         EXPECT_EQ(Utf8(c->GetAvailablePeriodEndDate()), "2026-03-31");
     }},
    {"details/seller_detail.xml", [](CMirelRespXmlBase* r) {
         auto* s = As<CMirelRespXmlSellerDetail>(r);
         ASSERT_NE(s, nullptr);
         EXPECT_EQ(Utf8(s->GetSellerName()), "North Maps");
         EXPECT_EQ(Utf8(s->GetSellerDescription()), "Maps since 1990");
         EXPECT_EQ(Utf8(s->GetSellerUrl()), "http://seller.example/");
     }},
    {"details/promotion_banner.xml", [](CMirelRespXmlBase* r) {
         // The cast alone would also accept a subclass, so the exact class is asserted first; this
         // also makes the pointer below non-null.
         ASSERT_TRUE(IsExactly<CMirelRespXmlPromotionBanner>(r));
         auto* b = As<CMirelRespXmlPromotionBanner>(r);
         EXPECT_EQ(b->GetBannerType(), 0);   // missing
         EXPECT_EQ(Utf8(b->GetBannerTitle()), "Hot");
         EXPECT_EQ(Utf8(b->GetBannerImgUrl()), "http://img.example/b.png");
     }},
    {"details/push_message.xml", [](CMirelRespXmlBase* r) {
         auto* m = As<CMirelRespXmlGetPushNotificationMessage>(r);
         ASSERT_NE(m, nullptr);
         EXPECT_EQ(Utf8(m->GetNotificationMsg()), "Your download is ready");
         EXPECT_EQ(Utf8(m->GetNotificationParam()), "P100");
     }},
    {"details/term_information.xml", [](CMirelRespXmlBase* r) {
         auto* t = As<CMirelRespXmlTermInformation>(r);
         ASSERT_NE(t, nullptr);
         // The line break inside the text has to survive. Collapsing white space while reading
         // would run the paragraphs of the terms together.
         EXPECT_EQ(Utf8(t->GetValue()), "Terms text\nline two");
         // The terms text can come without a version. The string is then empty, and the text is
         // still filled.
         EXPECT_TRUE(t->GetDisclaimerVersion().IsEmpty());
     }},
};

// Replies about buying and downloading. Several functions share a class here, so the cases check
// which class a reply gets as well as its fields.
const ReplyCase kPurchaseCases[] = {
    {"purchase/download.xml", [](CMirelRespXmlBase* r) {
         ASSERT_TRUE(IsExactly<CMirelRespXmlDownloadUri>(r));
         auto* d = As<CMirelRespXmlDownloadUri>(r);
         EXPECT_EQ(Utf8(d->GetDownloadUri()), "http://dl.example/p.pkg");
         // Both sizes are doubles, and the fraction of 2.5 must be kept. The values are exact in
         // binary, so the comparison does not depend on rounding.
         EXPECT_DOUBLE_EQ(d->GetContentsSize(), 2048.0);
         EXPECT_DOUBLE_EQ(d->GetInstallSize(), 2.5);
         EXPECT_EQ(Utf8(d->GetProductId()), "P1");
         EXPECT_EQ(Utf8(d->GetProductName()), "Trail");
     }},
    {"purchase/download_ex_lowercase.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlDownloadUri>(r);
         ASSERT_NE(d, nullptr);
         // This case and the next two go together: two spellings of the field name both fill the
         // address, and a third one leaves it empty. Dropping either accepted spelling breaks one
         // of the first two cases.
         EXPECT_EQ(Utf8(d->GetDownloadUri()), "http://dl.example/lower.pkg");
     }},
    {"purchase/download_ex_capitals.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlDownloadUri>(r);
         ASSERT_NE(d, nullptr);
         EXPECT_EQ(Utf8(d->GetDownloadUri()), "http://dl.example/upper.pkg");
     }},
    {"purchase/download_ex_other_name.xml", [](CMirelRespXmlBase* r) {
         auto* d = As<CMirelRespXmlDownloadUri>(r);
         ASSERT_NE(d, nullptr);
         // An unknown field name is no error. The response is still made and only the address
         // stays empty, so a caller has to test the address before using it.
         EXPECT_TRUE(d->GetDownloadUri().IsEmpty());
     }},
    {"purchase/easybuy_purchase.xml", [](CMirelRespXmlBase* r) {
         ASSERT_TRUE(IsExactly<CMirelRespXmlPurchase>(r));
         auto* p = As<CMirelRespXmlPurchase>(r);
         EXPECT_TRUE(p->GetSuccessYn());
         EXPECT_EQ(Utf8(p->GetOrderId()), "O-E1");
         EXPECT_EQ(Utf8(p->GetDownloadUri()), "http://dl.example/e.pkg");
     }},
    {"purchase/cyber_cash_purchase_failed.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlPurchase>(r);
         ASSERT_NE(p, nullptr);
         // A failed purchase still decodes into a full response with its order id. The failure
         // shows in this flag, not in a null response, so callers must look at the flag.
         EXPECT_FALSE(p->GetSuccessYn());
         EXPECT_EQ(Utf8(p->GetOrderId()), "O-C1");
     }},
    {"purchase/confirm_opt_billing.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlConfirmOptBillingPurchase>(r);
         ASSERT_NE(p, nullptr);
         // The response joins download fields, purchase fields and its own payment fields.
         // Checking a copy as well shows that all three groups are copied.
         CMirelRespXmlConfirmOptBillingPurchase copy(*p);
         for (auto* e : {p, &copy}) {
             EXPECT_EQ(Utf8(e->GetDownloadUri()), "http://dl.example/o.pkg");
             EXPECT_DOUBLE_EQ(e->GetContentsSize(), 10.0);
             // The sizes 10.0 and 12.5 differ, so a swap of the two would be seen.
             EXPECT_DOUBLE_EQ(e->GetInstallSize(), 12.5);
             EXPECT_EQ(Utf8(e->GetProductName()), "Radar");
             EXPECT_EQ(Utf8(e->GetOrderId()), "O-2");
             EXPECT_TRUE(e->GetSuccessYn());
             EXPECT_EQ(Utf8(e->GetPaymentId()), "PAY2");
             EXPECT_EQ(Utf8(e->GetPaymentStatusCd()), "OK");
             EXPECT_EQ(Utf8(e->GetPaymentRequestCompleteDate()), "2026-06-01");
         }
     }},
    {"purchase/initiate_psms.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlInitiatePSMSPurchaseNS>(r);
         ASSERT_NE(p, nullptr);
         // True is the default here, unlike most flags in these tests. Only an explicit value
         // turns sending off, and the no_sms case below covers that.
         EXPECT_TRUE(p->GetSendSms());   // missing: stays true
         EXPECT_EQ(p->GetResponseTime(), 30);
         EXPECT_EQ(p->GetRetryCount(), 0);   // "three"
         // The reply packs two short codes into one string, separated by a semicolon, and the
         // message field does the same with two texts. The response leaves both unsplit, so the
         // caller has to separate them and pair the parts by position.
         EXPECT_EQ(Utf8(p->GetShortCode()), "1234;5678");
         EXPECT_EQ(Utf8(p->GetMessage()), "BUY A;BUY B");
         EXPECT_EQ(Utf8(p->GetRandomKey()), "RK");
         EXPECT_EQ(Utf8(p->GetConfirmMsg()), "Confirm?");
         EXPECT_EQ(Utf8(p->GetTncMsg()), "Terms");
         EXPECT_EQ(Utf8(p->GetPaymentId()), "PAY3");
     }},
    {"purchase/initiate_psms_no_sms.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlInitiatePSMSPurchaseNS>(r);
         ASSERT_NE(p, nullptr);
         EXPECT_FALSE(p->GetSendSms());
     }},
    {"purchase/initiate_opt_billing.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlInitiateOptBillingPurchase>(r);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(Utf8(p->GetOptUrl()), "http://opt.example/bill");
         EXPECT_EQ(Utf8(p->GetApnName()), "opt.apn");
         // A numeric retry count is read here, whereas the word "three" in the reply above gives
         // 0.
         EXPECT_EQ(p->GetRetryCount(), 2);
     }},
    {"purchase/micro_purchase.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlMicroPurchase>(r);
         ASSERT_NE(p, nullptr);
         // The name rule depends on the function: the downloadEx replies above accept more than
         // one spelling, this one does not. The product name and order id are still filled, so an
         // empty address does not mean an empty reply.
         EXPECT_TRUE(p->GetDownloadUri().IsEmpty());   // must be "downloadUri" exactly
         EXPECT_DOUBLE_EQ(p->GetContentsSize(), 0.0);
         EXPECT_EQ(Utf8(p->GetProductName()), "Micro");
         EXPECT_EQ(Utf8(p->GetOrderId()), "O-5");
     }},
    {"purchase/check_prepaid_card.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlCheckPrepaidCard>(r);
         ASSERT_NE(p, nullptr);
         // The balance is a ready sentence with amount and currency, meant as text. The register
         // reply below gives the bare amount instead, so the two cannot be handled alike.
         EXPECT_EQ(Utf8(p->GetBalanceInfo()), "10.00 EUR left");
     }},
    {"purchase/register_prepaid_card.xml", [](CMirelRespXmlBase* r) {
         auto* p = As<CMirelRespXmlRegisterPrepaidCard>(r);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(Utf8(p->GetBalance()), "10.00");
     }},
    {"purchase/mo_delivery_result.xml", [](CMirelRespXmlBase* r) {
         // This function has no fields of its own and gets a plain base response. The function id
         // is still set, so the caller can see which request was answered. EXPECT is enough
         // because nothing is cast or used as a subclass.
         EXPECT_TRUE(IsExactly<CMirelRespXmlBase>(r));
         EXPECT_EQ(r->GetFunctionId(), EMirelXmlFunction_MODeliveryResult);
     }},
};

// Replies about the account, the country and the settings, and the small ones that carry one or
// two counts. Many of the checks pin what happens to missing or misspelt fields.
const ReplyCase kAccountCases[] = {
    {"account/login.xml", [](CMirelRespXmlBase* r) {
         auto* l = As<CMirelRespXmlLogin>(r);
         ASSERT_NE(l, nullptr);
         CMirelRespXmlLogin copy(*l);
         for (auto* e : {l, &copy}) {
             EXPECT_EQ(Utf8(e->GetUserId()), "U-42");
             EXPECT_TRUE(e->GetCardInfo());
             // The misspelling is part of the protocol. Correcting it in the field table would
             // leave the address empty for real replies; the login_defaults case makes sure that
             // the correct spelling is not accepted.
             EXPECT_EQ(Utf8(e->GetEmailId()), "ann@example.org");   // wire name "emialID"
             EXPECT_EQ(Utf8(e->GetPassword()), "s3cret-Pw");
             EXPECT_EQ(Utf8(e->GetBirthYear()), "1990");
             // The month is text and keeps its leading zero. As a number it would come back as 7
             // and no longer match a two-digit form. The age below, in contrast, is an integer.
             EXPECT_EQ(Utf8(e->GetBirthMonth()), "07");
             EXPECT_EQ(Utf8(e->GetBirthDay()), "14");
             EXPECT_EQ(e->GetRealAge(), 25);
             EXPECT_TRUE(e->GetNameAuthYn());
             EXPECT_FALSE(e->GetSmartClsf());
             EXPECT_EQ(e->GetGender(), 1);
             EXPECT_EQ(Utf8(e->GetIranDebitUrl()), "http://debit.example/");
             // Despite its ending this is a number, not a flag. The login cases expect three
             // different values, 1, 0 and 2, so it must not be tested as true or false.
             EXPECT_EQ(e->GetPushSvcYn(), 1);
         }
     }},
    {"account/login_defaults.xml", [](CMirelRespXmlBase* r) {
         auto* l = As<CMirelRespXmlLogin>(r);
         ASSERT_NE(l, nullptr);
         EXPECT_TRUE(l->GetEmailId().IsEmpty());   // "emailID" is not the wire name
         // 2 is the expected gender both here and in the next case, while the full login reply
         // gives 1.
         EXPECT_EQ(l->GetGender(), 2);
         EXPECT_EQ(l->GetPushSvcYn(), 0);          // "Y" read as a number
     }},
    {"account/login_no_push.xml", [](CMirelRespXmlBase* r) {
         auto* l = As<CMirelRespXmlLogin>(r);
         ASSERT_NE(l, nullptr);
         // 2 differs from the 0 that an unreadable value gives in the case above, so the two
         // situations stay apart.
         EXPECT_EQ(l->GetPushSvcYn(), 2);
         EXPECT_EQ(l->GetGender(), 2);
     }},
    {"account/check_duplication.xml", [](CMirelRespXmlBase* r) {
         auto* l = As<CMirelRespXmlLogin>(r);
         ASSERT_NE(l, nullptr);
         // The duplication check reuses the login class. The id has to remain that of the function
         // asked for, or the answer would look like a login.
         EXPECT_EQ(r->GetFunctionId(), EMirelXmlFunction_checkDuplication);
         EXPECT_EQ(Utf8(l->GetUserId()), "U-45");
     }},
    {"account/join_register.xml", [](CMirelRespXmlBase* r) {
         auto* j = As<CMirelRespXmlJoinRegister>(r);
         ASSERT_NE(j, nullptr);
         EXPECT_EQ(Utf8(j->GetUserId()), "U-46");
         EXPECT_EQ(Utf8(j->GetIranDebitUrl()), "http://debit.example/j");
     }},
    {"account/country_search_ex.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlCountrySearch>(r);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Utf8(c->GetCountryUrl()), "http://store.example/de");
         EXPECT_EQ(Utf8(c->GetCountryCode()), "DE");
         // This case and the next have opposite values for the free store flag and for the three
         // currency flags. A flag that was never read, or always had one value, would fail in one
         // of them.
         EXPECT_FALSE(c->GetFreeStoreClsf());
         EXPECT_TRUE(c->GetCurrencyUnitPrecedes());
         EXPECT_TRUE(c->GetCurrencyUnitHasPenny());
         EXPECT_EQ(c->GetSnsVal(), 7);
         EXPECT_FALSE(c->GetCurrencyUnitDivision());
     }},
    {"account/country_search.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlCountrySearch>(r);
         ASSERT_NE(c, nullptr);
         EXPECT_TRUE(c->GetFreeStoreClsf());
         EXPECT_EQ(Utf8(c->GetDescription()), "France");
         EXPECT_FALSE(c->GetCurrencyUnitPrecedes());
         EXPECT_FALSE(c->GetCurrencyUnitHasPenny());
         // 3 here against 7 in the case above, so the value cannot be a constant.
         EXPECT_EQ(c->GetSnsVal(), 3);
         EXPECT_TRUE(c->GetCurrencyUnitDivision());
     }},
    {"account/comment_modify.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlCommentModify>(r);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Utf8(c->GetCommentTitle()), "Edited");
         EXPECT_EQ(c->GetAverageRating(), 6);
         EXPECT_EQ(Utf8(c->GetWriter()), "Ann");
     }},
    {"account/rating_authority_0.xml", [](CMirelRespXmlBase* r) {
         auto* a = As<CMirelRespXmlRatingAuthority>(r);
         ASSERT_NE(a, nullptr);
         // 0 is a valid authority and has to come through as 0. The five authority cases together
         // give the rule: 0 and 2 are kept, while 5, -1 and a missing value all become 1.
         EXPECT_EQ(a->GetAuthorityRating(), 0);
         EXPECT_EQ(a->GetRatingValue(), 8);
     }},
    {"account/rating_authority_2.xml", [](CMirelRespXmlBase* r) {
         EXPECT_EQ(As<CMirelRespXmlRatingAuthority>(r)->GetAuthorityRating(), 2);
     }},
    {"account/rating_authority_5.xml", [](CMirelRespXmlBase* r) {
         // A value above the range becomes 1, not the nearest limit: clamping 5 would give 2.
         EXPECT_EQ(As<CMirelRespXmlRatingAuthority>(r)->GetAuthorityRating(), 1);
     }},
    {"account/rating_authority_minus1.xml", [](CMirelRespXmlBase* r) {
         // Clamping -1 would give 0, which is a different authority, so the fallback is 1 here as
         // well.
         EXPECT_EQ(As<CMirelRespXmlRatingAuthority>(r)->GetAuthorityRating(), 1);
     }},
    {"account/rating_authority_missing.xml", [](CMirelRespXmlBase* r) {
         EXPECT_EQ(As<CMirelRespXmlRatingAuthority>(r)->GetAuthorityRating(), 1);
         // The fallback concerns the authority alone. The rating value in the same reply is still
         // read.
         EXPECT_EQ(As<CMirelRespXmlRatingAuthority>(r)->GetRatingValue(), 4);
     }},
    {"account/upgrade_kill_count.xml", [](CMirelRespXmlBase* r) {
         auto* c = As<CMirelRespXmlGetUpgradeNKillCount>(r);
         ASSERT_NE(c, nullptr);
         // The counts and the timer are all integers, so they have different values, 3, 1 and 60,
         // to expose a mix-up.
         EXPECT_EQ(c->GetUpgradeCount(), 3);
         EXPECT_EQ(c->GetKillCount(), 1);
         EXPECT_EQ(c->GetTimer(), 60);
     }},
    {"account/upgrade_kill_count_lowercase.xml", [](CMirelRespXmlBase* r) {
         // Field names are matched with their case. A name in lower case counts as missing, and
         // the count stays 0 without any error.
         EXPECT_EQ(As<CMirelRespXmlGetUpgradeNKillCount>(r)->GetUpgradeCount(), 0);
     }},
    {"account/updated_count.xml", [](CMirelRespXmlBase* r) {
         EXPECT_EQ(As<CMirelRespXmlGetUpdatedCount>(r)->GetUpdatedCount(), 11);
     }},
    {"account/verification_authority.xml", [](CMirelRespXmlBase* r) {
         // authority_ starts as false, so true can only come from the row that ReadList looks up.
         EXPECT_TRUE(As<CMirelRespXmlVerificationAuthority>(r)->GetAuthority());
     }},
    {"account/main_items.xml", [](CMirelRespXmlBase* r) {
         auto* m = As<CMirelRespXmlGetMainItems>(r);
         ASSERT_NE(m, nullptr);
         EXPECT_EQ(Utf8(m->GetBannerProductId()), "P100");
         EXPECT_EQ(m->GetBannerType(), 1);
         EXPECT_EQ(Utf8(m->GetBannerTitle()), "Main");
         // One reply brings both the banner fields and the count of updates, so the main page
         // needs no second response for the number.
         EXPECT_EQ(m->GetUpdatedCount(), 6);
     }},
    {"account/name_auth_setting.xml", [](CMirelRespXmlBase* r) {
         EXPECT_EQ(As<CMirelRespXmlNameAuthSetting>(r)->GetRealAge(), 0);
     }},
    {"account/uxb_configuration.xml", [](CMirelRespXmlBase* r) {
         EXPECT_EQ(Utf8(As<CMirelRespXmlGetUxbConfiguration>(r)->GetUxbConfigurationUrl()),
                   "http://cfg.example/MirelConfig.ini");
     }},
};

// The parameter interface is used in place of TestWithParam because ReplyTest already derives from
// the gtest Test class, and TestWithParam would bring in a second one. SetUp and TearDown run for
// every case, so each gets a host root and a utility singleton of its own.
class ReplyFixtures : public mireltest::ReplyTest, public ::testing::WithParamInterface<ReplyCase> {};

// The single test body for the four tables. A new reply needs a fixture file and a table row, not
// another test.
TEST_P(ReplyFixtures, DecodesIntoItsResponse) {
    std::unique_ptr<CMirelRespXmlBase> response = Decode(GetParam().fixture);
    // Decode gives null when the parser cannot be constructed or makes no response. The test has
    // to stop here, because many checks call methods on the pointer without testing it. The
    // fixture path is added to the message to name the reply.
    ASSERT_NE(response, nullptr) << GetParam().fixture;
    GetParam().check(response.get());
}

// Builds the test name from the fixture path, in place of the running number that gtest would use.
// Names have to be unique within one table, so two paths that differ only in punctuation would
// clash: a-b.xml and a_b.xml both become a_b.
std::string CaseName(const ::testing::TestParamInfo<ReplyCase>& info) {
    std::string name = info.param.fixture;
    for (char& c : name) {
        // gtest allows only letters, digits and underscores in a parameter name. The cast is
        // needed because isalnum is undefined for negative values, which a plain char can have for
        // bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    // Drops the last four characters, which are "_xml" after the loop: "lists/wish_list.xml"
    // becomes "lists_wish_list_xml" and then "lists_wish_list". This relies on an extension of
    // three letters; with another length the name would be cut in the wrong place.
    return name.substr(0, name.size() - 4);
}

INSTANTIATE_TEST_SUITE_P(Lists, ReplyFixtures, ::testing::ValuesIn(kListCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Details, ReplyFixtures, ::testing::ValuesIn(kDetailCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Purchase, ReplyFixtures, ::testing::ValuesIn(kPurchaseCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Account, ReplyFixtures, ::testing::ValuesIn(kAccountCases), CaseName);

}  // namespace

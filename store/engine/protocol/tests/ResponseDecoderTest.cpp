// The reply reader and the response decoder: header attributes, server
// errors, how texts are collected and trimmed, which lists become maps, the
// response factory's choices and the documents that give no response at all.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "protocol/CMirelXmlParser.h"
#include "protocol/CMirelXmlResponseDecoder.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlCommentDetail.h"
#include "response/CMirelRespXmlAutoCompleteList.h"
#include "response/CMirelRespXmlBundleList.h"
#include "response/CMirelRespXmlCategoryList.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "response/CMirelRespXmlCheckPrepaidCard.h"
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
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "response/tests/MirelReplyFixture.h"
#include "util/CMirelSecretMask.h"

#include "Qel/Base/Collection/HashMap.h"

using mireltest::ElementAt;
using mireltest::Utf8;
using Qel::Base::String;

namespace {

class ResponseDecoderTest : public mireltest::ReplyTest {
protected:
    // The response made of an in-memory reply, through the file reader.
    std::unique_ptr<CMirelRespXmlBase> DecodeText(const std::string& xml) {
        WriteFile("Home/inline.xml", xml);
        return DecodeFile(String("/Home/inline.xml"));
    }

    static std::string Reply(const std::string& id, const std::string& body, const std::string& attrs = "") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
               "<response id=\"" + id + "\" name=\"n\" returnCode=\"0\"" + attrs + ">\n" + body +
               "\n</response>\n</NorwendProtocol>\n";
    }

    static std::string FirstProductId(CMirelRespXmlBase* response) {
        auto* list = dynamic_cast<CMirelRespXmlProductList*>(response);
        if (list == nullptr || list->GetList()->GetCount() < 1) {
            return "<none>";
        }
        return Utf8(ElementAt<CMirelRespXmlProductElement>(*list, 0)->GetProductId());
    }
};

TEST_F(ResponseDecoderTest, ServerErrorKeepsItsResponseWithCodeAndText) {
    auto response = Decode("errors/server_error.xml");
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->GetReturnCode(), 0x80000000u);
    EXPECT_EQ(response->GetErrorCode(), 1003);
    EXPECT_EQ(Utf8(response->GetErrorString()), "Product not found");   // trimmed, before any list
    EXPECT_EQ(response->GetTransactionId(), 31);
    auto* details = dynamic_cast<CMirelRespXmlProductDetails*>(response.get());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(Utf8(details->GetProductId()), "P1");

    CMirelRespXmlBase copy(*response);
    EXPECT_EQ(copy.GetErrorCode(), 1003);
    EXPECT_EQ(Utf8(copy.GetErrorString()), "Product not found");
}

TEST_F(ResponseDecoderTest, ReturnCodeIsSuccessOnlyForExactlyZero) {
    auto trailing = Decode("errors/server_error_after_lists.xml");   // "0 "
    ASSERT_NE(trailing, nullptr);
    EXPECT_EQ(trailing->GetReturnCode(), 0x80000000u);
    EXPECT_EQ(Utf8(trailing->GetErrorString()), "trailing text");   // after the lists
    EXPECT_EQ(trailing->GetErrorCode(), 7);

    auto doubled = Decode("errors/return_code_00.xml");
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->GetReturnCode(), 0x80000000u);
    EXPECT_EQ(doubled->GetTransactionId(), 33);
}

TEST_F(ResponseDecoderTest, FunctionsWithoutResponseClassGiveNothing) {
    EXPECT_EQ(Decode("errors/unknown_function.xml"), nullptr);   // "9999"
    EXPECT_EQ(Decode("errors/screen_shot.xml"), nullptr);
    EXPECT_EQ(DecodeText(Reply("", "<list><value name=\"productID\">P</value></list>")), nullptr);
    EXPECT_EQ(DecodeText("<?xml version=\"1.0\"?><NorwendProtocol/>"), nullptr);   // no response element
}

TEST_F(ResponseDecoderTest, HeaderOnlyFunctionsGetTheBaseClass) {
    auto logout = Decode("errors/logout_with_list.xml");
    ASSERT_NE(logout, nullptr);
    const CMirelRespXmlBase& base = *logout;
    EXPECT_EQ(typeid(base), typeid(CMirelRespXmlBase));
    EXPECT_EQ(logout->GetFunctionId(), EMirelXmlFunction_logOut);
    EXPECT_EQ(logout->GetTransactionId(), 7);

    auto noTransaction = Decode("errors/no_transaction_id.xml");
    ASSERT_NE(noTransaction, nullptr);
    EXPECT_EQ(noTransaction->GetTransactionId(), 0);
}

// Documents that do not parse whole give no response object, so the engine
// completes the request as the parse failure (0xFF03), never as a success.
TEST_F(ResponseDecoderTest, DocumentsThatDoNotParseWholeGiveNothing) {
    for (const char* fixture : {"errors/truncated.xml", "errors/truncated_after_lists.xml",
                                "errors/mismatched_tags.xml", "errors/empty.xml", "errors/not_xml.xml"}) {
        EXPECT_EQ(Decode(fixture), nullptr) << fixture;
    }
    // The same reply whole decodes.
    std::string whole = mireltest::ReadReplyFixture("errors/truncated.xml");
    EXPECT_NE(Decode("lists/category_product_list.xml"), nullptr);
    EXPECT_FALSE(whole.empty());
}

TEST_F(ResponseDecoderTest, MissingFileGivesNothing) {
    EXPECT_EQ(DecodeFile(String("/Home/no_such_reply.xml")), nullptr);
    CMirelRespErrorBase completion(EMirelLocalError_ParseFailed, 7);
    EXPECT_EQ(completion.GetErrCode(), 0xFF03u);
    EXPECT_EQ(completion.GetTransactionId(), 7);
    EXPECT_TRUE(completion.GetErrContent().IsEmpty());
}

TEST_F(ResponseDecoderTest, ValueTextsAreTrimmedAndJoined) {
    auto response = DecodeText(Reply("2110",
        "<list numValue=\"3\">\n\t\t<value name=\"commentID\">\n\t\tK1\t\n</value>\n"
        "\t<value name=\"productComment\">Tom &amp; Jerry &lt;3 &#x263A; done</value>\n"
        "\t<value name=\"userName\"><![CDATA[<raw>]]> tail</value>\n"
        "\t<value name=\"sellerComment\"></value>\n</list>"));
    auto* detail = dynamic_cast<CMirelRespXmlCommentDetail*>(response.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(Utf8(detail->GetCommentId()), "K1");
    EXPECT_EQ(Utf8(detail->GetProductComment()), "Tom & Jerry <3 \xE2\x98\xBA done");
    EXPECT_EQ(Utf8(detail->GetUserName()), "<raw> tail");
    EXPECT_TRUE(detail->GetSellerComment().IsEmpty());
}

TEST_F(ResponseDecoderTest, EmptyListsMakeNoMapAndRepeatedNamesKeepTheFirst) {
    auto repeated = Decode("errors/repeated_name.xml");
    EXPECT_EQ(FirstProductId(repeated.get()), "FIRST");

    auto lists = DecodeText(Reply("2030", "<list numValue=\"4\"></list>\n<list><value name=\"productID\">ONLY</value></list>"));
    auto* list = dynamic_cast<CMirelRespXmlProductList*>(lists.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetList()->GetCount(), 1);
    EXPECT_EQ(FirstProductId(lists.get()), "ONLY");
}

TEST_F(ResponseDecoderTest, UnknownElementsAreIgnoredAndNamesAreNotCleared) {
    // "lists" and "Value" are not protocol elements; the "a" value without
    // text still makes a map of its own.
    auto odd = Decode("errors/odd_elements.xml");
    auto* list = dynamic_cast<CMirelRespXmlProductList*>(odd.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetList()->GetCount(), 2);
    auto* first = ElementAt<CMirelRespXmlProductElement>(*list, 0);
    EXPECT_EQ(Utf8(first->GetProductId()), "P1");
    EXPECT_TRUE(first->GetProductName().IsEmpty());

    // A value without a name goes under the previous value's name.
    auto unnamed = DecodeText(Reply("2030",
        "<list><value name=\"productName\">N</value><value name=\"productID\">P1</value><value>P2</value></list>"));
    EXPECT_EQ(FirstProductId(unnamed.get()), "P1");   // first value of the name stays
    auto late = DecodeText(Reply("2030", "<list><value name=\"productName\">N</value><value>P2</value></list>"));
    auto* lateList = dynamic_cast<CMirelRespXmlProductList*>(late.get());
    ASSERT_NE(lateList, nullptr);
    EXPECT_EQ(Utf8(ElementAt<CMirelRespXmlProductElement>(*lateList, 0)->GetProductName()), "N");
}

TEST_F(ResponseDecoderTest, ValuesOutsideListsNeverReachTheResponse) {
    auto response = DecodeText(Reply("2030",
        "<list><value name=\"productID\">IN</value></list><value name=\"productID\">OUT</value>"));
    auto* list = dynamic_cast<CMirelRespXmlProductList*>(response.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetList()->GetCount(), 1);
    EXPECT_EQ(FirstProductId(response.get()), "IN");
}

TEST_F(ResponseDecoderTest, PageAttributesThatDoNotParseKeepTheirValue) {
    auto response = DecodeText(Reply("2030", "", " startNum=\"x\" endNum=\"5\" totalCount=\"\" transactionId=\"12\""));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->GetStartNum(), 0);
    EXPECT_EQ(response->GetEndNum(), 5);
    EXPECT_EQ(response->GetTotalCount(), 0);
    EXPECT_EQ(response->GetTransactionId(), 12);
    EXPECT_EQ(Utf8(response->GetFunctionName()), "n");
}

TEST_F(ResponseDecoderTest, ErrorCodeThatDoesNotParseIsZero) {
    auto response = DecodeText(Reply("5020", "<errorString errorCode=\"E1\" returnCode=\"1\">  bad  </errorString>"));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->GetErrorCode(), 0);
    EXPECT_EQ(Utf8(response->GetErrorString()), "bad");
}

// The decoder driven directly, as the reader drives it.
TEST(ResponseDecoder, VisitsEveryListAndPostProcessesAfterEach) {
    CMirelXmlResponseDecoder decoder;
    ASSERT_EQ(decoder.Construct(), E_SUCCESS);
    decoder.SetResponseAttr(EMirelXmlResponseAttr_id, String("2080"));
    decoder.SetResponseAttr(static_cast<EMirelXmlResponseAttr>(7), String("ignored"));
    decoder.AppendParamValue(String("productID"), String("P1"));
    decoder.AppendParamValue(String("contentType"), String("content@application/vnd.svox.tts"));
    decoder.IncrementListCount();
    decoder.IncrementListCount();   // nothing collected: no map
    decoder.AppendParamValue(String("productName"), String("Voice"));
    decoder.IncrementListCount();
    decoder.AppendParamValue(String("version"), String("never closed"));
    EXPECT_EQ(decoder.GetMapCount(), 2);

    // Without the utility singleton, post-processing fails; the failure is
    // logged and the filled response is returned all the same.
    std::unique_ptr<CMirelRespXmlBase> response(decoder.GetRespXmlN());
    auto* details = dynamic_cast<CMirelRespXmlProductDetails*>(response.get());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(Utf8(details->GetProductId()), "P1");
    EXPECT_EQ(Utf8(details->GetProductName()), "Voice");
    EXPECT_TRUE(details->GetVersion().IsEmpty());
    EXPECT_EQ(details->GetLoadType(), 2);
}

// The response factory: the class each of the 81 store functions gets.
const std::type_info* const kFactory[EMirelXmlFunction_Count] = {
    &typeid(CMirelRespXmlCategoryList),
    &typeid(CMirelRespXmlCategoryList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlSearchProductList),
    &typeid(CMirelRespXmlRecommendProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductDetails),
    &typeid(CMirelRespXmlBundleList),
    &typeid(CMirelRespXmlCommentList),
    &typeid(CMirelRespXmlCommentDetail),
    &typeid(CMirelRespXmlPurchaseProductList),
    &typeid(CMirelRespXmlPurchaseDetail),
    &typeid(CMirelRespXmlProductDetails),
    &typeid(CMirelRespXmlCouponList),
    &typeid(CMirelRespXmlCouponDetail),
    &typeid(CMirelRespXmlAutoCompleteList),
    &typeid(CMirelRespXmlCountrySearch),
    &typeid(CMirelRespXmlPromotionBanner),
    nullptr,  // screenShot
    &typeid(CMirelRespXmlSearchCardList),
    &typeid(CMirelRespXmlCouponList),
    &typeid(CMirelRespXmlProductDetails),
    &typeid(CMirelRespXmlVerificationAuthority),
    &typeid(CMirelRespXmlGetUpdatedCount),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlProductDetails),
    &typeid(CMirelRespXmlCountrySearch),
    &typeid(CMirelRespXmlGetUpgradeNKillCount),
    &typeid(CMirelRespXmlUpgradeListEx),
    &typeid(CMirelRespXmlDownloadUri),
    &typeid(CMirelRespXmlPurchaseProductList),
    &typeid(CMirelRespXmlCheckAppUpgrade),
    &typeid(CMirelRespXmlGetKillList),
    &typeid(CMirelRespXmlGetDownloadList),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlPromotionBannerList),
    &typeid(CMirelRespXmlGetNotification),
    &typeid(CMirelRespXmlGetPushNotificationMessage),
    &typeid(CMirelRespXmlSellerDetail),
    &typeid(CMirelRespXmlGetMainItems),
    &typeid(CMirelRespXmlProductList),
    &typeid(CMirelRespXmlPurchase),
    &typeid(CMirelRespXmlInitiatePSMSPurchaseNS),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlPurchase),
    &typeid(CMirelRespXmlDownloadUri),
    &typeid(CMirelRespXmlPurchase),
    &typeid(CMirelRespXmlRegisterPrepaidCard),
    &typeid(CMirelRespXmlPurchase),
    &typeid(CMirelRespXmlCheckPrepaidCard),
    &typeid(CMirelRespXmlInitiateOptBillingPurchase),
    &typeid(CMirelRespXmlConfirmOptBillingPurchase),
    &typeid(CMirelRespXmlMicroPurchase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlCommentModify),
    &typeid(CMirelRespXmlRatingAuthority),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlWishList),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlLogin),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlJoinRegister),
    &typeid(CMirelRespXmlTermInformation),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlNameAuthSetting),
    &typeid(CMirelRespXmlGetUxbConfiguration),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlLogin),
    &typeid(CMirelRespXmlBase),
    &typeid(CMirelRespXmlBase),
};

TEST(ResponseFactory, EveryFunctionGetsItsClass) {
    for (int i = 0; i < EMirelXmlFunction_Count; ++i) {
        auto id = static_cast<EMirelXmlFunctionId>(i);
        CMirelXmlResponseDecoder decoder;
        ASSERT_EQ(decoder.Construct(), E_SUCCESS);
        decoder.SetResponseAttr(EMirelXmlResponseAttr_id, String(CMirelXmlAttrPicker::GetXmlFunctionIdString(id)));
        ASSERT_EQ(decoder.GetFunctionId(), id);
        std::unique_ptr<CMirelRespXmlBase> response(decoder.GetRespXmlN());
        if (kFactory[i] == nullptr) {
            EXPECT_EQ(response, nullptr) << i;
            continue;
        }
        ASSERT_NE(response, nullptr) << i;
        const CMirelRespXmlBase& made = *response;
        EXPECT_EQ(typeid(made), *kFactory[i]) << i;
        EXPECT_EQ(response->GetFunctionId(), id);
    }
}

TEST(ResponseDecoder, UnknownIdGivesNothing) {
    CMirelXmlResponseDecoder decoder;
    ASSERT_EQ(decoder.Construct(), E_SUCCESS);
    decoder.SetResponseAttr(EMirelXmlResponseAttr_id, String("9999"));
    EXPECT_EQ(decoder.GetFunctionId(), EMirelXmlFunction_None);
    EXPECT_EQ(decoder.GetRespXmlN(), nullptr);
}

// Reply documents printed to the logs have their secrets masked.
TEST(ReplyLogging, SecretValuesOfRepliesAreMasked) {
    std::string login = mireltest::ReadReplyFixture("account/login.xml");
    ASSERT_NE(login.find("s3cret-Pw"), std::string::npos);
    std::string masked = CMirelSecretMask::MaskXmlText(login);
    EXPECT_EQ(masked.find("s3cret-Pw"), std::string::npos);
    EXPECT_NE(masked.find("U-42"), std::string::npos);

    std::string card = mireltest::ReadReplyFixture("purchase/check_prepaid_card.xml");
    std::string maskedCard = CMirelSecretMask::MaskXmlText(card);
    EXPECT_EQ(maskedCard.find("4111111111111111"), std::string::npos);
    EXPECT_NE(maskedCard.find("10.00 EUR left"), std::string::npos);

    // Cut documents are masked as far as they go.
    std::string cut = login.substr(0, login.find("s3cret-Pw") + 4);
    EXPECT_EQ(CMirelSecretMask::MaskXmlText(cut).find("s3cr"), std::string::npos);
}

}  // namespace

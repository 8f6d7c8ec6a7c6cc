// The response and element classes driven directly: defaults, Visit with no
// map or an empty one, deep copies, list copies and merges, and the product
// detail post-processing under the store test mode.

#include <memory>

#include <gtest/gtest.h>

#include "config/CMirelConfiguration.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "response/CMirelRespXmlCommentList.h"
#include "response/CMirelRespXmlGetDownloadElement.h"
#include "response/CMirelRespXmlGetKillElement.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "response/CMirelRespXmlPromotionBanner.h"
#include "response/CMirelRespXmlRecommendProductList.h"
#include "response/CMirelRespXmlSearchProductList.h"
#include "response/tests/MirelReplyFixture.h"
#include "util/CMirelUtil.h"

#include "Qel/Base/Collection/HashMap.h"

using mireltest::ElementAt;
using mireltest::Utf8;
using Qel::Base::String;
using Qel::Base::Collection::HashMap;

namespace {

// A map of new strings that deletes them, like the decoder's.
class Values {
public:
    Values(std::initializer_list<std::pair<const char*, const char*>> pairs)
        : map_(Qel::Base::Collection::ElementOwnership::Owned) {
        for (const auto& p : pairs) {
            map_.Add(new String(p.first), new String(p.second));
        }
    }
    HashMap* get() { return &map_; }

private:
    HashMap map_;
};

TEST(ResponseBase, NewXmlResponseHasTheDefaults) {
    CMirelRespXmlBase response;
    EXPECT_EQ(response.GetFunctionId(), EMirelXmlFunction_None);
    EXPECT_EQ(response.GetReturnCode(), 0u);
    EXPECT_EQ(response.GetStartNum(), 0);
    EXPECT_EQ(response.GetEndNum(), 0);
    EXPECT_EQ(response.GetTotalCount(), 0);
    EXPECT_EQ(response.GetErrorCode(), 0);
    EXPECT_TRUE(response.GetErrorString().IsEmpty());
    EXPECT_TRUE(response.GetFunctionName().IsEmpty());
    Values values{{"productID", "P1"}};
    EXPECT_FALSE(response.Visit(values.get()));
    EXPECT_EQ(response.VisitPostProcessing(), E_SUCCESS);
}

TEST(ResponseBase, ErrorAndOtherCompletions) {
    CMirelRespErrorBase unset;
    EXPECT_EQ(unset.GetErrCode(), 0u);
    CMirelRespErrorBase error(EMirelLocalError_Redirected, 9);
    error.SetErrContent(String("<html>moved</html>"));
    CMirelRespErrorBase copy(error);
    EXPECT_EQ(copy.GetErrCode(), 0xFF16u);
    EXPECT_EQ(copy.GetTransactionId(), 9);
    EXPECT_EQ(Utf8(copy.GetErrContent()), "<html>moved</html>");

    CMirelRespImgBase image(String("/Home/img/1.png"), 3);
    CMirelRespAppBase app(String("/Home/app.pkg"), String("a1"), 4);
    CMirelRespAppBase appCopy(app);
    EXPECT_EQ(Utf8(CMirelRespImgBase(image).GetImgPath()), "/Home/img/1.png");
    EXPECT_EQ(Utf8(appCopy.GetAppPath()), "/Home/app.pkg");
    EXPECT_EQ(Utf8(appCopy.GetAppId()), "a1");
    EXPECT_EQ(appCopy.GetTransactionId(), 4);
}

// Every Visit refuses a missing map and accepts an empty one unchanged.
TEST(ResponseVisit, NullMapIsRefusedAndEmptyMapChangesNothing) {
    Values empty{};
    CMirelRespXmlCheckAppUpgrade upgrade;
    upgrade.SetFunctionId(EMirelXmlFunction_checkAppUpgrade);
    EXPECT_FALSE(upgrade.Visit(nullptr));
    EXPECT_TRUE(upgrade.Visit(empty.get()));
    EXPECT_EQ(upgrade.GetUpgrade(), -1);

    CMirelRespXmlPromotionBanner banner;
    EXPECT_FALSE(banner.Visit(nullptr));
    EXPECT_TRUE(banner.Visit(empty.get()));

    CMirelRespXmlCommentList list;
    list.SetFunctionId(EMirelXmlFunction_commentList);
    EXPECT_FALSE(list.Visit(nullptr));
    EXPECT_TRUE(list.Visit(empty.get()));
    EXPECT_EQ(list.GetList()->GetCount(), 0);

    CMirelRespXmlGetKillElement kill;
    EXPECT_FALSE(kill.Visit(nullptr));
}

TEST(ResponseVisit, ElementWithoutFunctionFillsNothing) {
    Values values{{"GUID", "G"}, {"contentType", "application"}};
    CMirelRespXmlGetDownloadElement element;
    EXPECT_TRUE(element.Visit(values.get()));
    EXPECT_TRUE(element.GetGUID().IsEmpty());
    CMirelRespXmlGetDownloadElement copy(element);
    EXPECT_EQ(copy.GetFunctionId(), EMirelXmlFunction_None);
    EXPECT_EQ(copy.GetContentType(), EMirelXmlContentType_None);
    EXPECT_EQ(copy.GetLoadType(), 0);
}

TEST(ResponseVisit, UpgradeIndicatorKeepsTheLowEightBits) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"1", 1}, {"0", 0}, {"257", 1}, {"255", -1}, {"abc", 0}, {"-1", -1}};
    for (const auto& c : cases) {
        CMirelRespXmlCheckAppUpgrade upgrade;
        upgrade.SetFunctionId(EMirelXmlFunction_checkAppUpgrade);
        Values values{{"upgrade", c.text}};
        upgrade.Visit(values.get());
        EXPECT_EQ(upgrade.GetUpgrade(), c.expected) << c.text;
    }
}

TEST(ResponseVisit, LaterListsOverwriteEarlierValues) {
    CMirelRespXmlCheckAppUpgrade upgrade;
    upgrade.SetFunctionId(EMirelXmlFunction_checkAppUpgrade);
    Values first{{"snsVal", "3"}, {"uxbUrl", "http://a/"}};
    Values second{{"snsVal", "4"}};
    upgrade.Visit(first.get());
    upgrade.Visit(second.get());
    EXPECT_EQ(upgrade.GetSnsVal(), 4);
    EXPECT_EQ(Utf8(upgrade.GetUxbUrl()), "http://a/");
}

class ListCopies : public ::testing::Test {
protected:
    void Fill(CMirelRespXmlCommentList& list, std::initializer_list<const char*> ids) {
        list.SetFunctionId(EMirelXmlFunction_commentList);
        for (const char* id : ids) {
            Values values{{"commentID", id}, {"averageRating", "6"}};
            list.Visit(values.get());
        }
    }
    static std::string Id(CMirelRespXmlCommentList& list, int i) {
        return Utf8(ElementAt<CMirelRespXmlCommentElement>(list, i)->GetCommentId());
    }
};

TEST_F(ListCopies, CopiesShareNoElementAndDieInEitherOrder) {
    auto source = std::make_unique<CMirelRespXmlCommentList>();
    Fill(*source, {"a", "b", "c"});
    source->SetEndNum(3);
    auto copy = std::make_unique<CMirelRespXmlCommentList>(*source);
    ASSERT_EQ(copy->GetList()->GetCount(), 3);
    EXPECT_EQ(copy->GetEndNum(), 3);
    EXPECT_NE(copy->GetList()->GetAt(0), source->GetList()->GetAt(0));
    ElementAt<CMirelRespXmlCommentElement>(*source, 0)->SetCommentId(String("changed"));
    EXPECT_EQ(Id(*copy, 0), "a");
    source.reset();
    EXPECT_EQ(Id(*copy, 2), "c");
    auto again = std::make_unique<CMirelRespXmlCommentList>(*copy);
    copy.reset();
    EXPECT_EQ(Id(*again, 1), "b");
}

TEST_F(ListCopies, SetListReplacesTheElementsAndPagesMerge) {
    CMirelRespXmlCommentList kept;
    Fill(kept, {"old1", "old2"});
    CMirelRespXmlCommentList firstPage;
    Fill(firstPage, {"p1", "p2"});
    kept.SetList(firstPage.GetList());
    ASSERT_EQ(kept.GetList()->GetCount(), 2);
    EXPECT_EQ(Id(kept, 0), "p1");
    EXPECT_EQ(Id(kept, 1), "p2");
    kept.SetList(kept.GetList());   // its own list: nothing changes
    ASSERT_EQ(kept.GetList()->GetCount(), 2);
    EXPECT_EQ(Id(kept, 1), "p2");

    // A form merges the next page into the kept response.
    CMirelRespXmlCommentList nextPage;
    Fill(nextPage, {"p3"});
    kept.SetEndNum(2);
    for (int i = 0; i < nextPage.GetList()->GetCount(); ++i) {
        kept.GetList()->Add(new CMirelRespXmlCommentElement(*ElementAt<CMirelRespXmlCommentElement>(nextPage, i)));
    }
    kept.SetEndNum(kept.GetEndNum() + nextPage.GetList()->GetCount());
    EXPECT_EQ(kept.GetEndNum(), 3);
    EXPECT_EQ(Id(kept, 2), "p3");
}

TEST(ProductListCopies, SearchAndRecommendListsBecomeProductLists) {
    CMirelRespXmlSearchProductList search;
    search.SetFunctionId(EMirelXmlFunction_searchProductList);
    search.SetTotalCount(40);
    for (const char* id : {"S1", "S2"}) {
        Values values{{"productID", id}, {"price", "1.00"}, {"keyword", "k"}, {"categoryID", "C"}};
        search.Visit(values.get());
    }
    CMirelRespXmlProductList fromSearch(search);
    ASSERT_EQ(fromSearch.GetList()->GetCount(), 2);
    EXPECT_EQ(fromSearch.GetTotalCount(), 40);
    for (int i = 0; i < 2; ++i) {
        auto* element = fromSearch.GetList()->GetAt(i);
        EXPECT_EQ(typeid(*element), typeid(CMirelRespXmlProductElement));
        EXPECT_EQ(Utf8(ElementAt<CMirelRespXmlProductElement>(fromSearch, i)->GetPrice()), "1.00");
    }
    EXPECT_EQ(Utf8(ElementAt<CMirelRespXmlProductElement>(fromSearch, 1)->GetProductId()), "S2");

    CMirelRespXmlRecommendProductList recommend;
    recommend.SetFunctionId(EMirelXmlFunction_recommendProductList);
    Values values{{"productID", "R1"}, {"recommendReasonType", "2"}};
    recommend.Visit(values.get());
    CMirelRespXmlProductList fromRecommend(recommend);
    ASSERT_EQ(fromRecommend.GetList()->GetCount(), 1);
    EXPECT_EQ(Utf8(ElementAt<CMirelRespXmlProductElement>(fromRecommend, 0)->GetProductId()), "R1");
}

// The test purchase flag follows the store test mode of the settings.
class ProductDetailTestMode : public mireltest::ReplyTest {};

TEST_F(ProductDetailTestMode, TestPsmsFlagAppliesOnlyInTestMode) {
    for (int mode : {0, 1, 2}) {
        CMirelUtil::GetInstance()->Config()->SetMirelTestMode(mode, false);
        CMirelRespXmlProductDetails details;
        details.SetFunctionId(EMirelXmlFunction_productDetail);
        Values values{{"testPSMSPurchaseYn", "Y"}, {"pSmsPurchaseYN", "N"}};
        details.Visit(values.get());
        EXPECT_EQ(details.VisitPostProcessing(), E_SUCCESS);
        EXPECT_EQ(details.GetPsmsPurchaseYN(), mode >= 1) << mode;
        // Repeated post-processing gives the same result; copies keep it.
        details.VisitPostProcessing();
        EXPECT_EQ(CMirelRespXmlProductDetails(details).GetPsmsPurchaseYN(), mode >= 1);
    }
}

TEST(ProductDetailPostProcessing, FailsWithoutTheUtilitySingleton) {
    CMirelRespXmlProductDetails details;
    EXPECT_EQ(details.VisitPostProcessing(), E_FAILURE);
}

}  // namespace

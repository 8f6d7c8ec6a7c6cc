// The my-page area's shared texts and the phone applications it starts.
#include <string>

#include <gtest/gtest.h>

#include "MypageBase.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

TEST(MypageBaseTest, RankHeadsGradesAndTokens) {
    const std::pair<int, const char*> ranks[] = {
        {1, "1st: Ann"},    {2, "2nd: Ann"},    {3, "3rd: Ann"},    {4, "4th: Ann"},     {10, "10th: Ann"},
        {11, "11th: Ann"},  {12, "12th: Ann"},  {13, "13th: Ann"},  {21, "21st: Ann"},   {22, "22nd: Ann"},
        {23, "23rd: Ann"},  {111, "111th: Ann"}, {112, "112th: Ann"}, {101, "101st: Ann"},
    };
    for (const auto& [rank, text] : ranks) EXPECT_EQ(MypageBase::GetRankNameHeadText(rank, "Ann").ToUtf8(), text);
    const int grades[][3] = {{0, 4, 4}, {5, 2, 3}, {2, 5, -3}, {3, 3, 0}};
    for (const auto& g : grades) EXPECT_EQ(MypageBase::GetRelationGrade(g[0], g[1]), g[2]);
    EXPECT_EQ(MypageBase::GetTextByTokenTotalString("+49-170 123-45", "- ").ToUtf8(), "+4917012345");
    EXPECT_EQ(MypageBase::GetTextByTokenTotalString("", "-").ToUtf8(), "");
}

class MypageAppControlTest : public qeltest::HostRootTest {};

TEST_F(MypageAppControlTest, MessageDropsDashesCallsKeepThem) {
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.MESSAGE"), String("qel.appcontrol.operation.EDIT"));
    providers.Silent(String("qel.appcontrol.CALL"), String("qel.appcontrol.operation.DEFAULT"));
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  EXPECT_TRUE(MypageBase::AppControlMessage("010-1234-5678"));
                  EXPECT_TRUE(MypageBase::AppControlCall("010-1234-5678", true));
                  EXPECT_TRUE(MypageBase::AppControlCall("0101", false));
              }),
              E_SUCCESS);
    auto started = providers.Started();
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(started[0].arguments.size(), 3u);
    EXPECT_EQ(started[0].arguments[0].ToUtf8(), "type:SMS");
    EXPECT_EQ(started[0].arguments[2].ToUtf8(), "to:01012345678");
    EXPECT_EQ(started[1].arguments[0].ToUtf8(), "tel:010-1234-5678");
    EXPECT_EQ(started[1].arguments[1].ToUtf8(), "type:voice");
    EXPECT_EQ(started[2].arguments[1].ToUtf8(), "type:video");
}

}  // namespace

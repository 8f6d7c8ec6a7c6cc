// The my-page area's shared texts and the phone applications it starts.
#include <string>

#include <gtest/gtest.h>

#include "MypageBase.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

TEST(MypageBaseTest, RankHeadsGradesAndTokens) {
    // The last two digits go first: 11, 12 and 13 take "th", and so do 111 and 112. Otherwise the
    // last digit decides, so 21 and 101 take "st".
    const std::pair<int, const char*> ranks[] = {
        {1, "1st: Ann"},    {2, "2nd: Ann"},    {3, "3rd: Ann"},    {4, "4th: Ann"},     {10, "10th: Ann"},
        {11, "11th: Ann"},  {12, "12th: Ann"},  {13, "13th: Ann"},  {21, "21st: Ann"},   {22, "22nd: Ann"},
        {23, "23rd: Ann"},  {111, "111th: Ann"}, {112, "112th: Ann"}, {101, "101st: Ann"},
    };
    for (const auto& [rank, text] : ranks) EXPECT_EQ(MypageBase::GetRankNameHeadText(rank, "Ann").ToUtf8(), text);
    // Each row holds the two arguments and the grade expected. The grade is the first less the
    // second, 5 - 2 = 3 and 2 - 5 = -3, but with 0 first the second comes back as it is: 4, not
    // -4.
    const int grades[][3] = {{0, 4, 4}, {5, 2, 3}, {2, 5, -3}, {3, 3, 0}};
    for (const auto& g : grades) EXPECT_EQ(MypageBase::GetRelationGrade(g[0], g[1]), g[2]);
    // The second argument is a set of single separators, not one piece of text: dashes and spaces
    // are both dropped wherever they stand and the parts are joined.
    EXPECT_EQ(MypageBase::GetTextByTokenTotalString("+49-170 123-45", "- ").ToUtf8(), "+4917012345");
    EXPECT_EQ(MypageBase::GetTextByTokenTotalString("", "-").ToUtf8(), "");
}

class MypageAppControlTest : public qeltest::HostRootTest {};

TEST_F(MypageAppControlTest, MessageDropsDashesCallsKeepThem) {
    // Registered before anything is started, the two providers take the message and call requests,
    // and their arguments can be read back in the order of the calls.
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
    // Both sizes are asserted, not just expected, because the lines below index into the lists.
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(started[0].arguments.size(), 3u);
    EXPECT_EQ(started[0].arguments[0].ToUtf8(), "type:SMS");
    EXPECT_EQ(started[0].arguments[2].ToUtf8(), "to:01012345678");
    EXPECT_EQ(started[1].arguments[0].ToUtf8(), "tel:010-1234-5678");
    // The second argument of AppControlCall picks the kind of call: true gives voice, false gives
    // video.
    EXPECT_EQ(started[1].arguments[1].ToUtf8(), "type:voice");
    EXPECT_EQ(started[2].arguments[1].ToUtf8(), "type:video");
}

class MypageBaseFormTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // Runs after the base SetUp because the copy goes into Root(). The "/." copies what the
        // folder holds, not the folder itself, so the resources lie directly under Res.
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    }
};

TEST_F(MypageBaseFormTest, HeadersFootersAndTheWeekTitle) {
    using namespace Qel::Ui::Controls;
    // The items text is built by the loop below as text, "#", action id and a space for each item.
    // Styles 24 and 26 use both texts, 25, 27 and 28 only the first, and 29 neither.
    struct Footer {
        int style;
        const char* items;
    } footers[] = {{24, "a#411 b#412 "}, {25, "a#412 "}, {26, "a#416 b#412 "}, {27, "a#414 "}, {28, "a#415 "}, {29, ""}};
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                  struct Form : MypageBase {};
                  auto* form = new Form();
                  // The header and footer styles are both needed, as the results of GetHeader and
                  // GetFooter are used below without a check.
                  ASSERT_EQ(form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER), E_SUCCESS);
                  frame->AddControl(*form);
                  Header& header = *form->GetHeader();
                  form->SetHeaderStyle(MypageBase::HEADER_TITLE_SETTINGS, "Me");
                  const ButtonItem* settings = header.GetButtonItem(BUTTON_POSITION_RIGHT);
                  ASSERT_NE(settings, nullptr);
                  EXPECT_EQ(settings->GetActionId(), MypageBase::ACTION_SETTINGS);
                  EXPECT_EQ(settings->GetStyle(), BUTTON_ITEM_STYLE_ICON);
                  EXPECT_NE(settings->GetIcon(BUTTON_ITEM_STATUS_NORMAL), nullptr);
                  // Set on the same form, so the settings button of the style before has to be
                  // taken away again.
                  form->SetHeaderStyle(MypageBase::HEADER_TITLE, "Ranking");
                  EXPECT_EQ(header.GetTitleText().ToUtf8(), "Ranking");
                  EXPECT_EQ(header.GetButtonItem(BUTTON_POSITION_RIGHT), nullptr);
                  // With style 3 neither the "x" passed in nor the earlier "Ranking" is shown.
                  form->SetHeaderStyle(3, "x");
                  EXPECT_EQ(header.GetTitleText().ToUtf8(), "");
                  form->PlayTitleAni();
                  EXPECT_EQ(header.GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE),
                            HEADER_ANIMATION_STATUS_PLAYING);
                  form->StopTitleAni();
                  EXPECT_EQ(header.GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE),
                            HEADER_ANIMATION_STATUS_STOPPED);
                  for (const auto& f : footers) {
                      // One form goes through all the styles, so each call must replace the items
                      // of the one before; otherwise style 25 would still list those of 24.
                      form->SetFooterStyle(f.style, "a", "b");
                      std::string items;
                      for (int i = 0; i < form->GetFooter()->GetItemCount(); ++i)
                          items += form->GetFooter()->GetItemText(i).ToUtf8() + "#" +
                                   std::to_string(form->GetFooter()->GetItemActionId(i)) + " ";
                      EXPECT_EQ(items, f.items) << f.style;
                      EXPECT_TRUE(form->GetFooter()->IsBackButtonSet()) << f.style;
                  }
                  // Style 29 has no items but keeps the back button; 30 removes that as well.
                  form->SetFooterStyle(30, "a", "b");
                  EXPECT_EQ(form->GetFooter()->GetItemCount(), 0);
                  EXPECT_FALSE(form->GetFooter()->IsBackButtonSet());
              }),
              E_SUCCESS);

    // A week back to today, in the phone's date order; the period does not
    // change it.
    qeltest::ManualClock clock;
    // A fixed zone and time keep the expected dates the same on whatever day the test runs: 15
    // March less seven days is 8 March.
    clock.SetZone("UTC");
    Qel::Base::DateTime now;
    now.SetValue(2012, 3, 15, 13, 0, 0);
    clock.SetWallTime(now);
    // Only the order of day, month and year is taken from this format. The title has its own
    // slashes and a month in digits.
    Qel::Host::DeviceProfile::Set("settings.DateFormat", "dd MMM. yyyy");
    EXPECT_EQ(MypageBase::GetHeaderTitle(0, "Week ").ToUtf8(), "Week 08/03/2012 ~ 15/03/2012");
    // The second argument is put in front unchanged, so the space after "Week" above comes from
    // the caller.
    EXPECT_EQ(MypageBase::GetHeaderTitle(4, "").ToUtf8(), "08/03/2012 ~ 15/03/2012");
    // The profile is changed by a static call and not through the test's fixture, so the test sets
    // it again itself when done.
    Qel::Host::DeviceProfile::Set("settings.DateFormat", "");
}

}  // namespace

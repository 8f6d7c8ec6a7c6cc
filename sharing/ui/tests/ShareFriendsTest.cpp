// Share with friends against the content-service emulator: a friend ticked
// and the share sent, and what the box says of each outcome (shared, a
// refusal the service answered, no answer), the screen left afterwards.

#include "tests/PelagoServiceUiTestSupport.h"

#include "Qel/Social/Services/SocialFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "buddy/BuddyManager.h"
#include "common/ScreenEvents.h"
#include "share/FormShareFriends.h"

using Qel::Base::String;
using Qel::Social::Services::SocialFixture;

// Drives the share screen with one buddy, Ann, through one pass per outcome. SetUp gives the
// social fixture its user and buddy, and each pass orders the service's behaviour, puts a content
// in the static selection, sends the share and reads the box text from answered_. The passes run
// in one session against one service, so its request log grows from case to case.
class ShareFriendsTest : public PelagoServiceUiTest {
protected:
    void SetUp() override
    {
        PelagoServiceUiTest::SetUp();
        ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("user-1", "Me"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("u2", "Ann"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddBuddy("u2"), E_SUCCESS);
    }
    void TearDown() override
    {
        // The selection is static and would otherwise carry this test's content id into the next
        // test.
        FormShareFriends::selectedcontents.clear();
        PelagoServiceUiTest::TearDown();
    }
};

TEST_F(ShareFriendsTest, EachOutcomeIsTold)
{
    // The failing list names user ids, so "u2" refuses the share to Ann. The shares are running
    // totals: 1, 2, then 3, as the request whose link is closed is logged too.
    struct Case { const char* order; const char* told; int shares; } cases[] = {
        {R"({"failing": []})", "Content shared with your friends", 1},
        {R"({"failing": ["u2"]})", "Sharing failed. Try again later.", 2},
        {R"({"failing": [], "misbehave_on": {"/data": ["close"]}})",
         "The Ambrel service did not answer, so the content may not have been shared. Try again later.", 3},
    };
    ServiceScreens(service->RegistryLines(), [&](Pelago& app, FormMain& main) {
        // With exactly one buddy loaded, row 0 of the list below can only be Ann.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.GetBuddyManager()->GetBuddies2().size() == 1; }));
        const String id = Save(L"T", L"A note");
        Qel::Ui::UiDriver driver;
        for (const Case& c : cases) {
            ASSERT_TRUE(service->Control(c.order));
            // The form is opened with a null text below, so the content to share reaches it
            // through this list.
            FormShareFriends::selectedcontents.assign(1, id);
            ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
            ASSERT_EQ(main.SwitchForm(FormId::ShareFriends, nullptr, -1, FormId::ContentBox), E_SUCCESS);
            auto* form = Shown<FormShareFriends>(main);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetItemCount() == 1; })) << c.told;
            ASSERT_EQ(driver.ChooseListItem(*form->GetListView(), 0), E_SUCCESS);
            ASSERT_TRUE(form->GetFooter()->IsItemEnabled(0)) << c.told;
            // Emptied before the tap, so only a box answered after it can satisfy the wait.
            answered_.clear();
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return std::find(answered_.begin(), answered_.end(), c.told) != answered_.end();
            }, std::chrono::milliseconds(15000))) << c.told;
            // The box gone, the screen it came from shows again.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; })) << c.told;
            // Counts share requests since the service started, refused ones included.
            EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"kind\"]==\"share\"])"),
                      std::to_string(c.shares)) << c.told;
        }
    });
}

// The friends tab and the inbox against the platform's social fixture:
// groups by initial, the empty message, deleting a friend after the
// question, the inbox button, ticking a request and accepting it, and find
// friends tapped while a slow service still loads the list.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "buddy/BuddyManager.h"
#include "common/ScreenEvents.h"
#include "friends/FormFriends.h"
#include "friends/FormInbox.h"

using Qel::Base::String;
using Qel::Social::Services::SocialFixture;

namespace {

// True if the id is in the list; an empty list gives false.
bool Has(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Shares the social data and the friend count between the tests below. The fixture must be filled
// before Screens starts the application, as the tests first wait for the lists loaded from it.
class FriendsTest : public PelagoUiTest {
protected:
    void TearDown() override
    {
        // The delay is static and outlives a test. An assertion that fails midway skips the reset
        // at the test's end, so it is done here too, before the base class tears down.
        Qel::Social::Services::SnsGateway::SetAnswerDelay(0);   // a failed test leaves no slow service behind
        PelagoUiTest::TearDown();
    }
    // Sets up Me, Ann, Bob and Cy. Ann and Bob become friends only on request, while Cy's friend
    // request is there in both cases. A failed assertion leaves this helper only, not the calling
    // test.
    void Fixture(bool withFriends)
    {
        ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("user-1", "Me"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("u2", "Ann"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("u3", "Bob"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("u4", "Cy"), E_SUCCESS);
        if (withFriends) {
            ASSERT_EQ(SocialFixture::AddBuddy("u2"), E_SUCCESS);
            ASSERT_EQ(SocialFixture::AddBuddy("u3"), E_SUCCESS);
        }
        ASSERT_EQ(SocialFixture::AddReceivedRequest("u4"), E_SUCCESS);
    }
    // Friends in the letter groups (new friends are also in a group of their own).
    static int Friends(FormFriends& form)
    {
        int n = 0;
        // Letter groups are told by their one-character title, so "New" is passed over. With Ann
        // and Bob, "A" and "B" give 1 + 1 = 2, even when both are also listed under "New".
        for (int g = 0; g < form.GetGroupCount(); ++g)
            if (form.GetGroupTitle(g).GetLength() == 1) n += form.GetItemCount(g);
        return n;
    }
};

// The tap must be neither lost nor acted on at once: the form stays while the list loads, then
// switches a single time.
TEST_F(FriendsTest, FindFriendsTappedWhileTheListLoadsOpensOnceItHasLoaded)
{
    Fixture(true);
    Screens([&](Pelago& app, FormMain& main) {
        BuddyManager* buddies = app.GetBuddyManager();
        // The loads from the start must be over before the service is slowed, so that the load
        // seen later is the one this test asks for.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return buddies->GetBuddies2().size() == 2 && !buddies->IsProgressingGetBuddyList(); }));
        ASSERT_EQ(main.SwitchForm(FormId::Friends, nullptr, -1, -1), E_SUCCESS);
        auto* form = Shown<FormFriends>(main);
        ASSERT_NE(form, nullptr);
        // A slow service: the list the tab asks for takes a while.
        Qel::Social::Services::SnsGateway::SetAnswerDelay(1500);
        app.SendUserEvent(9720, nullptr);
        // Waits for the manager to be loading and for the header's animation to play, so the tap
        // falls inside the load as the user sees it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return buddies->IsProgressingGetBuddyList() &&
                   form->GetHeader()->GetWaitingAnimationStatus(Qel::Ui::Controls::HEADER_ANIMATION_POSITION_TITLE) ==
                       Qel::Ui::Controls::HEADER_ANIMATION_STATUS_PLAYING;
        }));
        // Marks the end of the recorded events, so that an earlier 9723 can't count as the end of
        // this load.
        const size_t before = main.FormEvents().size();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(50, 93)), E_SUCCESS);   // find friends
        EXPECT_EQ(main.GetCurrentFormId(), FormId::Friends);
        // Still loading right after the tap: without this, the unchanged form would prove nothing
        // about the tap being held back.
        ASSERT_TRUE(buddies->IsProgressingGetBuddyList());
        // Once the list has come the tap takes effect, once.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Request; }));
        EXPECT_FALSE(buddies->IsProgressingGetBuddyList());
        // Looks only at events recorded since the tap, for a 9723 sent to the friends form.
        bool loaded = false;
        for (size_t i = before; i < main.FormEvents().size(); ++i)
            loaded |= main.FormEvents()[i].formId == FormId::Friends && main.FormEvents()[i].id == 9723;
        EXPECT_TRUE(loaded);
        EXPECT_EQ(main.GetPreviousFormId(), FormId::Friends);
        // Answers are quick again before the last wait, so a second switch would have time to show
        // up in it.
        Qel::Social::Services::SnsGateway::SetAnswerDelay(0);
        qeltest::RunLoopFor(std::chrono::milliseconds(300));   // nothing switches again
        EXPECT_EQ(main.GetCurrentFormId(), FormId::Request);
    });
}

// Follows one set of data through both forms: two friends, one deleted, then the request accepted.
// Each change is checked in the service first and then in the form, which catches up later.
TEST_F(FriendsTest, GroupsDeleteAndTheInboxAccept)
{
    Fixture(true);
    Screens([&](Pelago& app, FormMain& main) {
        BuddyManager* buddies = app.GetBuddyManager();
        // The friends and the request arrive separately, so both counts are waited for.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return buddies->GetBuddies2().size() == 2 && buddies->GetReceivedBuddyRequestCount() == 1 &&
                   !buddies->IsProgressingGetBuddyList();
        }));
        ASSERT_EQ(main.SwitchForm(FormId::Friends, nullptr, -1, -1), E_SUCCESS);
        auto* friends = Shown<FormFriends>(main);
        ASSERT_NE(friends, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Friends(*friends) == 2; }));
        EXPECT_FALSE(friends->GetMessageLabel()->GetShowState());
        std::vector<std::string> titles;
        for (int g = 0; g < friends->GetGroupCount(); ++g) titles.push_back(friends->GetGroupTitle(g).ToUtf8());
        EXPECT_TRUE(Has(titles, "New") && Has(titles, "A") && Has(titles, "B")) << titles.size();
        // "New" must stand before the letter groups, though it would sort after "A" and "B".
        EXPECT_EQ(titles[0], "New");
        SaveScreen("friends");

        // Delete Bob, answered OK.
        int group = -1;
        // Bob's group is looked up by title, as its index depends on the groups before it. If
        // there is no "B", group stays -1 and the assertion stops the test before the index is
        // used.
        for (int g = 0; g < friends->GetGroupCount(); ++g)
            if (friends->GetGroupTitle(g) == String(L"B")) group = g;
        ASSERT_GE(group, 0);
        // Calls the form's handler directly instead of opening the row's context item by touch.
        // Bob is the only friend under "B", so his item index is 0.
        friends->OnGroupedListViewContextItemStateChanged(*friends->GetList(), group, 0, FormFriends::kDeleteElement,
                                                          Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Has(SocialFixture::GetBuddies(), "u3"); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Friends(*friends) == 1; }));

        // The inbox: one request, tick it and accept.
        Qel::Ui::UiDriver driver;
        // The button's place comes from the header and its middle is tapped, so the test doesn't
        // depend on fixed coordinates.
        const auto inbox = friends->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
        ASSERT_EQ(driver.Tap(Qel::Graphics::Point(inbox.x + inbox.width / 2, inbox.y + inbox.height / 2)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Inbox; }));
        auto* form = Shown<FormInbox>(main);
        ASSERT_NE(form, nullptr);
        // Waits for the request list to finish loading as well, so that no late answer changes the
        // rows while one is being ticked.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetItemCount() == 1 && !buddies->IsProgressingReceivedBuddyRequestList(); }));
        // Accept is disabled until a request is ticked.
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        ASSERT_EQ(driver.ChooseListItem(*form->GetList(), 0), E_SUCCESS);
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(0));
        // The rows rebuilt (the requesters' photos came in) keep the tick,
        // and accept and decline stay enabled.
        form->OnUserEventReceivedN(9680, nullptr);
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(0));
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(1));
        // Draws the screen and throws the picture away, so that the tick is read from the rebuilt
        // rows after they have been drawn.
        driver.SavePng("/dev/null");
        EXPECT_TRUE(form->GetList()->IsItemChecked(0));
        SaveScreen("inbox");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // Accepting makes Cy a friend in the service; the row leaves the inbox afterwards, which
        // has a wait of its own.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Has(SocialFixture::GetBuddies(), "u4"); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetItemCount() == 0 && form->GetMessageLabel()->GetShowState(); }));
        // The tick must go with its row. An id left behind would keep accept enabled over an empty
        // list.
        EXPECT_TRUE(form->GetTickedIds().empty());
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
    });
}

// Cy's request is still waiting here, so this also shows that someone who has only asked isn't
// counted as a friend.
TEST_F(FriendsTest, WithoutFriendsTheMessageShows)
{
    Fixture(false);
    Screens([&](Pelago& app, FormMain& main) {
        BuddyManager* buddies = app.GetBuddyManager();
        // No load under way is also true before the first one starts; the dirty flag being clear
        // shows that the list has been fetched.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !buddies->IsProgressingGetBuddyList() && !buddies->IsDirtyBuddyList(); }));
        ASSERT_EQ(main.SwitchForm(FormId::Friends, nullptr, -1, -1), E_SUCCESS);
        auto* friends = Shown<FormFriends>(main);
        ASSERT_NE(friends, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return friends->GetMessageLabel()->GetShowState(); }));
        EXPECT_EQ(friends->GetMessageLabel()->GetText(), String(L"No friends yet. Find friends to share with."));
        // No groups at all, so an empty "New" group isn't shown either.
        EXPECT_EQ(friends->GetGroupCount(), 0);
        // A shake reloads without trouble.
        ASSERT_EQ(Qel::Ui::UiDriver().Shake(), E_SUCCESS);
        // Keeps the loop running for a moment, so that events from the shake are handled while the
        // form is still open.
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
    });
}

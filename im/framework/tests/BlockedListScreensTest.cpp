// The blocked list and its multi-select unblock and delete screens with
// the scripted binding: the settings' block section that opens it (not in
// the MSN build), order by display name, the swipe unblock (two in a
// row send two ids), the footer per build and with no contacts, the
// selection rules, unblocking last row first, deleting from the group
// named in lower case, cancelling, and the failure popups.

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "ScreenProbe.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockedListScreen.h"
#include "screens/BlockedListSelectScreens.h"
#include "screens/ProfileScreens.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"

using Qel::Base::String;
using namespace probe;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

template <typename T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

void StoreBlocked(const char* id, const char* nick, bool blocked = true)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(nick));
    c->SetGroupName(IMString("Friends"));
    c->SetOnBuddyList(false);
    c->SetIsBlocked(blocked);
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// Signs in and opens the blocked list from the settings.
void OpenBlockedList(STATE_T settings, STATE_T blockedList)
{
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(ManagerTest::WaitForState(0x5005));
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
    ASSERT_TRUE(ManagerTest::WaitForState(settings));
    IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList));
    ASSERT_TRUE(ManagerTest::WaitForState(blockedList));
    ASSERT_NE(nullptr, Current<BlockedListScreen>());
}

// The calls of the binding since `from`.
std::vector<std::string> CallsSince(size_t from)
{
    std::vector<std::string> calls = ManagerTest::binding->Calls();
    return std::vector<std::string>(calls.begin() + std::min(from, calls.size()), calls.end());
}

}  // namespace

TEST_F(ManagerTest, TheSettingsBlockSectionOpensTheBlockedList)
{
    // (build) -> settings and blocked-list states; the MSN build has no section.
    struct Case {
        const BuildProfile* build;
        STATE_T settings;
        STATE_T blocked;
    };
    for (const Case& c : {Case{&kYahooBuild, 0x500D, 0x500C}, Case{&kGtalkBuild, 0x500D, 0x500C},
                          Case{&kMsnBuild, 0x500C, 0}}) {
        SCOPED_TRACE(c.build->name);
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(0x5004));
                binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
                ASSERT_TRUE(WaitForState(0x5005));
                IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
                ASSERT_TRUE(WaitForState(c.settings));
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                SettingsScreen* settings = Current<SettingsScreen>();
                ASSERT_NE(nullptr, settings);
                if (c.blocked == 0) {
                    EXPECT_EQ(nullptr, settings->GetBlockList());
                    EXPECT_EQ(nullptr, ui.FindByText(Text("IDS_BLOCKED_LIST")));
                    return;
                }
                ASSERT_NE(nullptr, settings->GetBlockList());
                // Between the switches and the sign-out button, in both orientations, readable.
                for (auto status : {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
                    ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                    Qel::Graphics::Rectangle block = settings->GetBlockList()->GetBounds();
                    EXPECT_GE(block.y, settings->GetAlertCheck()->GetBounds().y + 100);
                    EXPECT_LE(block.y + block.height, settings->GetSignOutButton()->GetBounds().y);
                }
                // Scrolled up into view, as a person would, then tapped.
                ASSERT_EQ(E_SUCCESS, ui.Drag(Qel::Graphics::Point(240, 700), Qel::Graphics::Point(240, 250)));
                qeltest::ExpectScreenReadable(ui, "settings");
                ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*settings->GetBlockList(), 0, 0));
                ASSERT_TRUE(WaitForState(c.blocked));
                ASSERT_NE(nullptr, Current<BlockedListScreen>());
            },
            *c.build);
    }
}

TEST_F(ManagerTest, BlockedListUnblocksBySwipeAndSeveralAtOnce)
{
    constexpr STATE_T kSettings = 0x500D, kBlocked = 0x500C, kUnblock = 0x501A;
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        StoreBlocked("bee", "b");
        StoreBlocked("ay", "a");
        StoreBlocked("cee", "c");
        StoreBlocked("dee", "d", false);   // not blocked: not listed
        OpenBlockedList(kSettings, kBlocked);
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        BlockedListScreen* blocked = Current<BlockedListScreen>();
        EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), RowTexts(*blocked->GetList()));
        EXPECT_EQ("710,703,b", FooterItems(*blocked));
        EXPECT_EQ(Text("IDS_BLOCK_LIST"), blocked->GetHeader()->GetTitleText());

        // Two unblocks from the swipe menu in a row send the two ids; the
        // rows stay until the service unblocked them (the store says so).
        size_t before = binding->Calls().size();
        for (int i = 0; i < 2; ++i)
            blocked->OnListViewContextItemStateChanged(*blocked->GetList(), i, BlockedListController::kUnblockEntry,
                                                       Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        EXPECT_EQ((std::vector<std::string>{"RemoveFromIgnoreList ay", "RemoveFromIgnoreList bee"}), CallsSince(before));
        EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), RowTexts(*blocked->GetList()));

        // The failures of the service show here.
        blocked->handleViewEvent(BuildEvent(ImEvent::IgnoreRefreshFailed), -1, nullptr);
        EXPECT_NE(std::string::npos, ui.DumpTree().find(Text("IDS_REFRESH_IGNORE_FAILED").ToUtf8()));
        blocked->RemovePopup(0);
        blocked->handleViewEvent(BuildEvent(ImEvent::RemoveFromIgnoreFailed), -1, nullptr);
        EXPECT_NE(std::string::npos, ui.DumpTree().find(Text("IDS_UNBLOCK_FAILED").ToUtf8()));
        blocked->RemovePopup(0);

        // The unblock screen (the store still holds the three as blocked).
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kUnblock));
        auto* unblock = Current<BlockedListUnblockScreen>();
        ASSERT_NE(nullptr, unblock);
        EXPECT_EQ("101,102", FooterItems(*unblock));
        EXPECT_EQ((std::vector<std::string>{Text("IDS_SELECT_ALL").ToUtf8(), "a", "b", "c"}), RowTexts(*unblock->GetList()));
        EXPECT_FALSE(ActionEnabled(*unblock));
        Walk(*unblock, {
                           {0, {true, true, true, true}, 3, true},
                           {2, {false, true, false, true}, 2, true},
                           {2, {true, true, true, true}, 3, true},
                           {0, {false, false, false, false}, 0, false},
                           {3, {false, false, false, true}, 1, true},
                       });
        // Cancel unchecks every row and sends nothing.
        before = binding->Calls().size();
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kBlocked));
        EXPECT_TRUE(CallsSince(before).empty());
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kUnblock));
        EXPECT_EQ((std::vector<bool>{false, false, false, false}), Marks(*unblock));
        // All checked: three requests, last row first, then the blocked list.
        Walk(*unblock, {{0, {true, true, true, true}, 3, true}});
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        EXPECT_EQ((std::vector<std::string>{"RemoveFromIgnoreList cee", "RemoveFromIgnoreList bee",
                                            "RemoveFromIgnoreList ay"}),
                  CallsSince(before));
        ASSERT_TRUE(WaitForState(kBlocked));

        // No blocked contacts: the empty list and only the block-by-id item.
        for (const char* id : {"ay", "bee", "cee"}) StoreBlocked(id, id, false);
        blocked->updateScreen();
        EXPECT_EQ(0, blocked->GetList()->GetItemCount());
        EXPECT_EQ("703,b", FooterItems(*blocked));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(0x501C));   // block by id
        IMManager::notifyEvent(ImEvent::ToBlockedList);
        ASSERT_TRUE(WaitForState(kBlocked));
        // Back goes to the settings.
        blocked->OnFormBackRequested(*blocked);
        ASSERT_TRUE(WaitForState(kSettings));
    });
}

TEST_F(ManagerTest, GtalkBlockedListDeletesFromTheLowerCasedGroup)
{
    // The Google Talk build's delete screen is state 0x501C.
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(0x5004));
            std::unique_ptr<Group> friends(IMManager::GetGroupModel()->CreateGroup());
            friends->SetGroupName(IMString("Friends"));
            friends->SetGroupId(IMString("friends"));
            IMManager::GetGroupModel()->SaveOrUpdate(friends.get());
            StoreBlocked("ay", "a");
            StoreBlocked("bee", "b");
            OpenBlockedList(0x500D, 0x500C);
            BlockedListScreen* blocked = Current<BlockedListScreen>();
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            EXPECT_EQ((std::vector<std::string>{"a", "b"}), RowTexts(*blocked->GetList()));
            EXPECT_EQ("710,711,b", FooterItems(*blocked));
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
            ASSERT_TRUE(WaitForState(0x501C));
            auto* remove = Current<BlockedListDeleteScreen>();
            EXPECT_EQ(Text("IDS_DELETE"), remove->GetFooter()->GetItemText(0));
            Walk(*remove, {{2, {false, false, true}, 1, true}});
            size_t before = binding->Calls().size();
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
            EXPECT_EQ((std::vector<std::string>{"RemoveContactFromGroup bee friends"}), CallsSince(before));
            ASSERT_TRUE(WaitForState(0x500C));
        },
        kGtalkBuild);
}

// The buddy list through the UI driver with the scripted binding: the
// grouped rows, expansion, search, taps, context entries, popups, model
// updates and the custom elements' geometry.

#include <algorithm>
#include <memory>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ScreenStates.h"
#include "screens/BuddyController.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "navigation/ImEvents.h"
#include "screens/list/CustomElements.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// The numeric ids of the navigation states the tests wait for; each test moves on only once the
// expected one has been reached.
constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kConversations = 0x5006, kContactInfo = 0x500A,
                  kChat = 0x5009;

// Expected texts are looked up in the resources at run time, so the checks follow the wording the
// running build really shows.
String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// The group's id is its name in lower case, so "Friends" is stored under "friends". Seed gives
// that lower-case form to AddBuddy, and FindByGroupId is later asked for "work" the same way.
void AddGroup(const char* name, bool expanded)
{
    GroupModel* groups = IMManager::GetGroupModel();
    // The helper owns the created group and destroys it on return, so it relies on the model not
    // keeping the raw pointer passed to SaveOrUpdate. AddBuddy handles its contact alike.
    std::unique_ptr<Group> group(groups->CreateGroup());
    String id(name);
    id.ToLowerCase();
    group->SetGroupId(IMString(id));
    group->SetGroupName(IMString(name));
    group->SetIsExpanded(expanded);
    groups->SaveOrUpdate(group.get());
}

// Of the presence values used here, 0 and 2 count as online in a group's header and -1 as offline.
// The id doubles as the user name.
void AddBuddy(const char* id, const char* nick, const char* group, int presence, const char* status = "")
{
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> c(contacts->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(nick));
    c->SetGroupName(IMString(group));
    c->SetPresenceType(presence);
    c->SetCustomMessage(IMString(status));
    c->SetOnBuddyList(true);
    contacts->SaveOrUpdate(c.get());
}

// Called between reaching the login state and playing the sign-in, so the buddy list finds its
// data when it first opens. The row numbers used by the tests rest on this data: two own rows, the
// Friends header, Ann, Bob, and the folded Work header make six.
void Seed()
{
    AddGroup("Friends", true);
    AddGroup("Work", false);
    AddBuddy("ann", "Ann", "friends", 0, "at the beach");
    AddBuddy("bob", "Bob", "friends", -1);
    AddBuddy("cyd", "Cyd", "work", 2);
    // With the profile open its header is row 0 and the own entry row 1, which puts Friends at row
    // 2. Folded, every later row moves up by one.
    IMManager::GetPropertiesModel()->SetMyProfileExpanded(true);
}

// Gives null while another form is showing, so callers wait for the buddy state first. The form is
// looked up anew on each call.
BuddyScreen* Buddies() { return dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm()); }

// The texts of the visible list's rows, one string a row.
// Sweeps the row open and chooses its context entry.
void ChooseContext(Qel::Ui::UiDriver& ui, BuddyScreen* screen, int row, int element)
{
    // A failed ASSERT in this helper ends only the helper; the calling test goes on with its next
    // line.
    ASSERT_EQ(E_SUCCESS, ui.SweepListItem(*screen->GetMainList(), row));
    // The choice is reported straight to the screen's listener method instead of by a tap on the
    // entry. The element is the entry's id, such as kDelete, not its position.
    screen->OnListViewContextItemStateChanged(*screen->GetMainList(), row, element,
                                              Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
    ui.Settle();
}

// Asks the controller for the count and then for each row, as a list's item provider is asked, so
// the result shows the current model data without waiting for a repaint. A null item becomes "-",
// which keeps the later indexes in step with the list.
std::vector<std::string> Rows()
{
    BuddyController* bc = BuddyController::Get();
    std::vector<std::string> rows;
    int count = bc->processGetItemCount(Buddies());
    for (int i = 0; i < count; ++i) {
        // The created item belongs to this loop and is deleted at the end of each pass; only its
        // text, copied into a std::string, is kept.
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(bc->processCreateItem(i, 480, Buddies()));
        rows.push_back(item ? item->GetText().ToUtf8() : std::string("-"));
    }
    return rows;
}

// Only plays the service's successful answer. The screen change follows from it, so every caller
// next waits for the buddy state.
void SignInToBuddies()
{
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
}

}  // namespace

TEST_F(ManagerTest, BuddyListGroupsExpandsAndCounts)
{
    // The body runs as a lambda inside the client's run. An ASSERT that fails in it returns from
    // the lambda alone, so the client can still end its run.
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        SignInToBuddies();
        ASSERT_TRUE(WaitForState(kBuddies));
        // Rows() hands the screen pointer to the controller, so the test also waits until the
        // current form really is the buddy screen.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Buddies() != nullptr; }));
        std::vector<std::string> rows = Rows();
        ASSERT_EQ(6u, rows.size());   // my profile, me, Friends, Ann, Bob, Work (collapsed)
        EXPECT_NE(std::string::npos, rows[0].find(Text("IDS_MY_PROFILE").ToUtf8()));
        EXPECT_NE(std::string::npos, rows[2].find("Friends"));
        // The header counts online over all: Ann is online, Bob is not, giving 1 of 2.
        EXPECT_NE(std::string::npos, rows[2].find("(1/2)"));
        EXPECT_NE(std::string::npos, rows[3].find("Ann"));   // available before offline
        EXPECT_NE(std::string::npos, rows[4].find("Bob"));
        EXPECT_NE(std::string::npos, rows[5].find("Work"));
        // Folding hides Cyd's row but not the count, so the closed Work group still shows 1 of 1.
        EXPECT_NE(std::string::npos, rows[5].find("(1/1)"));

        Qel::Ui::UiDriver ui(IMManager::getFrame());
        Qel::Ui::Controls::ListView* list = Buddies()->GetMainList();
        // Row 5 is the Work header found above. Opening it adds Cyd's row, 6 + 1 = 7.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*list, 5));   // Work opens
        EXPECT_EQ(7u, Rows().size());
        // Reads the group back from the model after the tap, which shows that the expansion was
        // stored and not just drawn.
        std::unique_ptr<Group> work(IMManager::GetGroupModel()->FindByGroupId(IMString("work")));
        EXPECT_TRUE(work->GetIsExpanded());
        // Only the own entry goes and the header stays, so 7 - 1 = 6 rows are left.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*list, 0));   // my profile folds
        EXPECT_EQ(6u, Rows().size());
        EXPECT_FALSE(IMManager::GetPropertiesModel()->IsMyProfileExpanded());

        // With offline contacts hidden Bob goes, the header keeps its total.
        IMManager::GetPropertiesModel()->SetShowOfflineContactsOrPics(false);
        // The property was changed behind the screen's back, so the screen is told to update
        // before the rows are counted.
        Buddies()->updateScreen();
        rows = Rows();
        // The rows left are the profile header, Friends, Ann, Work and Cyd. Friends is now row 1
        // because the profile is still folded from the step before.
        ASSERT_EQ(5u, rows.size());
        EXPECT_NE(std::string::npos, rows[1].find("(1/2)"));
    });
}

TEST_F(ManagerTest, BuddyListTapsContextEntriesAndPopups)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        SignInToBuddies();
        ASSERT_TRUE(WaitForState(kBuddies));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        BuddyScreen* screen = Buddies();
        Qel::Ui::Controls::ListView* list = screen->GetMainList();

        // Delete: No keeps nothing selected, Yes hands the copy to the request.
        ChooseContext(ui, screen, 3, BuddyScreen::kDelete);
        ASSERT_NE(nullptr, screen->GetBuddyPopup());
        // Row 3 is Ann, after the two own rows and the Friends header; the question must carry her
        // nickname, not her id.
        EXPECT_NE(nullptr, ui.FindByText(IMManager::GetFormatString(Text("IDS_DELETE_CONFIRMATION_POPUP"), String("Ann"))));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_NO"))));
        EXPECT_EQ(nullptr, screen->GetBuddyPopup());
        EXPECT_EQ(nullptr, BuddyController::Get()->GetSelectedContact());
        // The entry has to be chosen again, since answering No closed the popup and dropped the
        // selected contact.
        ChooseContext(ui, screen, 3, BuddyScreen::kDelete);
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        // The request carries the contact id and the lower-case group name. No answer to it is
        // played, so the steps below still count on Bob being at row 4.
        EXPECT_TRUE(binding->Called("RemoveContactFromGroup ann friends"));
        EXPECT_EQ(nullptr, BuddyController::Get()->GetSelectedContact());

        // View detail of a buddy opens its information with a copy.
        ChooseContext(ui, screen, 4, BuddyScreen::kViewDetail);
        ASSERT_TRUE(WaitForState(kContactInfo));
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));

        // A tap on a buddy opens the chat; the footer tab the conversations.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*list, 4));
        ASSERT_TRUE(WaitForState(kChat));
        EXPECT_EQ(0, ChatController::isBuddyList);
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));
        // Footer items count from zero; item 1 is the conversations tab.
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kConversations));
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));

        // Logout asks first.
        Qel::Graphics::Rectangle logout =
            screen->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_LEFT);
        // The button is hit by position: the middle of its bounds, taken in screen coordinates as
        // the driver's tap needs them.
        ASSERT_EQ(E_SUCCESS, ui.Tap(Qel::Graphics::Point(logout.x + logout.width / 2, logout.y + logout.height / 2)));
        ASSERT_NE(nullptr, screen->GetBuddyPopup());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        // Yes merely sends the request. The client returns to the login screen after the success
        // answer, which the test has to play itself.
        EXPECT_TRUE(binding->Called("SignOut"));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
        ASSERT_TRUE(WaitForState(kLogin));
    });
}

TEST_F(ManagerTest, BuddySearchHighlightsAndFallsBack)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        SignInToBuddies();
        ASSERT_TRUE(WaitForState(kBuddies));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        BuddyScreen* screen = Buddies();
        BuddyController* bc = BuddyController::Get();
        // The tap comes before the typing so that the bar is open and receives the text.
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_BUDDY_SEARCH")));
        // Upper-case "AN" must find "Ann", so the match ignores case. Bob and Cyd do not contain
        // it, and the results have no header rows, which leaves exactly one row.
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_BUDDY_SEARCH"), String("AN")));
        EXPECT_TRUE(bc->IsSearchBarOpen());
        EXPECT_TRUE(bc->IsSearchResultMode());
        std::vector<std::string> rows = Rows();
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ("ann", bc->GetContactByIndex(0)->GetContactId().ToUtf8());
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(bc->processCreateItem(0, 480, screen));
        // Adds one for every element whose id is kViewDetail or kDelete, so a result row offering
        // both entries gives 2.
        EXPECT_EQ(2, [&] {
            int n = 0;
            for (int id : {BuddyScreen::kViewDetail, BuddyScreen::kDelete})
                for (const auto& e : item->GetContextItem()->GetElements()) n += e.id == id;
            return n;
        }());
        // Nobody matches: the empty text shows.
        screen->GetSearchBar()->SetText(String("zz"));
        // The text was set from code, so the controller's change handler is called by hand to make
        // it search again.
        bc->OnTextValueChanged(*screen->GetSearchBar(), screen);
        EXPECT_EQ(0u, Rows().size());
        // Erased: the grouped list without the own group while the bar stays open.
        screen->GetSearchBar()->SetText(String());
        bc->OnTextValueChanged(*screen->GetSearchBar(), screen);
        rows = Rows();
        ASSERT_FALSE(rows.empty());
        // With the bar open and empty, Friends moves to row 0 because neither of the two own rows
        // is listed.
        EXPECT_NE(std::string::npos, rows[0].find("Friends"));
        // Leaving the bar brings the own group back.
        screen->GetSearchBar()->SetMode(Qel::Ui::Controls::SEARCH_BAR_MODE_NORMAL);
        // The controller learns of the bar's closing through the event loop, so the loop must run
        // before the rows are read.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !bc->IsSearchBarOpen(); }));
        rows = Rows();
        EXPECT_NE(std::string::npos, rows[0].find(Text("IDS_MY_PROFILE").ToUtf8()));
    });
}

TEST_F(ManagerTest, BuddyListDefersReloadsWhilePressed)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        SignInToBuddies();
        ASSERT_TRUE(WaitForState(kBuddies));
        BuddyScreen* screen = Buddies();
        Qel::Ui::UiDriver(IMManager::getFrame()).Settle();   // no paint pending that would release the press
        // Stands in for a finger held on a row. While it is set, a new message must not rebuild
        // the list under the finger but only mark a refresh as pending.
        screen->setContactPressedAndHold(1);
        binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            // The message is handed on to the chat callback as a plain pointer, so this lambda
            // does not delete it.
            Message* in = IMManager::GetMessageModel()->CreateMessage();
            in->SetOtherUserId(IMString("ann"));
            in->SetMessage(IMString("hi"));
            IMManager::GetMessageModel()->SaveOrUpdate(in);   // stored first, as the bindings do
            m.OnMessageReceivedToChat(in, nullptr);
        });
        // The message comes in from the worker, so the pending mark can appear only after the loop
        // has run for a while.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->isBuddyListRefreshPending(); }));
        // The unread count goes up at once; just the redrawing of the list is put off.
        EXPECT_EQ(1, BuddyController::Get()->UnreadCount(String("ann")));
        // The next unpressed bubble asks for the deferred refresh once.
        CustomMessageBuddies bubble(String("at the beach"));
        Qel::Graphics::Canvas canvas;
        canvas.Construct(Qel::Graphics::Rectangle(0, 0, 480, 100));
        // Drawn by hand on a canvas of its own, in the normal state, the bubble asks for the
        // refresh and clears the pending mark. The second draw finds the mark gone, so the count
        // below stays at 1.
        bubble.OnDraw(canvas, Qel::Graphics::Rectangle(150, 43, 250, 48),
                      Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL);
        bubble.OnDraw(canvas, Qel::Graphics::Rectangle(150, 43, 250, 48),
                      Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL);
        // The call log is taken once, so that begin and end belong to the same container.
        auto calls = binding->Calls();
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), std::string("refreshPendingList")));
        EXPECT_FALSE(screen->isBuddyListRefreshPending());
    });
}

// Needs no running client: it calls the sizing functions, hand-made elements and the controller's
// id arithmetic directly.
TEST(BuddyElementsTest, BadgeBubbleAndItemIdRules)
{
    struct Badge {
        int count;
        int width;
        int fontSize;
    };
    // One and two digits share the width 44, and each further digit adds 16: 60 for three, 76 for
    // four. Five digits switch to the smaller font, 22 instead of 28, and fit in 74.
    for (const Badge& b : {Badge{9, 44, 28}, Badge{99, 44, 28}, Badge{100, 60, 28}, Badge{1000, 76, 28},
                           Badge{10000, 74, 22}}) {
        int digits = static_cast<int>(std::to_string(b.count).size());
        EXPECT_EQ(b.width, CustomMessageAlert::BadgeWidth(digits)) << b.count;
        // The constructor takes one less than the number of digits, so 100 passes 2, while
        // BadgeWidth takes the full 3.
        EXPECT_EQ(b.fontSize, CustomMessageAlert(String(std::to_string(b.count).c_str()), digits - 1).FontSize());
    }
    struct Bubble {
        int text, client, width;
    };
    // The bubble is 20 wider than its text while that stays under the limit, 250 for a client
    // width of 480 and 400 for 800: 229 gives 249. At 240 the padding would pass 250, so the
    // text's own width is used; 300 is cut to 250.
    for (const Bubble& b : {Bubble{10, 480, 30}, Bubble{229, 480, 249}, Bubble{240, 480, 240}, Bubble{300, 480, 250},
                            Bubble{379, 800, 399}, Bubble{500, 800, 400}})
        EXPECT_EQ(b.width, CustomMessageBuddies::BubbleWidth(b.text, b.client)) << b.text << " " << b.client;
    CustomBackgroundColor header(Qel::Graphics::Color(62, 70, 88, 255));
    // Pressing replaces the header's own colour with the highlight; any other state tested here
    // gives back the colour from the constructor.
    EXPECT_EQ(Qel::Graphics::Color(34, 161, 211, 255),
              header.ColorFor(Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED));
    EXPECT_EQ(Qel::Graphics::Color(62, 70, 88, 255), header.ColorFor(Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL));
    int group = 0, index = 0;
    // An item id is the group times 1000 plus the index, so 2005 splits into 2 and 5. Index 999 in
    // group 0, the last before the next group's ids begin, must come out as 999.
    BuddyController::Get()->GetIndexesFromItemId(group, index, 2005);
    EXPECT_EQ(2, group);
    EXPECT_EQ(5, index);
    EXPECT_EQ(999, BuddyController::Get()->GetItemIdFrom(0, 999));
    // A long status is cut to one line with "...".
    String cut = CustomMessageBuddies::updateCustomStatusMsg(String("a rather long status message that goes on"), 480,
                                                             Qel::Graphics::Rectangle(0, 0, 250, 48));
    EXPECT_TRUE(cut.EndsWith(String("...")));
    // A text that fits comes back unchanged, without the dots.
    EXPECT_EQ("short", CustomMessageBuddies::updateCustomStatusMsg(String("short"), 480,
                                                                   Qel::Graphics::Rectangle(0, 0, 250, 48))
                           .ToUtf8());
}

// Back from a chat opened on a row the list had to scroll into view, the
// list does not stay scrolled part of the way into a row: the row at its
// top shows whole (here the "My profile" header, not half under the search
// bar). In both builds.
TEST_F(ManagerTest, BackFromAChatTheListShowsItsTopRowWhole)
{
    // Each build gets a client run of its own, with its data seeded afresh; the trace adds the
    // build's name to any failure.
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(kLogin));
                Seed();
                // Six more friends make the list long enough to scroll; with the few seeded rows
                // the position set below might not hold.
                for (const char* id : {"dee", "eli", "fay", "gus", "hal", "ivy"}) AddBuddy(id, id, "friends", 0);
                SignInToBuddies();
                ASSERT_TRUE(WaitForState(kBuddies));
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return Buddies() != nullptr; }));
                Qel::Ui::Controls::ListView* list = Buddies()->GetMainList();
                // As a row brought into view before the chat leaves it.
                ASSERT_EQ(E_SUCCESS, list->SetScrollPosition(15));
                // Makes sure the list really stands part of the way into a row; otherwise the 0
                // expected at the end would prove nothing.
                ASSERT_EQ(15, list->GetScrollPosition());
                Contact* ann = IMManager::GetContactModel()->GetContactById(IMString("ann"));
                ASSERT_NE(nullptr, ann);
                IMManager::notifyEvent(ImEvent::ToChat, ann);   // the chat takes it
                ASSERT_TRUE(WaitForState(kChat));
                IMManager::notifyEvent(ImEvent::ToBuddyList);
                ASSERT_TRUE(WaitForState(kBuddies));
                // Position 15 lies inside the first row, so showing that row whole means going
                // back to 0. The list pointer dates from before the chat, so the buddy screen has
                // to stay alive while the chat is shown.
                EXPECT_EQ(0, list->GetScrollPosition());
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                qeltest::ExpectScreenReadable(ui, "the buddy list back from a chat");
            },
            *build);
    }
}

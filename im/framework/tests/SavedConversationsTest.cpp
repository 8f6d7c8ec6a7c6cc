// The saved conversations: the list with its rows, lock and footer, the
// settings section that opens it, the read-only view with its bubbles,
// links, protection and delete, the 12-hour text and the link scan.

#include <memory>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreScreen.h"
#include "store/Message.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kSettings = 0x500D, kSaved = 0x5010, kSavedView = 0x5011;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Stores a single message as the whole conversation under key. The date is always 25 December
// 2026; hour and minute set the time stamp and also the id, so 23 and 59 give id 2359, and 0 and 5
// give id 5. The unique_ptr gives the message up as it enters the list, so it is not destroyed
// when this function returns.
void Save(const char* key, const char* partner, int type, const char* text, int hour, int minute)
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    std::unique_ptr<Message> m(saved->CreateMessage());
    m->SetOtherUserId(IMString(partner));
    m->SetMessage(IMString(text));
    m->SetMessageType(type);
    IMDateTime at;
    at.SetValue(2026, 12, 25, hour, minute, 0);
    m->SetTimeStamp(at);
    m->SetMessageId(hour * 100 + minute);
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(1);
    list->Add(m.release());
    saved->SaveAllMessagesWithUser(list, String(key));
}

// Null when the form on the frame is of another type, so callers wait for the state first and then
// use the result as that state's screen.
template <typename T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

}  // namespace

TEST(SavedTextsTest, TwelveHourTextAndLinkRuns)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The hour decides the half of the day: 13 becomes 01 PM, 12 stays 12 PM, 00 becomes 12 AM.
    // Seconds are dropped, not rounded, so 23:59:59 is still 11:59 PM. Text that is not a full
    // date and time comes back unchanged, including one with a letter in the hour or with no time
    // at all.
    for (const Case& c : {Case{"12/25/2011 13:05:40", "12/25/11 01:05 PM"}, Case{"12/25/2011 00:30:00", "12/25/11 12:30 AM"},
                          Case{"12/25/2011 12:00:00", "12/25/11 12:00 PM"}, Case{"12/25/2011 23:59:59", "12/25/11 11:59 PM"},
                          Case{"12/25/2011 00:05:00", "12/25/11 12:05 AM"}, Case{"garbage", "garbage"}, Case{"", ""},
                          Case{"12/25/2011 1x:05:40", "12/25/2011 1x:05:40"}, Case{"12/25/2011", "12/25/2011"}})
        EXPECT_EQ(c.out, RestoreController::convertDateTo12HourFormat(IMString(c.in)).ToUtf8()) << c.in;

    struct Split {
        const char* text;
        std::vector<std::pair<std::string, bool>> runs;   // text, is a link
    };
    // The runs in order make up the whole text, the spaces around a link staying with the plain
    // runs. A text that is all link gives one run, with no empty plain run before or after it. A
    // mail address counts as a link just as a web address does.
    const Split splits[] = {
        {"plain words", {{"plain words", false}}},
        {"see http://a.example/x now", {{"see ", false}, {"http://a.example/x", true}, {" now", false}}},
        {"http://a.example", {{"http://a.example", true}}},
        {"mail ann@mail.example", {{"mail ", false}, {"ann@mail.example", true}}},
    };
    for (const Split& s : splits) {
        std::vector<LinkSegment> runs = SplitLinkSegments(String(s.text));
        // Has to stop the test on a mismatch, because the loop below indexes the expected runs by
        // the count of the actual ones.
        ASSERT_EQ(s.runs.size(), runs.size()) << s.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(s.runs[i].first, runs[i].text.ToUtf8()) << s.text;
            EXPECT_EQ(s.runs[i].second, runs[i].type != Qel::Graphics::LINK_TYPE_NONE) << s.text;
        }
    }
}

TEST_F(ManagerTest, SavedConversationsListViewProtectAndDelete)
{
    qeltest::AppControlProviders providers;
    // Registered before the client starts, so that the browser launch further down is counted by
    // Started().
    providers.Silent(String("qel.appcontrol.BROWSER"), String("qel.appcontrol.operation.DEFAULT"));
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // The key's time, 09:00, differs from the message's own, 00:05. The row is later expected
        // to show 12:05 AM, which proves that the list takes its time from the message and not
        // from the key.
        Save("ann_12/25/2026 09:00:00", "ann@mail.example", 0, "see http://a.example/x", 0, 5);
        Save("bob_12/25/2026 10:00:00", "bob", 1, "hi", 23, 59);
        // Only this conversation is protected, so one row has to show the lock and the other must
        // not.
        IMManager::GetSavedMessagesModel()->ProtectConversation(String("bob_12/25/2026 10:00:00"));
        // The answer arrives from a worker thread, so the new screen is waited for and not checked
        // at once.
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        SettingsController::isBuddyList = 0;
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        auto* settings = Current<SettingsScreen>();
        ASSERT_NE(nullptr, settings);
        ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*settings->GetSettingsList(), 0, 0));
        ASSERT_TRUE(WaitForState(kSaved));

        RestoreScreen* list = Current<RestoreScreen>();
        RestoreController* rcc = RestoreController::Get();
        ASSERT_EQ(2, rcc->processGetItemCount(list));
        // These rows are built by asking the controller directly, apart from those the list shows,
        // and the test owns and deletes them.
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> ann(rcc->processCreateItem(0, 480, list));
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> bob(rcc->processCreateItem(1, 480, list));
        ASSERT_TRUE(ann && bob);
        EXPECT_EQ("12/25/26 12:05 AM", ann->GetElementText(RestoreController::kTime).ToUtf8());
        EXPECT_EQ("12/25/26 11:59 PM", bob->GetElementText(RestoreController::kTime).ToUtf8());
        EXPECT_FALSE(ann->HasElement(RestoreController::kLock));
        EXPECT_TRUE(bob->HasElement(RestoreController::kLock));
        EXPECT_EQ(2, list->GetFooter()->GetItemCount());

        // The view: a received bubble with the picture; the link opens on a tap only.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*list->GetList(), 0));
        ASSERT_TRUE(WaitForState(kSavedView));
        RestoreChatScreen* view = Current<RestoreChatScreen>();
        RestoreChatController* rc = RestoreChatController::Get();
        // Its bubbles and their white times on the dark rows, whole.
        qeltest::ExpectScreenReadable(ui, "saved conversation");
        // One text per line, so a match cannot run across two neighbouring texts. The view writes
        // the hour as 00:05AM, where the list wrote the same time as 12:05 AM.
        std::string shown;
        for (const Qel::Ui::TextFinding& text : ui.TextReport()) shown += text.text.ToUtf8() + "\n";
        EXPECT_NE(std::string::npos, shown.find("00:05AM")) << shown;   // the time of the message
        ASSERT_EQ(1, rc->processGetItemCount(view));
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> row(rc->processCreateItem(0, 480, view));
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->HasElement(RestoreChatController::kPicture));
        // 60 is the height of a row with one line, as the short text below shows; anything more
        // means a further line.
        EXPECT_GT(row->GetHeight(), 60);   // the link wraps to a second line
        // Calls the layout by itself with a short text of type 1, the sent side, to get a row that
        // the open conversation, with its one received message, does not have.
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> oneLine(rc->LayoutChatListViewItem(
            String("hi"), String("10:00"), 1, Qel::Graphics::Rectangle(0, 0, 480, 553), view));
        EXPECT_EQ(60, oneLine->GetHeight());   // one line: a bubble of 48
        EXPECT_FALSE(oneLine->HasElement(RestoreChatController::kPicture));   // sent: no picture
        // Drawing the conversation and its link must not have launched anything, so the single
        // start counted next belongs to the link handler alone.
        EXPECT_TRUE(providers.Started().empty());
        rc->processOnLinkClicked(*view, String("http://a.example/x"), Qel::Graphics::LINK_TYPE_URL,
                                 String("http://a.example/x"), view);
        ASSERT_EQ(1u, providers.Started().size());

        // Protection removes the delete item at once; unprotecting brings it back.
        EXPECT_EQ(2, view->GetFooter()->GetItemCount());
        // Item 0 both protects and unprotects. The delete item at position 1 exists only while the
        // conversation is unprotected, so the second tap on item 0 must come before the taps on
        // item 1 below.
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        EXPECT_TRUE(IMManager::GetSavedMessagesModel()->IsConversationProtectedWithUser(String("ann_12/25/2026 09:00:00")));
        EXPECT_EQ(1, view->GetFooter()->GetItemCount());
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        EXPECT_EQ(2, view->GetFooter()->GetItemCount());

        // Delete: No keeps it, Yes removes every record and returns to the list.
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_NE(nullptr, view->GetDeletePopup());
        // The text lookup is dereferenced at once, so the popup has to be up, as the line above
        // checks.
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_NO"))));
        EXPECT_EQ(nullptr, view->GetDeletePopup());
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        ASSERT_TRUE(WaitForState(kSaved));
        // The screen is fetched afresh, since the earlier pointer was taken before the view
        // opened. The one row left is the protected conversation.
        EXPECT_EQ(1, rcc->processGetItemCount(Current<RestoreScreen>()));
        std::unique_ptr<Qel::Base::Collection::ArrayList> left(
            IMManager::GetSavedMessagesModel()->GetAllMessagesWithUser(String("ann_12/25/2026 09:00:00")));
        // A null result and an empty list both count as nothing left under this key.
        EXPECT_TRUE(!left || left->GetCount() == 0);
        if (left) left->RemoveAll(true);
        // Back leads to the settings.
        ASSERT_EQ(E_SUCCESS, ui.PressBack());
        ASSERT_TRUE(WaitForState(kSettings));
    });
}

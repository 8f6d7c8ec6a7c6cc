// LumoraIM-Yahoo through the UI driver against the service emulator: signed
// in on the login form, a buddy is added into a group made on the new group
// screen, a user is blocked by id from the blocked list that the settings'
// block section opens, and blocked users are unblocked from the blocked
// list's swipe menu and on the multi-select screen; the service sees each request. The
// screens are dumped as PNG files (yahoo-*.png in the host root and in
// QEL_TEST_ARTIFACTS when named).


#include <cstdlib>

#include "AccountStores.h"
#include "ImClientRun.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "YahooRequestController.h"
#include "YahooAppFixture.h"
#include "YahooServiceFixture.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/FullStorage.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "screen/IMScreen.h"
#include "screens/AddContactView.h"
#include "screens/BlockedListScreen.h"
#include "screens/BuddyController.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/BlockedListSelectScreens.h"
#include "screens/ProfileScreens.h"
#include "screens/ChatScreen.h"
#include "screens/GroupScreens.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "transport/YahooSettings.h"

using Qel::Base::String;
using namespace yahootest;

TEST_F(YahooAppTest, AddIntoANewGroupAndUnblockThroughTheScreens)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);

        // A buddy into a new group: the group row, the create-group row, the
        // name, then Add; the service gets the buddy in that group.
        IMManager::notifyEvent(ImEvent::ToAddContact);
        ASSERT_TRUE(WaitForState(kAddContact));
        AddContactView* add = Current<AddContactView>();
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_ADD_CONTACT_ADDRESS"), String("zed")));
        Dump(ui, "yahoo-add-contact.png");
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*add->GetGroupList(), 0));
        ASSERT_TRUE(WaitForState(kGroupList));
        Dump(ui, "yahoo-group-list.png");
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Current<GroupListScreen>()->GetList(), 0));
        ASSERT_TRUE(WaitForState(kNewGroup));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_GROUP_NAME"), String("Gym")));
        Dump(ui, "yahoo-new-group.png");
        // Save closes the keypad (the driver may have closed it to reach the
        // footer); then Next makes the group and returns.
        GroupScreen* create = Current<GroupScreen>();
        if (create->GetFooter()->GetItemActionId(0) == GroupController::kSave) {
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
        }
        if (State() == kNewGroup) {
            ASSERT_EQ(GroupController::kNext, create->GetFooter()->GetItemActionId(0));
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        }
        ASSERT_TRUE(WaitForState(kAddContact));
        EXPECT_EQ("zed", add->GetEmailIdTextFieldText().ToUtf8());
        EXPECT_EQ("Gym", add->GetNewGroupEntered() ? add->GetNewGroupEntered()->ToUtf8() : std::string());
        if (add->GetFooter()->GetItemActionId(0) == AddContactController::kKeypadDone) {
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));   // Save closes the keypad
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
        }
        if (State() == kAddContact) {
            ASSERT_EQ(AddContactController::kAdd, add->GetFooter()->GetItemActionId(0));
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        }
        ASSERT_TRUE(WaitForState(kBuddies));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"zed\"") != std::string::npos; },
                                          std::chrono::seconds(20)))
            << PatState();
        bool inGym = false;
        for (const std::string& line : Requests())
            inGym = inGym || line.find("/v1/group/Gym/contact/yahoo/zed") != std::string::npos;
        EXPECT_TRUE(inGym) << ::testing::PrintToString(Requests());

        // The blocked list from the settings' block section; evelyn blocked by
        // her id, mallory unblocked by the swipe menu, evelyn and trudy on the
        // unblock screen.
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        ASSERT_EQ(E_SUCCESS, ui.Drag(Qel::Graphics::Point(240, 700), Qel::Graphics::Point(240, 250)));
        ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*Current<SettingsScreen>()->GetBlockList(), 0, 0));
        ASSERT_TRUE(WaitForState(kBlocked));
        BlockedListScreen* blocked = Current<BlockedListScreen>();
        ASSERT_EQ(2, blocked->GetList()->GetItemCount());
        ASSERT_EQ(E_SUCCESS, TapFooterAction(ui, BlockedListController::kAddBlocked));
        ASSERT_TRUE(WaitForState(kBlockById));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_BLOCK_ID"), String("evelyn")));
        Dump(ui, "yahoo-block-by-id.png");
        if (IsFailed(TapFooterAction(ui, BlockedListAddController::kBlock)))
            ASSERT_EQ(E_SUCCESS, TapFooterAction(ui, BlockedListAddController::kSave));
        ASSERT_TRUE(WaitForState(kBlocked)) << ui.DumpTree();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"evelyn\"") != std::string::npos; },
                                          std::chrono::seconds(20)))
            << PatState();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return blocked->GetList()->GetItemCount() == 3; },
                                          std::chrono::seconds(20)));
        Dump(ui, "yahoo-blocked-list.png");
        int mallory = RowShowing(*blocked->GetList(), "mallory");
        ASSERT_GE(mallory, 0);
        blocked->OnListViewContextItemStateChanged(*blocked->GetList(), mallory, BlockedListController::kUnblockEntry,
                                                   Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"mallory\"") == std::string::npos; },
                                          std::chrono::seconds(20)))
            << PatState();
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Blocked("mallory"); }, std::chrono::seconds(20)));
        ASSERT_EQ(E_SUCCESS, TapFooterAction(ui, BlockedListController::kUnblock));
        ASSERT_TRUE(WaitForState(kUnblock));
        auto* unblock = Current<BlockedListUnblockScreen>();
        ASSERT_EQ(3, unblock->GetList()->GetItemCount());   // select all, evelyn and trudy
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*unblock->GetList(), 0));
        EXPECT_TRUE(unblock->GetList()->IsItemChecked(1));
        EXPECT_TRUE(unblock->GetList()->IsItemChecked(2));
        EXPECT_TRUE(unblock->GetFooter()->IsItemEnabled(0));
        Dump(ui, "yahoo-unblock.png");
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kBlocked));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"ignored\": []") != std::string::npos; },
                                          std::chrono::seconds(20)))
            << PatState();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return blocked->GetList()->GetItemCount() == 0; },
                                          std::chrono::seconds(20)));
        Dump(ui, "yahoo-blocked-empty.png");
    });
}

TEST_F(YahooAppTest, SigningInAgainKeepsTheAccountsDataAndAnotherAccountEmptiesIt)
{
    StartService();
    AddUser(R"({"op":"user","id":"pat","password":"secret","contacts":[
      {"id":"bob","groups":["Friends"],"presenceState":0},{"id":"cyd","groups":["Work"],"presenceState":-1}]})");
    AddUser(R"({"op":"user","id":"sue","password":"other-secret","contacts":[
      {"id":"dan","groups":["Friends"],"presenceState":0}]})");
    imtest::RunAccountStoresTable({{"pat", "secret", "bob,cyd"},
                                   {"sue", "other-secret", "dan"},
                                   [this](const std::function<void()>& body) { RunClient(body); },
                                   [this](const std::string& path) { return HostPath(path); }});
}

// A password the service refuses is told in one whole sentence on the
// login form (it ended in a stop and two stray spaces).
TEST_F(YahooAppTest, ARefusedPasswordIsToldInOneWholeSentence)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_NO_FATAL_FAILURE(TypeLogin(ui, "wrong"));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        auto* login = Current<IMScreen>();
        ASSERT_NE(nullptr, login);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(0); }, std::chrono::seconds(30)));
        const String said("Please check your Yahoo ID and password.");
        EXPECT_NE(nullptr, ui.FindByText(said)) << ui.DumpTree();
        qeltest::ExpectScreenReadable(ui, "the refused password");
    });
}

// The disk full as the first sign-in writes the settings (their file not
// made yet), with room again by the time a message comes: the message and
// the account's holder are stored, so the next start's sign-in of the same
// account keeps the message (the holder left unwritten made it take the
// stores for nobody's and empty them).
// The full-storage cases run on a file-size limit and on a really full disk.
class FullStorageAppTest : public YahooAppTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FullStorageAppTest, AFullDiskAtTheFirstSignInLeavesTheAccountsDataToTheNextStart)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartService();
    AddUser(kPat);
    const std::string kept = "SELECT count(*) FROM messagetable WHERE message='after the disk had room'";
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_NO_FATAL_FAILURE(TypeLogin(ui, "secret"));
        full.Fill();
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)));
        full.Empty();
        EXPECT_EQ("", Sql("/Home/yahooprop.db", "SELECT username FROM storeholder"));
        Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"after the disk had room"}}]})");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Sql("/Home/yahoomessage.db", kept) == "1"; },
                                          std::chrono::seconds(30)));
        // Written with the message's store (just after its row).
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Sql("/Home/yahooprop.db", "SELECT username FROM storeholder") == "pat"; }))
            << Sql("/Home/yahooprop.db", "SELECT username FROM storeholder");
        // The client takes the message by its next poll; one ended before
        // that is given it again at the next sign-in.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"pending\": 0") != std::string::npos; },
                                          std::chrono::seconds(30)))
            << PatState();
    });
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        EXPECT_EQ("1", Sql("/Home/yahoomessage.db", kept)) << "the account's data was emptied at its sign-in";
    });
}

// The disk full through a first sign-in: the buddy list the service gave is
// shown all the same (kept in memory), the user is told it was not stored,
// and it is stored once the disk takes a message again; the next start
// finds it before any sign-in.
TEST_P(FullStorageAppTest, AListAFullDiskRefusesAtTheSignInIsShownToldAndStoredOnceThereIsRoom)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartService();
    AddUser(R"({"op":"user","id":"pat","password":"secret","groups":["Friends","Work"],"contacts":[
      {"id":"bob","groups":["Friends"],"presenceState":0},{"id":"cyd","groups":["Work"],"presenceState":0}]})");
    const std::string stored = "SELECT group_concat(userid) FROM (SELECT userid FROM ContactTable1 ORDER BY userid)";
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        const String told = IMManager::GetStringFromResource(String("IDS_LIST_NOT_STORED"));
        ASSERT_NE(String("(Error)"), told);
        ASSERT_NO_FATAL_FAILURE(TypeLogin(ui, "secret"));
        {
            full.Fill();
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) != nullptr; }, std::chrono::seconds(30)))
                << ui.TextReportLines();
            qeltest::ExpectScreenReadable(ui, "the list not stored");
            ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                std::string rows = ui.TextReportLines();
                return rows.find("bob") != std::string::npos && rows.find("cyd") != std::string::npos;
            }, std::chrono::seconds(30))) << ui.TextReportLines();
            EXPECT_EQ("", Sql("/Home/yahoocontacts.db", stored));
            full.Empty();
        }
        // Room again: the next message stored takes the list with it.
        Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"with room again"}}]})");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Sql("/Home/yahoocontacts.db", stored) == "bob,cyd"; },
                                          std::chrono::seconds(30)))
            << Sql("/Home/yahoocontacts.db", stored);
        EXPECT_EQ(nullptr, ui.FindByText(told)) << "told again";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("\"pending\": 0") != std::string::npos; },
                                          std::chrono::seconds(30)))
            << PatState();
    });
    RunClient([&] {
        auto* contacts = IMManager::GetContactModel();
        ASSERT_NE(nullptr, contacts);
        std::unique_ptr<Contact> bob(contacts->GetContactById(IMString("bob")));
        EXPECT_TRUE(bob) << "the list was not kept";
    });
}

TEST_P(FullStorageAppTest, MessagesTheFullStoreRefusesAreToldAndTheTypedTextKept)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(OpenChat("bob"));
        const String refused = IMManager::GetStringFromResource(String("IDS_MESSAGE_NOT_STORED"));

        full.Fill();
        // An incoming message the store refuses: the screen says so.
        Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"not kept"}}]})");
        bool told = qeltest::RunLoopUntil([&] { return ui.FindByText(refused) != nullptr; }, std::chrono::seconds(30));
        // A typed one: it stays in the entry field, and the screen says so.
        if (told) ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("typed while full")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        bool toldAgain = qeltest::RunLoopUntil([&] { return ui.FindByText(refused) != nullptr; });
        full.Empty();
        EXPECT_TRUE(told) << ui.DumpTree();
        EXPECT_TRUE(toldAgain) << ui.DumpTree();
        Dump(ui, "yahoo-message-not-stored.png");
        // The notice across a turn: laid out again for the turned screen,
        // readable both ways.
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE));
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        ASSERT_NE(nullptr, ui.FindByText(refused));
        qeltest::ExpectScreenReadable(ui, "the full-store notice in landscape");
        Dump(ui, "yahoo-message-not-stored-landscape.png");
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        qeltest::ExpectScreenReadable(ui, "the full-store notice");
        EXPECT_EQ("typed while full", Current<ChatScreen>()->GetChatEditField()->GetText().ToUtf8());
        EXPECT_EQ(PatState().find("typed while full"), std::string::npos);
        // With room again the same text goes.
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("typed while full") != std::string::npos; }))
            << PatState();
        EXPECT_EQ("", Current<ChatScreen>()->GetChatEditField()->GetText().ToUtf8());
    });
}

TEST_P(FullStorageAppTest, MessagesAFullStoreRefusedComeAgainAndAreStoredOnceThereIsRoom)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        imtest::ExpectMessagesTakenOnlyOnceStored(
            ui, full,
            [&](const std::vector<std::string>& texts) {
                std::string entries;
                for (const std::string& text : texts)
                    entries += std::string(entries.empty() ? "" : ",") + R"({"message":{"sender":"bob","msg":")" + text + "\"}}";
                Control(R"({"op":"push","user":"pat","entries":[)" + entries + "]}");
            },
            [&] {
                return Sql("/Home/yahoomessage.db",
                           "SELECT message FROM messagetable WHERE otheruserid='bob' AND messagetype IN (0,3) ORDER BY rowid");
            });
    });
}

TEST_F(YahooAppTest, ASilentPictureHostLeavesTheListWholeAndMessagesComing)
{
    StartService();
    AddUser(kPat);
    // Every picture exchange held: taken, never answered.
    qeltest::FaultProxy proxy(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(proxy.Started());
    YahooSettings::Get().iconHost = "127.0.0.1:" + std::to_string(proxy.Port());
    // Waiting for the first poll: a new picture of bob's, then his message.
    Control(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"bob","checksum":"held"}},
                                                     {"message":{"sender":"bob","msg":"behind a held picture"}}]})");
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE message='behind a held picture'") == "1";
        }, std::chrono::seconds(10))) << "the message waited for the picture";
        ASSERT_TRUE(proxy.WaitRequests(1, 20));
        // The list is whole and asks nothing, also once the picture's bound passed.
        qeltest::RunLoopFor(std::chrono::milliseconds(YahooSettings::Get().pictureIdleTimeoutMs + 2000));
        String again = IMManager::GetStringFromResource(String("IDS_TRY_AGAIN_Q"));
        EXPECT_EQ(std::string::npos, ui.TextReportLines().find(again.ToUtf8()));
        EXPECT_EQ(nullptr, ui.FindByName(String("IDC_BUDDY_LIST_WAIT")));
        EXPECT_NE(std::string::npos, ui.TextReportLines().find("bob"));
    });
}

// A buddy's picture that comes while the buddy list is shown is drawn on
// the buddy's row at once (the row was drawn again with the plain picture:
// the contact the binding reported lost its picture mark on the way).
TEST_F(YahooAppTest, APictureThatComesWhileTheListShowsIsDrawnOnItsRow)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(ui.FindByName(String("IDC_BUDDY_LIST")));
        ASSERT_NE(nullptr, list);
        int row = RowShowing(*list, "bob");
        ASSERT_GE(row, 0);
        auto listed = [&] { return BuddyController::Get()->GetContactByIndex(RowShowing(*list, "bob")); };
        ASSERT_NE(nullptr, listed());
        EXPECT_FALSE(listed()->IsHavingAvatar());
        Control(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"bob","checksum":"new"}}]})");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return Sql("/Home/yahooicons.db",
                       "SELECT count(*) FROM icontable1 WHERE emailid='bob' AND length(image) > 0 AND iconvalidity='2:new'") == "1";
        }, std::chrono::seconds(20)));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return listed() != nullptr && listed()->IsHavingAvatar(); }))
            << "the row still draws the plain picture";
        Dump(ui, "yahoo-picture-on-the-list.png");
    });
}

TEST_F(YahooAppTest, EveryMessageShowsInTheOpenChatAsItArrives)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        // bob's row comes with the list's refresh.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return ui.ChooseListItemByText(*ui.FindByName(String("IDC_BUDDY_LIST")), String("bob")) == E_SUCCESS;
        }, std::chrono::seconds(30)));
        ASSERT_TRUE(WaitForState(0x5009));
        ChatController* chat = ChatController::Get();
        // The texts of the chat's messages, in their order.
        auto shown = [&] {
            std::string all;
            for (int i = 0; i < chat->GetMessageCount(); ++i) all += chat->GetMessageAt(i)->GetMessage().ToUtf8() + "|";
            return all;
        };
        auto push = [&](std::initializer_list<const char*> texts) {
            std::string entries;
            for (const char* text : texts)
                entries += std::string(entries.empty() ? "" : ",") + R"({"message":{"sender":"bob","msg":")" + text + "\"}}";
            Control(R"({"op":"push","user":"pat","entries":[)" + entries + "]}");
        };
        // Three answers of one message each, each awaited before the next.
        std::string expected;
        for (const char* text : {"one", "two", "three"}) {
            push({text});
            expected += std::string(text) + "|";
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shown() == expected; }, std::chrono::seconds(30))) << shown();
        }
        // Two in one answer.
        push({"four", "five"});
        expected += "four|five|";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shown() == expected; }, std::chrono::seconds(30))) << shown();
        // One more after a message of our own.
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("mine")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("mine") != std::string::npos; })) << PatState();
        push({"six"});
        expected += "mine|six|";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shown() == expected; }, std::chrono::seconds(30))) << shown();
        // Each one is on screen as a bubble, and read: no unread message is left.
        Current<ChatScreen>()->GetBubbleList()->ScrollToItem(chat->GetMessageCount() - 1);
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        std::string texts = ui.TextReportLines();
        EXPECT_NE(std::string::npos, texts.find("\"six\"")) << texts;
        Dump(ui, "yahoo-chat-every-message.png");
        std::string unread = Sql("/Home/yahoomessage.db", "SELECT COUNT(*) FROM messagetable WHERE messagetype=0");
        EXPECT_EQ("0", unread);
    });
}

TEST_F(YahooAppTest, TheChatDrawsBeingSentSentAndFailedApartAndSendsAFailedOneAgainOnce)
{
    StartService();
    AddUser(kPat);
    YahooSettings::Get().commandIdleTimeoutMs = 4000;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        OpenChat("bob");
        auto row = [](const char* text) { return imtest::ChatRow(text); };
        auto mark = [&](int index) { return imtest::ChatMark(ui, index); };
        auto posts = [&](const char* text) {
            int n = 0;
            for (const std::string& line : Requests(true))
                n += line.rfind("rest POST /v1/message/yahoo/bob", 0) == 0 && line.find(text) != std::string::npos;
            return n;
        };
        // Held by the service: being sent, then failed at the command's bound.
        Control(R"({"op":"mode","name":"message_hold","value":1})");
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("held back")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return row("held back") >= 0 && mark(row("held back")) == "Sending..."; }))
            << mark(row("held back"));
        Dump(ui, "yahoo-chat-sending.png");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return mark(row("held back")) == "! Maybe sent"; }, std::chrono::seconds(30)))
            << mark(row("held back"));
        // One that goes through shows its time.
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("goes through")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            std::string m = row("goes through") >= 0 ? mark(row("goes through")) : "none";
            return m.find(':') != std::string::npos;
        }, std::chrono::seconds(30))) << mark(row("goes through"));
        EXPECT_EQ("! Maybe sent", mark(row("held back")));
        qeltest::ExpectScreenReadable(ui, "the chat with a failed message");
        Dump(ui, "yahoo-chat-failed.png");
        // A tap on the failed bubble offers to send it again; it goes once.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_CHAT_BUBBLES")), row("held back")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_CHAT_RESEND")) != nullptr; }));
        // The service took it and never answered: it may have arrived.
        EXPECT_NE(nullptr, ui.FindByText(IMManager::GetStringFromResource(String("IDS_RESEND_UNCONFIRMED_QUESTION"))));
        qeltest::ExpectScreenReadable(ui, "the resend question");
        Dump(ui, "yahoo-chat-resend.png");
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_RESEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return mark(row("held back")).find(':') != std::string::npos; },
                                          std::chrono::seconds(30))) << mark(row("held back"));
        EXPECT_EQ(2, posts("held back"));   // the held post and the one asked for
        // Sent now: a second tap offers nothing.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_CHAT_BUBBLES")), row("held back")));
        qeltest::RunLoopFor(std::chrono::milliseconds(500));
        EXPECT_EQ(nullptr, ui.FindByName(String("IDC_CHAT_RESEND")));
        EXPECT_EQ(2, posts("held back"));
        std::string stored = Sql("/Home/yahoomessage.db", "SELECT message, messagetype FROM messagetable ORDER BY rowid");
        EXPECT_NE(std::string::npos, stored.find("held back|2")) << stored;
        EXPECT_NE(std::string::npos, stored.find("goes through|2")) << stored;
    });
}

TEST_F(YahooAppTest, AMessageLeftBeingSentByAKilledRunShowsFailedAfterTheRestart)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        // What a run killed during its post leaves in the store.
        Message* left = IMManager::GetMessageModel()->CreateMessage();
        left->SetOtherUserId(IMString("bob"));
        left->SetMessage(IMString("killed while sending"));
        left->SetMessageType(1);
        left->SetMessageId(left->GetHashCode());
        ASSERT_TRUE(IMManager::GetMessageModel()->SaveOrUpdate(left));
        delete left;
    });
    Control(R"({"op":"clear"})");
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        OpenChat("bob");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return imtest::ChatRow("killed while sending") >= 0; }));
        EXPECT_EQ("! Maybe sent", imtest::ChatMark(ui, imtest::ChatRow("killed while sending")));
        // Nothing posted it by itself.
        for (const std::string& line : Requests()) EXPECT_NE(0u, line.rfind("rest POST /v1/message/", 0)) << line;
    });
}

TEST_F(YahooAppTest, TheListAndSignOutWaitsShowAreBoundedAndTheListIsAskedAgain)
{
    StartService();
    AddUser(kPat);
    YahooSettings::Get().commandIdleTimeoutMs = 3000;
    // The REST host named at sign-in, behind the fault proxy.
    qeltest::FaultProxy proxy(service_->IntField("rest"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    Control(R"({"op":"announce","rest":"127.0.0.1:)" + std::to_string(proxy.Port()) + "\"}");
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        // The contact list is never answered: the list says it waits, then
        // offers to ask again, and the second time it comes.
        ASSERT_TRUE(proxy.Next(1, "hold"));
        ASSERT_NO_FATAL_FAILURE(TypeLogin(ui, "secret"));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_BUDDY_LIST_WAIT")) != nullptr; }));
        qeltest::ExpectScreenReadable(ui, "the buddy list waiting for the contact list");
        Dump(ui, "yahoo-list-wait.png");
        String again = IMManager::GetStringFromResource(String("IDS_TRY_AGAIN_Q"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.TextReportLines().find(again.ToUtf8()) != std::string::npos; },
                                          std::chrono::seconds(30)));
        EXPECT_EQ(nullptr, ui.FindByName(String("IDC_BUDDY_LIST_WAIT")));
        qeltest::ExpectScreenReadable(ui, "the list's retry question");
        Dump(ui, "yahoo-list-retry.png");
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_YES")))));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Blocked("mallory") && Blocked("trudy"); }, std::chrono::seconds(30)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return ui.FindByName(String("IDC_BUDDY_LIST_WAIT")) == nullptr &&
                   ui.ChooseListItemByText(*ui.FindByName(String("IDC_BUDDY_LIST")), String("bob")) == E_SUCCESS;
        }, std::chrono::seconds(30)));
        ASSERT_TRUE(WaitForState(0x5009));
        ASSERT_EQ(E_SUCCESS, ui.PressBack());
        ASSERT_TRUE(WaitForState(kBuddies));
        // A sign-out the service never answers: a wait, then the login form
        // within the command's bound.
        ASSERT_TRUE(proxy.Mode("hold"));
        IMManager::SignOutShowingWait(dynamic_cast<IMView*>(IMManager::getFrame()->GetCurrentForm()));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_WAIT_POPUP")) != nullptr; }));
        qeltest::ExpectScreenReadable(ui, "the sign-out's wait");
        Dump(ui, "yahoo-signing-out.png");
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kLogin; }, std::chrono::seconds(30)));
        EXPECT_EQ(nullptr, ui.FindByName(String("IDC_WAIT_POPUP")));
    });
}

TEST_F(YahooAppTest, SentAndReceivedMessagesShareTheClockOfThePhonesZone)
{
    // West of UTC a clock of its own for each direction would put an answer
    // hours before the message it answers.
    Qel::Host::HostClock::SetZone("America/New_York");
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(OpenChat("bob"));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("mine")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PatState().find("mine") != std::string::npos; })) << PatState();
        Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"the answer"}}]})");
        ChatController* chat = ChatController::Get();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chat->GetMessageCount() == 2; }, std::chrono::seconds(30)));
        // Opened again, the chat reads them from the store in time order.
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));
        ASSERT_NO_FATAL_FAILURE(OpenChat("bob"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chat->GetMessageCount() == 2; }));
        EXPECT_EQ("mine", chat->GetMessageAt(0)->GetMessage().ToUtf8());
        EXPECT_EQ("the answer", chat->GetMessageAt(1)->GetMessage().ToUtf8());
        // Both stamped within the minute, read from outside.
        std::string spread =
            Sql("/Home/yahoomessage.db",
                "SELECT CAST(ROUND((julianday(MAX(timestamp)) - julianday(MIN(timestamp))) * 1440) AS INTEGER) FROM messagetable");
        EXPECT_EQ("0", spread);
    });
    Qel::Host::HostClock::SetZone("");
}

QELTEST_ON_EACH_FULL_STORAGE(FullStorageAppTest);

// LumoraIM-MSN through the UI driver against the gateway emulator: the
// login form signs in (provisioning, the handshake, the lists), the buddy
// list shows the gateway's contacts, a message goes out and its answer
// comes in, a contact is added on the add-contact screen and a buddy
// blocked and unblocked from the list's menu, a cancel at each sign-in step
// and a SIM change, and the screens are dumped as PNG files (msn-*.png in
// the host root).

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "AccountStores.h"
#include "ImClientRun.h"
#include "MsnGatewayFixture.h"
#include "qeltest/FullStorage.h"
#include "MsnRequestController.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "screens/StatusScreen.h"
#include "qeltest/FaultProxy.h"
#include "session/MsnSettings.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "screens/LoginScreen.h"
#include "store/ContactIcon.h"
#include "store/ContactIconModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using namespace msntest;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kAddContact = 0x5008;

// The framework leaves the controller it was given to its maker.
std::unique_ptr<MsnRequestController> made;
RequestController* NewController()
{
    made = std::make_unique<MsnRequestController>();
    return made.get();
}

// A screen dump in the host root, and in QEL_TEST_ARTIFACTS when named.
void Dump(Qel::Ui::UiDriver& ui, const std::string& root, const std::string& name)
{
    ui.SavePng(root + "/" + name);
    if (const char* keep = std::getenv("QEL_TEST_ARTIFACTS")) ui.SavePng(std::string(keep) + "/" + name);
}

STATE_T State()
{
    ScreenStates* states = IMManager::GetScreenStatesObj();
    return states ? states->getState() : 0;
}

class MsnAppTest : public MsnGatewayTest {
protected:
    void SetUp() override
    {
        qeltest::HostRootTest::SetUp();
        imtest::CopyResources([this](const std::string& path) { return HostPath(path); });
    }
    void TearDown() override
    {
        imtest::EndClients();
        MsnGatewayTest::TearDown();
    }
    void RunClient(const std::function<void()>& body)
    {
        imtest::RunClient(kMsnBuild, &NewController, body);
        made.reset();
    }
    // Types the account into the login form and taps sign in.
    static void TypeAccountAndSignIn(Qel::Ui::UiDriver& ui, const char* password = "secret")
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return State() == kLogin && ui.FindByName(String("IDC_LOGIN_ID")); }));
        // The form shows the account of the last run: typed anew.
        for (const char* name : {"IDC_LOGIN_ID", "IDC_LOGIN_PASSWORD"})
            if (auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String(name))))
                field->SetText(String());
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat@lumora.example")));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String(password)));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
    }
    // Signs in through the login form and waits for the buddy list.
    void SignInThroughTheForm(Qel::Ui::UiDriver& ui)
    {
        TypeAccountAndSignIn(ui);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)))
            << Errors() << ::testing::PrintToString(Posted()) << ui.DumpTree();
        // The lists and the avatar have arrived and been shown.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.DumpTree().find("Alice | hi there") != std::string::npos; },
                                          std::chrono::seconds(30))) << ui.DumpTree();
        // Alice's picture is stored (fetched now, or kept from the last run).
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            std::unique_ptr<ContactIcon> icon(IMManager::GetContactIconModel()->GetImage(IMString("alice@lumora.example")));
            return icon != nullptr;
        }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Control(R"({"op":"state"})").find("\"queued\": 0") != std::string::npos; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
    }
    // Signed in, the pending request allowed, the chat with Alice open.
    void ChatWithAlice(Qel::Ui::UiDriver& ui)
    {
        SignInThroughTheForm(ui);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
        Contact* alice = IMManager::GetContactModel()->GetContactById(IMString("alice@lumora.example"));
        ASSERT_NE(nullptr, alice);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), alice);   // the chat takes it
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm()); }));
    }
    // The mark under the bubble of the message with the text.
    static std::string Mark(Qel::Ui::UiDriver& ui, const char* text)
    {
        return imtest::ChatMark(ui, imtest::ChatRow(text));
    }
    // How often the gateway got a chat message to Alice holding the text.
    int PostsToAlice(const char* text)
    {
        int n = 0;
        for (const std::string& line : Posted())
            n += line.rfind("4011 to=alice@lumora.example|", 0) == 0 && line.find(text) != std::string::npos;
        return n;
    }
    // Leaves the application as its end does, with push on or off.
    void Leave(bool push)
    {
        PropertiesModel::GetInstance()->SetIsPushEnabled(push);
        IMManager::SetAppExitingStatus(true);
        IMManager::CleanAllModules();
        IMManager::SetAppExitingStatus(false);
        qeltest::RunLoopFor(std::chrono::milliseconds(300));   // what the client reported is shown
    }
};

TEST_F(MsnAppTest, SignInThroughTheLoginFormShowsTheBuddies)
{
    StartGateway();
    RunClient([&] {
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kLogin; }));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        Dump(ui, Root(), "msn-login.png");
        // The form shows the account of the last run: typed anew.
        for (const char* name : {"IDC_LOGIN_ID", "IDC_LOGIN_PASSWORD"})
            if (auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String(name))))
                field->SetText(String());
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat@lumora.example")));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("secret")));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)))
            << Errors();
        // The lists arrive and the buddies are drawn.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.DumpTree().find("Alice | hi there") != std::string::npos; },
                                          std::chrono::seconds(30)))
            << ui.DumpTree();
        // The pending request asks to be allowed; yes sends the allow.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; }));
        Dump(ui, Root(), "msn-buddies.png");
        // Yes or no only: no block button in this build.
        EXPECT_EQ(ui.FindByText(IMManager::GetStringFromResource(String("IDS_BLOCK"))), nullptr);
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const std::string& line : Posted())
                if (line == "4036 id=new@lumora.example|") return true;
            return false;
        }));
        // The avatar fetched last; then signing out returns to the login form
        // with nothing left in flight.
        // This build offers no follow-up after allowing.
        EXPECT_EQ(ui.FindByText(String("No")), nullptr);
        ASSERT_TRUE(WaitPosted("4049 "));
        Dump(ui, Root(), "msn-buddy-list.png");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.DumpTree().find("Alice | hi there") != std::string::npos &&
                                                       Control(R"({"op":"state"})").find("\"queued\": 0") != std::string::npos; }));
        // A block the gateway refuses says so, without calling the address invalid.
        Control(R"({"op":"mode","mode":"status","value":500})");
        IMString bob("bob@lumora.example");
        IMManager::GetRequestController()->BlockContact(&bob);
        String failed = IMManager::GetStringFromResource(String("IDS_BLOCK_FAILED"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(failed) != nullptr; })) << ui.DumpTree();
        Dump(ui, Root(), "msn-block-failed.png");
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
        // Presence icons: a blocked contact's look follows its presence, not
        // its device; 9 and 999 are away, 99 available.
        using Icon = Qel::Graphics::Bitmap*;
        Icon blockedAvailable = IMManager::GetPresenceIconByType(0, true, 1);
        ASSERT_NE(blockedAvailable, nullptr);
        EXPECT_EQ(IMManager::GetPresenceIconByType(99, true, 0), blockedAvailable);
        EXPECT_NE(IMManager::GetPresenceIconByType(0, false, 0), blockedAvailable);
        EXPECT_EQ(IMManager::GetPresenceIconByType(9, true, 0), IMManager::GetPresenceIconByType(999, true, 1));
        EXPECT_EQ(IMManager::GetPresenceIconByType(9, false, 0), IMManager::GetPresenceIconByType(999, false, 0));
        EXPECT_NE(IMManager::GetPresenceIconByType(-1, true, 0), IMManager::GetPresenceIconByType(-1, false, 0));
        EXPECT_EQ(IMManager::GetPresenceIconByType(0, false, 1), IMManager::GetPresenceIconByType(2, false, 1));
        IMManager::GetRequestController()->SignOut();
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kLogin; }));
        Dump(ui, Root(), "msn-signed-out.png");
        EXPECT_FALSE(IMManager::GetIsAppSignedIn());
        EXPECT_EQ(Errors(), "");
    });
}

TEST_F(MsnAppTest, TheChatDrawsBeingSentSentAndFailedApartAndSendsAFailedOneAgainOnce)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    MsnSettings::Get().echoTimeoutMs = 3000;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_NO_FATAL_FAILURE(ChatWithAlice(ui));
        // Held by the gateway and never echoed: being sent, then failed.
        Control(R"({"op":"mode","mode":"message","value":"hold"})");
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("held back")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Mark(ui, "held back") == "Sending..."; }))
            << Mark(ui, "held back");
        Dump(ui, Root(), "msn-chat-sending.png");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Mark(ui, "held back") == "! Maybe sent"; },
                                          std::chrono::seconds(30))) << Mark(ui, "held back");
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String("goes through")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Mark(ui, "goes through").find(':') != std::string::npos; },
                                          std::chrono::seconds(30))) << Mark(ui, "goes through");
        EXPECT_EQ("! Maybe sent", Mark(ui, "held back"));
        qeltest::ExpectScreenReadable(ui, "the chat with a failed message");
        Dump(ui, Root(), "msn-chat-failed.png");
        // Sent again from the failed bubble, once.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_CHAT_BUBBLES")), imtest::ChatRow("held back")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_CHAT_RESEND")) != nullptr; }));
        qeltest::ExpectScreenReadable(ui, "the resend question");
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_RESEND")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Mark(ui, "held back").find(':') != std::string::npos; },
                                          std::chrono::seconds(30))) << Mark(ui, "held back");
        EXPECT_EQ(2, PostsToAlice("held back"));
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_CHAT_BUBBLES")), imtest::ChatRow("held back")));
        qeltest::RunLoopFor(std::chrono::milliseconds(500));
        EXPECT_EQ(nullptr, ui.FindByName(String("IDC_CHAT_RESEND")));
        EXPECT_EQ(2, PostsToAlice("held back"));
    });
}

// The network switched off (as "net down" on the control channel does)
// while the gateway holds the reply to a message it took: the message may
// have been delivered and is told so ("! Maybe sent", never "! Not sent")
// as soon as its transfer ends, the long poll that would bring its echo
// being cut too, posted once; one sent while the network is off never left
// ("! Not sent"); once it is back the next message goes through.
TEST_F(MsnAppTest, AMessageHeldWhenTheNetworkIsSwitchedOffMayHaveBeenDelivered)
{
    StartGateway();
    // The switch, not a bound, ends the waits: the reply's and the echo's
    // are longer than the test's.
    MsnSettings::Get().commandIdleTimeoutMs = 60000;
    MsnSettings::Get().echoTimeoutMs = 60000;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_NO_FATAL_FAILURE(ChatWithAlice(ui));
        auto send = [&](const char* text) {
            ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_CHAT_ENTRY"), String(text)));
            ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_SEND")));
        };
        Control(R"({"op":"mode","mode":"message","value":"hold"})");
        ASSERT_NO_FATAL_FAILURE(send("held when switched off"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PostsToAlice("held when switched off") == 1; },
                                          std::chrono::seconds(20)));
        // Told before the echo's bound, started after this mark, could end the wait.
        qeltest::TimerMark echoBound{std::chrono::milliseconds(MsnSettings::Get().echoTimeoutMs)};
        Qel::Net::NetConnectionHost::SetAvailable(false);
        bool toldNotSent = false;
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            toldNotSent = toldNotSent || Mark(ui, "held when switched off") == "! Not sent";
            return Mark(ui, "held when switched off") == "! Maybe sent";
        }, std::chrono::seconds(90))) << Mark(ui, "held when switched off");
        EXPECT_FALSE(echoBound.Passed()) << "told at the echo's bound, not as the transfer ended";
        EXPECT_FALSE(toldNotSent);
        ASSERT_NO_FATAL_FAILURE(send("sent while switched off"));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Mark(ui, "sent while switched off") == "! Not sent"; },
                                          std::chrono::seconds(30))) << Mark(ui, "sent while switched off");
        Qel::Net::NetConnectionHost::SetAvailable(true);
        ASSERT_NO_FATAL_FAILURE(send("after the network is back"));
        EXPECT_TRUE(qeltest::RunLoopUntil(
            [&] { return Mark(ui, "after the network is back").find(':') != std::string::npos; },
            std::chrono::seconds(60))) << Mark(ui, "after the network is back");
        EXPECT_EQ("! Maybe sent", Mark(ui, "held when switched off"));
        EXPECT_EQ(1, PostsToAlice("held when switched off"));
        EXPECT_EQ(0, PostsToAlice("sent while switched off"));
        EXPECT_EQ(1, PostsToAlice("after the network is back"));
    });
    Qel::Net::NetConnectionHost::SetAvailable(true);
}

// The full-storage cases run on a file-size limit and on a really full disk.
class FullStorageMsnTest : public MsnAppTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FullStorageMsnTest, MessagesAFullStoreRefusedAreNotAcknowledgedAndStoredOnceThereIsRoom)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartGateway();
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        // The pending request asks first.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
        imtest::ExpectMessagesTakenOnlyOnceStored(
            ui, full,
            [&](const std::vector<std::string>& texts) {
                int id = 700;
                for (const std::string& text : texts)
                    Control(R"({"op":"push","user":"pat@lumora.example","type":4014,"body":"fr=alice@lumora.example\u0001mi=)" +
                            std::to_string(++id) + R"(\u0001ci=c-full\u0001off=false\u0001\u0002)" + text + "\"}");
            },
            [&] {
                return Sql("/Home/msnmessage.db", "SELECT message FROM messagetable WHERE "
                                                  "otheruserid='alice@lumora.example' AND messagetype IN (0,3) ORDER BY rowid");
            });
    });
}

// The disk full through a first sign-in: the buddies the gateway gave are
// shown all the same, the user is told they were not stored, and they are
// stored with the next message once there is room. (No buddy request,
// whose question would come over the notice.)
TEST_P(FullStorageMsnTest, AListAFullDiskRefusesAtTheSignInIsShownToldAndStoredOnceThereIsRoom)
{
    qeltest::FullStorage full(GetParam(), Root());
    StartGateway(R"({"op":"user","name":"pat@lumora.example","password":"secret","groups":["Friends","Work"],)"
                 R"("contacts":[{"id":"Alice@lumora.example","nick":"Alice","groups":["Friends"],"presence":0,)"
                 R"("message":"hi there","answers":true},)"
                 R"({"id":"bob@lumora.example","nick":"Bob","groups":["Work"],"presence":9}]})");
    const std::string alice = "SELECT count(*) FROM ContactTable1 WHERE userid='alice@lumora.example'";
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        const String told = IMManager::GetStringFromResource(String("IDS_LIST_NOT_STORED"));
        {
            full.Fill();
            ASSERT_NO_FATAL_FAILURE(TypeAccountAndSignIn(ui));
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)))
                << Errors() << ui.DumpTree();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) != nullptr; }, std::chrono::seconds(30)))
                << ui.TextReportLines();
            qeltest::ExpectScreenReadable(ui, "the list not stored");
            ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.DumpTree().find("Alice | hi there") != std::string::npos; },
                                              std::chrono::seconds(30)))
                << ui.DumpTree();
            EXPECT_NE("1", Sql("/Home/msncontacts.db", alice));
            full.Empty();
        }
        Control(R"({"op":"push","user":"pat@lumora.example","type":4014,"body":"fr=alice@lumora.example\u0001mi=901)"
                R"(\u0001ci=c-room\u0001off=false\u0001\u0002with room again"})");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Sql("/Home/msncontacts.db", alice) == "1"; },
                                          std::chrono::seconds(30)))
            << Sql("/Home/msncontacts.db", "SELECT userid FROM ContactTable1");
        EXPECT_EQ(nullptr, ui.FindByText(told)) << "told again";
    });
}

TEST_F(MsnAppTest, LeavingWithPushDisconnectsAndWithoutSignsOut)
{
    StartGateway();
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        Leave(false);
        EXPECT_TRUE(WaitPosted("2004 dn=true|"));
        for (const std::string& line : Posted()) EXPECT_NE(line.rfind("1008", 0), 0u);
    });
    Control(R"({"op":"clear"})");
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        // The push token registers offline notifications with the gateway.
        RequestController* controller = IMManager::GetRequestController();
        controller->SetPushToken(IMString("token-1"));
        controller->SetIsPushRegistered(true);
        controller->sendOfflineNotificationRegistrationCommand(IMString("token-1"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const std::string& line : Posted())
                if (line.rfind("1011 cd=svc=121env=", 0) == 0 &&
                    line.find("|eu=true|em=true|menv=lumora-prod|mt=token-1|mai=") != std::string::npos)
                    return true;
            return false;
        }));
        Leave(true);
        EXPECT_TRUE(WaitPosted("1008 dn=false|"));
        for (const std::string& line : Posted()) EXPECT_NE(line.rfind("2004", 0), 0u);
    });
}

// The buddy list's row whose texts hold the text, or -1.
int RowShowing(Qel::Ui::Controls::ListView& list, const char* text)
{
    list.EnsureLayout();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        Qel::Ui::Controls::ListItemBase* item = list.GetRowItem(i, true);
        if (item != nullptr && item->GetText().Contains(String(text))) return i;
    }
    return -1;
}

TEST_F(MsnAppTest, AddBlockAndUnblockThroughTheScreens)
{
    StartGateway();
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        // The pending request: no denies it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("No")) != nullptr; }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("No"))));
        ASSERT_TRUE(WaitPosted("4038 id=new@lumora.example|"));

        // Adding by address alone; the screen returns to the buddy list.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kAddContact; }));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_ADD_CONTACT_ADDRESS"), String("zed@lumora.example")));
        Dump(ui, Root(), "msn-add-contact.png");
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitPosted("4015 id=zed@lumora.example|")) << ::testing::PrintToString(Posted());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }));

        // Block Bob from his row's menu, then unblock him the same way, each
        // once the list has settled (the added contact shown, nothing queued).
        auto* buddies = dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_NE(nullptr, buddies);
        Qel::Ui::Controls::ListView* list = buddies->GetMainList();
        auto settled = [&] {
            return qeltest::RunLoopUntil([&] {
                return RowShowing(*list, "zed@lumora.example") >= 0 &&
                       Control(R"({"op":"state"})").find("\"queued\": 0") != std::string::npos;
            }, std::chrono::seconds(20));
        };
        for (auto [element, posted] : {std::pair<int, const char*>{BuddyScreen::kBlock, "4033 id=bob@lumora.example|"},
                                       std::pair<int, const char*>{BuddyScreen::kUnblock, "4035 id=bob@lumora.example|"}}) {
            ASSERT_TRUE(settled()) << ui.DumpTree();
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            int row = RowShowing(*list, "Bob");
            ASSERT_GE(row, 0) << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.SweepListItem(*list, row));
            buddies->OnListViewContextItemStateChanged(*list, row, element,
                                                       Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; })) << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
            ASSERT_TRUE(WaitPosted(posted)) << ::testing::PrintToString(Posted());
            // The row shows the new block state once the gateway's list came back.
            bool blocked = element == BuddyScreen::kBlock;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                int at = RowShowing(*list, "Bob");
                if (at < 0) return false;
                const auto* menu = list->GetRowItem(at, true)->GetContextItem();
                if (menu == nullptr) return false;
                for (const auto& e : menu->GetElements())
                    if (e.id == (blocked ? BuddyScreen::kUnblock : BuddyScreen::kBlock)) return true;
                return false;
            }, std::chrono::seconds(20))) << ui.DumpTree();
            if (blocked) Dump(ui, Root(), "msn-blocked-buddy.png");
        }
        EXPECT_EQ(Errors(), "");
    });
}

// An unblock from the buddy list's menu and a status picked on the status
// screen, each passed to the gateway by the fault proxy before the command
// server and then reset, held past the command's bound or cut: told "may
// have been done", the box closing by the back key, the screen showing what
// the gateway then holds (its lists and presence come again), each change
// posted once, and the next one goes through.
TEST_F(MsnAppTest, AnUnblockOrAStatusWhoseAnswerIsLostIsToldMayHaveBeenDone)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    qeltest::FaultProxy proxy(gateway_->IntField("command"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    std::string through = "127.0.0.1:" + std::to_string(proxy.Port());
    Control(R"({"op":"announce","command":")" + through + "\"}");
    MsnSettings::Get().commandHost = through;
    auto held = [&](const char* what) {
        std::string state = Control(R"({"op":"state"})");
        size_t user = state.find("\"pat@lumora.example\": {");
        return state.substr(state.find(what, user));
    };
    auto bobBlocked = [&] { return held("\"blocked\"").rfind("bob@lumora.example", held("\"blocked\"").find(']')) != std::string::npos; };
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("No")) != nullptr; }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("No"))));
        auto* buddies = dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_NE(nullptr, buddies);
        Qel::Ui::Controls::ListView* list = buddies->GetMainList();
        // Bob's row offers the element (block or unblock), which is then asked.
        auto menu = [&](int element) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                int at = RowShowing(*list, "Bob");
                const auto* items = at >= 0 ? list->GetRowItem(at, true)->GetContextItem() : nullptr;
                if (items == nullptr) return false;
                for (const auto& e : items->GetElements())
                    if (e.id == element) return true;
                return false;
            }, std::chrono::seconds(20))) << ui.DumpTree();
            buddies->OnListViewContextItemStateChanged(*list, RowShowing(*list, "Bob"), element,
                                                       Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; })) << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
        };
        auto posted = [&](const std::string& head) {
            int n = 0;
            for (const std::string& line : Posted()) n += line.rfind(head, 0) == 0;
            return n;
        };
        struct Mode {
            const char* proxy;
            const char* stats;
        };
        const Mode modes[] = {{"reset", "reset"}, {"hold", "hold"}, {"cut 20", "cut"}};
        String unblockTold = IMManager::GetStringFromResource(String("IDS_UNBLOCK_NOT_KNOWN"));
        String statusTold = IMManager::GetStringFromResource(String("IDS_SELF_PRESENCE_NOT_KNOWN"));
        auto toldAndClosed = [&](const String& told) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) != nullptr; }, std::chrono::seconds(30)))
                << ui.DumpTree();
            STATE_T screen = State();
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) == nullptr; }));
            EXPECT_EQ(screen, State());
        };

        // Unblocks: bob blocked (passed), then unblocked through each fault;
        // the row shows him unblocked as the gateway holds him.
        ASSERT_TRUE(proxy.Match("59040000007900000fc3"));   // a 4035: marker, version, channel 121, type
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.proxy);
            ASSERT_NO_FATAL_FAILURE(menu(BuddyScreen::kBlock));
            ASSERT_TRUE(qeltest::RunLoopUntil(bobBlocked, std::chrono::seconds(20)));
            ASSERT_TRUE(proxy.Next(1, mode.proxy));
            ASSERT_NO_FATAL_FAILURE(menu(BuddyScreen::kUnblock));
            ASSERT_NO_FATAL_FAILURE(toldAndClosed(unblockTold));
            EXPECT_GE(proxy.Stats().Requests(mode.stats), 1);
            EXPECT_FALSE(bobBlocked());
        }
        ASSERT_NO_FATAL_FAILURE(menu(BuddyScreen::kBlock));
        ASSERT_NO_FATAL_FAILURE(menu(BuddyScreen::kUnblock));   // the next one goes through
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return posted("4035 id=bob@lumora.example|") == 4; },
                                          std::chrono::seconds(20)));
        EXPECT_EQ(nullptr, ui.FindByText(unblockTold));

        // The own status: busy, away, available, then busy through; the row
        // ticked is the gateway's presence.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == 0x500C; }));
        IMManager::notifyEvent(BuildEvent(ImEvent::ToStatus));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return dynamic_cast<StatusScreen*>(IMManager::getFrame()->GetCurrentForm()) != nullptr; }));
        auto* status = dynamic_cast<StatusScreen*>(IMManager::getFrame()->GetCurrentForm());
        auto asTheGateway = [&] {
            int shown = StatusController::Row(status->GetSelectedStatus()).presence;
            int holds = std::atoi(held("\"presence\": [").c_str() + std::strlen("\"presence\": ["));
            return shown == holds && IMManager::GetSelfStatus()->GetPresenceStatus() == holds;
        };
        ASSERT_TRUE(proxy.Match("59040000007900000fa1"));   // a 4001
        const int rows[] = {1, 2, 0, 1};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i < 3 ? modes[i].proxy : "through");
            if (i < 3) ASSERT_TRUE(proxy.Next(1, modes[i].proxy));
            ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*status->GetStatusList(), rows[i]));
            if (i < 3) ASSERT_NO_FATAL_FAILURE(toldAndClosed(statusTold));
            EXPECT_TRUE(qeltest::RunLoopUntil(asTheGateway, std::chrono::seconds(20))) << held("\"presence\"");
        }
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return posted("4001 ") == 4; }, std::chrono::seconds(20)))
            << ::testing::PrintToString(Posted());
        EXPECT_EQ(nullptr, ui.FindByText(statusTold));
        EXPECT_EQ(Errors(), "");
    });
}

// A block, unblock, add or delete made again before the lists it may have
// changed were read back. The first one's reply is held at the gateway (which
// takes it) and the network switched off: told "may have been done". Made
// again with the network still off, it fails unsent in its own words; made
// again once the network is back, it waits for the lists' read and then goes
// only where the gateway does not hold it; not made again, the lists are
// read once the gateway answers. With the network on, the reply held past
// its bound and the lists kept from coming, the change made again fails
// unsent once twice the bound has passed. Each way the gateway got it once
// and the screen ends as the gateway holds it, nothing more told.
struct ListChange {
    const char* name;
    const char* type;      // the message type's bytes, for the proxy
    const char* posted;    // how the gateway records it
    const char* notKnownId;
    const char* failedId;
};
void PrintTo(const ListChange& change, std::ostream* out) { *out << change.name; }

class RetryBeforeTheListsTest : public MsnAppTest, public ::testing::WithParamInterface<ListChange> {
protected:
    // Bob's row offers the element (block or unblock).
    static bool Offers(Qel::Ui::Controls::ListView& list, int element)
    {
        int at = RowShowing(list, "Bob");
        const auto* items = at >= 0 ? list.GetRowItem(at, true)->GetContextItem() : nullptr;
        if (items == nullptr) return false;
        for (const auto& e : items->GetElements())
            if (e.id == element) return true;
        return false;
    }
    // Chooses the element on Bob's row and answers its question Yes.
    static void OnBobsRow(Qel::Ui::UiDriver& ui, BuddyScreen& buddies, int element)
    {
        Qel::Ui::Controls::ListView& list = *buddies.GetMainList();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return RowShowing(list, "Bob") >= 0; }, std::chrono::seconds(20)))
            << ui.DumpTree();
        buddies.OnListViewContextItemStateChanged(list, RowShowing(list, "Bob"), element,
                                                  Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("Yes")) != nullptr; })) << ui.DumpTree();
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("Yes"))));
    }
    void Make(Qel::Ui::UiDriver& ui, BuddyScreen& buddies)
    {
        const std::string name = GetParam().name;
        if (name == "Add") {
            IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact));
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kAddContact; })) << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_ADD_CONTACT_ADDRESS"), String("zed@lumora.example")));
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0)) << ui.DumpTree();
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; })) << ui.DumpTree();
            return;
        }
        int element = name == "Block" ? BuddyScreen::kBlock : name == "Unblock" ? BuddyScreen::kUnblock : BuddyScreen::kDelete;
        OnBobsRow(ui, buddies, element);
    }
    // The gateway holds the change, and the screen shows it.
    bool AsTheGatewayHolds(Qel::Ui::Controls::ListView& list)
    {
        std::string state = Control(R"({"op":"state"})");
        state = state.substr(state.find("\"pat@lumora.example\": {"));
        std::string blocked = state.substr(state.find("\"blocked\""));
        blocked = blocked.substr(0, blocked.find(']'));
        std::string contacts = state.substr(state.find("\"contacts\""));
        contacts = contacts.substr(0, contacts.find(']'));
        const std::string name = GetParam().name;
        if (name == "Block") return blocked.find("bob@") != std::string::npos && Offers(list, BuddyScreen::kUnblock);
        if (name == "Unblock") return blocked.find("bob@") == std::string::npos && Offers(list, BuddyScreen::kBlock);
        if (name == "Add") return contacts.find("zed@") != std::string::npos && RowShowing(list, "zed@lumora.example") >= 0;
        return contacts.find("bob@") == std::string::npos && RowShowing(list, "Bob") < 0;
    }
    int Arrivals() { return PostedCount(GetParam().posted); }
    // The lists' reads the gateway got.
    int Reads() { return PostedCount("4021"); }
    int PostedCount(const std::string& head)
    {
        int n = 0;
        for (const std::string& line : Posted()) n += line.rfind(head, 0) == 0;
        return n;
    }
    // The change's reply held at the gateway and the network switched off;
    // then, once it is back, made again at once or not; or, the network on,
    // the reply held past its bound and the lists kept from coming.
    enum Then { kMadeAgain, kNotMadeAgain, kListsLate };
    void LostThen(Then then);
};

void RetryBeforeTheListsTest::LostThen(Then then)
{
    const ListChange& change = GetParam();
    StartGateway();
    // The switch, not a bound, ends the wait; or a short bound.
    MsnSettings::Get().commandIdleTimeoutMs = then == kListsLate ? 3000 : 60000;
    qeltest::FaultProxy proxy(gateway_->IntField("command"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    // The long poll too, so that the lists the gateway sends once it made
    // the change come only after the network is back.
    qeltest::FaultProxy comet(gateway_->IntField("comet"));
    ASSERT_TRUE(comet.Started());
    std::string through = "127.0.0.1:" + std::to_string(proxy.Port());
    Control(R"({"op":"announce","command":")" + through + R"(","comet":"127.0.0.1:)" + std::to_string(comet.Port()) +
            "\"}");
    MsnSettings::Get().commandHost = through;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(String("No")) != nullptr; }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(String("No"))));
        auto* buddies = dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_NE(nullptr, buddies);
        Qel::Ui::Controls::ListView& list = *buddies->GetMainList();
        if (std::string(change.name) == "Unblock") {
            ASSERT_NO_FATAL_FAILURE(OnBobsRow(ui, *buddies, BuddyScreen::kBlock));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Offers(list, BuddyScreen::kUnblock); }, std::chrono::seconds(20)));
        }
        ASSERT_TRUE(proxy.Match(std::string("5904000000790000") + change.type));
        ASSERT_TRUE(proxy.Next(1, "hold"));
        ASSERT_TRUE(comet.Mode("silent existing"));
        ASSERT_NO_FATAL_FAILURE(Make(ui, *buddies));
        ASSERT_TRUE(WaitPosted(change.posted)) << ::testing::PrintToString(Posted());
        ASSERT_TRUE(proxy.WaitRequests(1));
        if (then != kListsLate) Qel::Net::NetConnectionHost::SetAvailable(false);
        auto toldAndClosed = [&](const String& told) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) != nullptr; }, std::chrono::seconds(30)))
                << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) == nullptr; }));
        };
        const String failed =
            IMManager::GetStringFromResource(String(change.failedId)) + String(". ") +
            IMManager::GetStringFromResource(String("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED")) +
            String(".");
        ASSERT_NO_FATAL_FAILURE(toldAndClosed(IMManager::GetStringFromResource(String(change.notKnownId))));
        // Network off, no read can come; lists late, none comes in time:
        // nothing goes.
        ASSERT_NO_FATAL_FAILURE(Make(ui, *buddies));
        ASSERT_NO_FATAL_FAILURE(toldAndClosed(failed));
        int reads = Reads();
        Qel::Net::NetConnectionHost::SetAvailable(true);
        if (then == kMadeAgain) ASSERT_NO_FATAL_FAILURE(Make(ui, *buddies));
        // Unasked, the lists are read again once the gateway answers.
        if (then == kNotMadeAgain)
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Reads() > reads; }, std::chrono::seconds(90)));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return AsTheGatewayHolds(list); }, std::chrono::seconds(90)))
            << Control(R"({"op":"state"})") << ui.DumpTree();
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Control(R"({"op":"state"})").find("\"queued\": 0") != std::string::npos; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(1, Arrivals()) << ::testing::PrintToString(Posted());
        EXPECT_EQ(std::string::npos, ui.DumpTree().find("Popup")) << ui.DumpTree();
        EXPECT_EQ(Errors(), "");
    });
    Qel::Net::NetConnectionHost::SetAvailable(true);
}

TEST_P(RetryBeforeTheListsTest, GoesOnceTheListsAreRead) { LostThen(kMadeAgain); }

TEST_P(RetryBeforeTheListsTest, TheListsAreReadAgainOnceTheGatewayAnswers) { LostThen(kNotMadeAgain); }

TEST_P(RetryBeforeTheListsTest, FailsUnsentWhenTheListsDoNotComeInTime) { LostThen(kListsLate); }

INSTANTIATE_TEST_SUITE_P(
    Changes, RetryBeforeTheListsTest,
    ::testing::Values(ListChange{"Block", "0fc1", "4033 id=bob@lumora.example|", "IDS_BLOCK_NOT_KNOWN", "IDS_BLOCK_FAILED"},
                      ListChange{"Unblock", "0fc3", "4035 id=bob@lumora.example|", "IDS_UNBLOCK_NOT_KNOWN",
                                 "IDS_UNBLOCK_FAILED"},
                      ListChange{"Add", "0faf", "4015 id=zed@lumora.example|", "IDS_ADD_NOT_KNOWN", "IDS_ADD_FAILED"},
                      ListChange{"Delete", "0fcc", "4044 id=bob@lumora.example|", "IDS_DELETE_NOT_KNOWN",
                                 "IDS_DELETE_FAILED"}),
    [](const ::testing::TestParamInfo<ListChange>& info) { return std::string(info.param.name); });

}  // namespace

// The gateway's answer to a control operation holds the text.
bool Holds(const std::string& answer, const std::string& text) { return answer.find(text) != std::string::npos; }

TEST_F(MsnAppTest, CancelAtEachSignInStepKeepsTheLoginForm)
{
    StartGateway();
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return State() == kLogin; }));
        auto* login = dynamic_cast<LoginScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_NE(nullptr, login);
        // Provisioning, the secure session, its key (2001) and the connect
        // answer (1001): each held until the cancel was pressed.
        for (const char* step : {"provision", "secure", "key", "connect"}) {
            SCOPED_TRACE(step);
            Control(std::string(R"({"op":"hold","step":")") + step + "\"}");
            TypeAccountAndSignIn(ui);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Holds(Control(R"({"op":"held"})"), step); },
                                              std::chrono::seconds(30)))
                << Errors();
            ASSERT_TRUE(login->SigningInPopup()->GetShowState());
            ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_SIGNING_IN_CANCEL")));
            Control(std::string(R"({"op":"release","step":")") + step + "\"}");
            // The cancelled sign-in ends on the login form, signed out.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return !login->SigningInPopup()->GetShowState() && !login->SigningOutPopup()->GetShowState();
            }, std::chrono::seconds(30)));
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            EXPECT_EQ(kLogin, State());
            EXPECT_FALSE(IMManager::GetIsAppSignedIn());
        }
        Dump(ui, Root(), "msn-cancelled.png");
        // No cancelled sign-in made its name the stores' holder.
        EXPECT_EQ("", Sql("/Home/msnprop.db", "SELECT username FROM storeholder"));
        // Afterwards a sign-in goes through.
        SignInThroughTheForm(ui);
        EXPECT_EQ("pat@lumora.example", Sql("/Home/msnprop.db", "SELECT username FROM storeholder"));
        EXPECT_EQ(Errors(), "");
    });
}

TEST_F(MsnAppTest, SimChangeProvisionsAgainAndARestartKeepsTheCredentials)
{
    StartGateway();
    const std::pair<const char*, int> runs[] = {
        {"8901260000000000011", 1},   // first sign-in: provisioned for this SIM
        {"8901260000000000011", 1},   // a restart with the same SIM keeps the credentials
        {"8901260000000000022", 2},   // another SIM: provisioned again
    };
    for (const auto& [iccid, accounts] : runs) {
        SCOPED_TRACE(iccid);
        Qel::Host::DeviceProfile::Set("sim.iccid", iccid);
        RunClient([&] {
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            SignInThroughTheForm(ui);
        });
        std::string known = Control(R"({"op":"accounts"})");
        size_t count = 0;
        for (size_t at = known.find("\"imsi\""); at != std::string::npos; at = known.find("\"imsi\"", at + 1)) ++count;
        EXPECT_EQ(static_cast<size_t>(accounts), count) << known;
        EXPECT_TRUE(Holds(known, iccid)) << known;
    }
    Qel::Host::DeviceProfile::Set("sim.iccid", "8901260000000000001");   // the host's own SIM again
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnAppTest, CredentialsAGatewayForgotAndAnAccountResetAreProvisionedAgain)
{
    StartGateway();
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInThroughTheForm(ui);
    });
    ASSERT_EQ(1, Provisions());
    // The gateway restarted (it forgot the id): a wrong password is all the
    // user hears of it (one provisioning, refused), the right one signs in
    // with credentials provisioned once more.
    Control(R"({"op":"mode","mode":"forget"})");
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        TypeAccountAndSignIn(ui, "wrong");
        const String refused = IMManager::GetStringFromResource(String("IDS_CHECK_USERNAME_PASSWORD"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(refused) != nullptr; }, std::chrono::seconds(30)))
            << ui.DumpTree();
        Dump(ui, Root(), "msn-refused-after-gateway-restart.png");
        EXPECT_EQ(2, Provisions());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
        SignInThroughTheForm(ui);
        EXPECT_EQ(3, Provisions());
    });
    // The account reset drops them too: the next sign-in provisions.
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return State() == kLogin && ui.FindByName(String("IDC_LOGIN_ID")); }));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_RESET_ACCOUNT")))));
        ASSERT_NE(nullptr, ui.FindByText(IMManager::GetStringFromResource(String("IDS_YES"))));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_YES")))));
        EXPECT_NE(Settings().find("quarnid= \n"), std::string::npos) << Settings();
        SignInThroughTheForm(ui);
        EXPECT_EQ(4, Provisions());
    });
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnAppTest, SigningInAgainKeepsTheAccountsDataAndAnotherAccountEmptiesIt)
{
    StartGateway(R"({"op":"user","name":"pat@lumora.example","password":"secret","groups":["Friends"],"contacts":[
      {"id":"ann@lumora.example","nick":"Ann","groups":["Friends"],"presence":0},
      {"id":"bob@lumora.example","nick":"Bob","groups":["Friends"],"presence":-1}]})");
    Control(R"({"op":"user","name":"sue@lumora.example","password":"other-secret","groups":["Work"],"contacts":[
      {"id":"dan@lumora.example","nick":"Dan","groups":["Work"],"presence":0}]})");
    imtest::RunAccountStoresTable({{"pat@lumora.example", "secret", "ann@lumora.example,bob@lumora.example"},
                                   {"sue@lumora.example", "other-secret", "dan@lumora.example"},
                                   [this](const std::function<void()>& body) { RunClient(body); },
                                   [this](const std::string& path) { return HostPath(path); }});
    EXPECT_EQ(Errors(), "");
}

QELTEST_ON_EACH_FULL_STORAGE(FullStorageMsnTest);

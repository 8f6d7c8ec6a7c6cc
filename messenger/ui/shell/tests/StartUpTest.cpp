// Start-up through the application class on a scratch host root: the start
// mode chosen from the stored user id and the launch arguments, the frame
// it leaves, the services made and the first server request. The launch
// arguments the application reads are the platform's list (the launcher's
// argv without the program); the kind and message sit at its indexes 1 and 2.
#include <string>
#include <vector>

#include "../../../core/chat/tests/ChatTestFixture.h"
#include "BuddyServerInfoBean.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "InitialAppParent.h"
#include "Parlo.h"
#include "PushHandler.h"
#include "QMRSystemUtil.h"
#include "ProfilePopup.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Popup.h"
#include "StorageInfoPopup.h"
#include "BuddiesSync.h"
#include "ContactManager.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

std::string Stack() {
    std::string names;
    for (int i = 0; i < TheFrame()->GetControlCount(); ++i) {
        if (!names.empty()) names += ",";
        std::string name = TheFrame()->GetControl(i)->GetName().ToUtf8();
        names += name.empty() ? "?" : name;
    }
    return names;
}

class StartUpTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        InitConst::PUSH_LAUNCHED = 0;
        InitConst::PUSH_LAUNCH_MESSAGE = String();
        InitConst::LastPushChatNO = 0;
        InitConst::CURRENT_TAB = 0;
    }
    bool seen_ = false;
    std::pair<int, int> chatServerPorts_{0, 0};
    void StartEach(const std::vector<struct LaunchCase>& cases);
    // The launcher's argv for a platform argument list.
    static Strings Launch(Strings list) {
        list.insert(list.begin(), "Parlo");
        return list;
    }
    void TearDown() override {
        InitConst::PUSH_LAUNCHED = 0;
        InitConst::PUSH_LAUNCH_MESSAGE = String();
        VerifyTestFixture::TearDown();
    }
    // A registered user (id "u1") with buddy "u2" and a chat of session "s1".
    void Registered() {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      InitialAppParent::LoadRegister();
                      InitConst::UID = "u1";
                      SMSConst::NT_EXPDATE = "-1";
                      if (chatServerPorts_.first) {
                          SMSConst::VM_KEY = chattest::kKey;
                          SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
                          SMSConst::MU_URL_PORT = String(std::to_string(chatServerPorts_.first).c_str());
                          SMSConst::MUS_URL_PORT = String(std::to_string(chatServerPorts_.second).c_str());
                      }
                      ASSERT_TRUE(InitialAppParent::SaveRegister());
                      DbManager db;
                      ASSERT_EQ(db.Construct(), E_SUCCESS);
                      BuddyServerInfoBean buddy;
                      buddy.SetBuddyID("u2");
                      buddy.SetName("Bea");
                      db.InsertBuddyInfo(&buddy);
                      ASSERT_GT(db.JoinChat(0, "s1", "u2", "Bea", "", 0, "u2", 1), 0);
                  }),
                  E_SUCCESS);
        InitConst::UID = InitConst::NOTFOUND;
    }
};

TEST(LaunchArgumentsTest, KindAndMessageFromTheSecondAndThirdArgument) {
    struct Case {
        Strings argv;
        int kind;
        const char* message;
    } cases[] = {
        {{"Parlo"}, 0, ""},
        {{"Parlo", "x"}, 0, ""},
        {{"Parlo", "x", "Parlo:PUSH"}, 0, ""},
        {{"Parlo", "x", "{\"session\":\"s1\"}"}, 1, "{\"session\":\"s1\"}"},
        {{"Parlo", "/b/u2/", "OPEN_PARLO_CHAT"}, 2, "bu2"},
        {{"Parlo", "a", "parlo:push"}, 1, "parlo:push"},
    };
    for (const Case& c : cases) {
        InitConst::PUSH_LAUNCHED = 0;
        InitConst::PUSH_LAUNCH_MESSAGE = String();
        std::unique_ptr<Qel::Base::Collection::IList> args(qeltest::NewArgumentListN(c.argv));
        Parlo::AnalyzeArgumentList(args.get());
        args->RemoveAll(true);
        EXPECT_EQ(InitConst::PUSH_LAUNCHED, c.kind) << c.argv.size();
        EXPECT_EQ(InitConst::PUSH_LAUNCH_MESSAGE.ToUtf8(), c.message);
    }
    InitConst::PUSH_LAUNCHED = 0;
    InitConst::PUSH_LAUNCH_MESSAGE = String();
}

TEST_F(StartUpTest, FreshRootStartsRegistrationWithTheRegistryMade) {
    ASSERT_EQ(qeltest::RunOnMainLoop(&Parlo::CreateInstance, [&] {
                  EXPECT_EQ(Stack(), "FormMgr,?");
                  EXPECT_NE(TheFrame()->GetCurrentForm()->GetControl(String("IDC_TERMS"), true), nullptr);
                  SingleTone* single = SingleTone::GetInstance();
                  EXPECT_NE(single->__pTaskManager, nullptr);
                  // Made by the first foreground, not by the start.
                  EXPECT_NE(single->__pDbManager, nullptr);
                  EXPECT_NE(single->__pPushHandler, nullptr);
                  EXPECT_NE(single->__pCountryGet, nullptr);
                  qeltest::RunLoopFor(std::chrono::milliseconds(200));
              }, {"Parlo"}),
              E_SUCCESS);
    EXPECT_EQ(Requests(), Strings{});
    EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
    EXPECT_TRUE(qeltest::RunShell("test -s '" + Root() + "/Home/SettingRegistryFile.ini' && echo yes") == "yes");
}

struct LaunchCase {
    Strings argv;
    const char* stack;
    const char* current;
};

// Starts a registered user once per case and checks the frame, the services
// and the start-up chain's first call.
void StartUpTest::StartEach(const std::vector<LaunchCase>& cases) {
    // The chat rooms opened at start enter their chat at this server.
    chattest::ChatServer chat(Root());
    chatServerPorts_ = {chat.port, chat.port2};
    Reply("/prov", "<prov><expdate>9000000000000000000</expdate><msisdn>+4917099</msisdn>"
                   "<primary name='contact' address='c1.example' port='80'/></prov>");
    Registered();
    for (const LaunchCase& c : cases) {
        InitConst::PUSH_LAUNCHED = 0;
        InitConst::PUSH_LAUNCH_MESSAGE = String();
        ASSERT_EQ(qeltest::RunOnMainLoop(&Parlo::CreateInstance, [&] {
                      EXPECT_EQ(Stack(), c.stack) << c.argv.size() << (c.argv.empty() ? "" : c.argv.back());
                      EXPECT_EQ(TheFrame()->GetCurrentForm()->GetName().ToUtf8(), c.current);
                      SingleTone* single = SingleTone::GetInstance();
                      EXPECT_NE(single->__pDbManager, nullptr);
                      EXPECT_NE(single->__pPushHandler, nullptr);
                      EXPECT_NE(single->__pTaskManager, nullptr);
                      EXPECT_EQ(InitConst::UID.ToUtf8(), "u1");
                      // The start-up chain's first call: the address lookup.
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !emulator_->Requests().empty() ? (seen_ = true) : false; }));
                      // Every call answered before the end: the chain opened the
                      // queue and no requester waits (the automatic sync's
                      // manager stays for its timer, an open chat room's file
                      // store as long as the room).
                      auto* room = dynamic_cast<ChattingView*>(TheFrame()->GetCurrentForm());
                      const int stores = room && room->ChatMeidaManager::GetInstance() ? 1 : 0;
                      EXPECT_TRUE(qeltest::RunLoopUntil([stores] {
                          int held = BuddiesSync::inst && BuddiesSync::inst->__pContactManager ? 1 : 0;
                          return SingleTone::GetInstance()->IsReleased() && ContactManager::Running() == nullptr &&
                                 QMRSystemUtil::GetHttpCallbackCount() == held + stores;
                      }));
                  }, Launch(c.argv)),
                  E_SUCCESS);
        EXPECT_TRUE(seen_) << c.argv.size();
        seen_ = false;
        EXPECT_EQ(InitConst::LastPushChatNO, 0);
    }
}

TEST_F(StartUpTest, OrdinaryLaunchesOpenTheBuddiesTab) {
    StartEach({
        {{}, "FormMgr,BUDDY", "BUDDY"},
        {{"qel.launch", "x"}, "FormMgr,BUDDY", "BUDDY"},
        {{"qel.launch", "x", "Parlo:PUSH"}, "FormMgr,BUDDY", "BUDDY"},
    });
}

TEST_F(StartUpTest, PushAndBuddyLaunchesOpenTheirChat) {
    StartEach({
        // A whole push payload: the pushed message is stored in the chat of s1.
        {{"qel.launch", "x",
          "{\"message\":\"hi\",\"senderName\":\"Bea\",\"msgID\":\"7\",\"senderID\":\"u2\",\"msgType\":\"0\","
          "\"chatType\":\"0\",\"sentTime\":\"1772359200000\",\"receiverCount\":\"1\",\"sessionID\":\"s1\","
          "\"IP\":\"\",\"PORT\":\"0\"}"},
         "FormMgr,CHAT,CHATTING", "CHATTING"},
        {{"qel.launch", "x", "{\"session\":\"nobody\"}"}, "FormMgr,BUDDY", "BUDDY"},
        {{"qel.launch", "/u2/", "OPEN_PARLO"}, "FormMgr,CHAT,CHATTING", "CHATTING"},
        {{"qel.launch", "/u9/", "OPEN_PARLO"}, "FormMgr,BUDDY", "BUDDY"},
    });
}

TEST_F(StartUpTest, StoredUnregisteredUserRegistersEvenForAPush) {
    ASSERT_EQ(qeltest::RunOnMainLoop(&Parlo::CreateInstance, [&] {
                  EXPECT_EQ(Stack(), "FormMgr,?");
                  EXPECT_EQ(InitConst::PUSH_LAUNCHED, 1);   // the launch kind stays set
              }, Launch({"qel.launch", "x", "{\"session\":\"s1\"}"})),
              E_SUCCESS);
}

// Without the messenger's data account the first foreground asks for a
// network set-up; with too little storage it tells so instead; either way
// the start goes on to the buddies tab and its first call.
TEST_F(StartUpTest, NoDataAccountOrLowStorageShowsItsNoticeAndStartsOn) {
    struct Case {
        bool account;
        const char* freeBytes;
        const char* notice;
    } cases[] = {
        {true, "", "none"},
        {false, "", "profile"},
        {true, "1048575", "storage"},
        {false, "1048575", "storage"},
        {false, "1048576", "profile"},
    };
    Reply("/prov", "<prov><expdate>9000000000000000000</expdate><msisdn>+4917099</msisdn>"
                   "<primary name='contact' address='c1.example' port='80'/></prov>");
    Registered();
    for (const Case& c : cases) {
        Qel::Net::NetConnectionHost::SetAppAccountPresent("Parlo", c.account);
        Qel::Host::DeviceProfile::Set("storage.internal_free", c.freeBytes);
        InitConst::NETWORKPROFILE = 0;
        std::string notice = "?";
        Requests();   // what came before
        ASSERT_EQ(qeltest::RunOnMainLoop(&Parlo::CreateInstance, [&] {
                      StartNoticePopup* shown = StartNoticePopup::GetShown();
                      bool open = shown && shown->GetPopup() && shown->GetPopup()->GetShowState();
                      notice = !open                                      ? "none"
                               : dynamic_cast<ProfilePopup*>(shown)     ? "profile"
                               : dynamic_cast<StorageInfoPopup*>(shown) ? "storage"
                                                                        : "other";
                      EXPECT_EQ(Stack(), "FormMgr,BUDDY") << c.notice;
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] {
                          return emulator_->Requests().find("\"method\"") != std::string::npos;
                      })) << c.notice;
                      EXPECT_TRUE(qeltest::RunLoopUntil([] {
                          int held = BuddiesSync::inst && BuddiesSync::inst->__pContactManager ? 1 : 0;
                          return SingleTone::GetInstance()->IsReleased() && QMRSystemUtil::GetHttpCallbackCount() == held;
                      }));
                  }, {"Parlo"}),
                  E_SUCCESS);
        EXPECT_EQ(notice, c.notice) << c.account << " " << c.freeBytes;
        EXPECT_EQ(InitConst::NETWORKPROFILE, c.account ? 1 : 0);
    }
    Qel::Net::NetConnectionHost::SetAppAccountPresent("Parlo", true);
    Qel::Host::DeviceProfile::Set("storage.internal_free", "");
    InitConst::NETWORKPROFILE = 0;
}

}  // namespace

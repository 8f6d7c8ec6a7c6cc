#pragma once
// The chat room's end-to-end tests: a host root with the messenger's
// resources and the test keys, the chat-server slots pointing at the
// chat-server emulator and, when a test asks, the REST emulator's file and
// contact servers; opening a room through the form manager, waiting,
// reading the store and saving screens as PNG artifacts.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../core/chat/tests/ChatTestFixture.h"
#include "ChatInfoBeans.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitConst.h"
#include "MediaFormFixture.h"
#include "MessengerApiEmulator.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"

namespace chatroomtest {

using Qel::Base::String;
using Qel::Ui::Controls::CustomItem;

class ChatRoomTest : public parlotest::MediaFormTest {
protected:
protected:
    void SetUp() override {
        MediaFormTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex(chattest::kDbKeyHex));
        SMSConst::VM_KEY = chattest::kKey;
        InitConst::UID = "user-0001";
        InitConst::MSISDN = "491700000001";
        InitConst::IMEI = "356938035643809";
        InitConst::IS_BACKGROUND = false;
        InitConst::FONTSIZE = 2;
    }
    void TearDown() override {
        StopRestServer();
        Qel::Host::HostClock::UseReal();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        for (auto* slot : {&SMSConst::VM_KEY, &SMSConst::MU_URL, &SMSConst::MU_URL_PORT, &SMSConst::MUS_URL,
                           &SMSConst::MUS_URL_PORT})
            *slot = String();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::MSISDN = InitConst::IMEI = String();
        Qel::Net::NetConnectionHost::ClearEndpointMaps();
        MediaFormTest::TearDown();
    }
    // A folder of the test's root for one case's own chat server.
    std::string CaseFolder(const std::string& name) {
        const std::string folder = Root() + "/" + name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    static void UseServer(const chattest::ChatServer& server) {
        SMSConst::MU_URL = "127.0.0.1";
        SMSConst::MU_URL_PORT = String(std::to_string(server.port).c_str());
        SMSConst::MUS_URL = "127.0.0.1";
        SMSConst::MUS_URL_PORT = String(std::to_string(server.port2).c_str());
    }
    void WithStore(const std::function<void(DbManager&)>& body) {
        OnRoom([&](parlotest::RecordingForm&) {
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            SingleTone::GetInstance()->__pDbManager = db;
            if (rest_) SingleTone::GetInstance()->StartQueue();   // the server calls' queue
            body(*db);
        });
    }
    // Bea's room with the session S7 on the emulator, opened and admitted.
    static ChattingView* EnterBeasRoom(DbManager& db, const chattest::ChatServer& server) {
        int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), server.port);
        ChattingView* room = Open(chat);
        EXPECT_TRUE(WaitFor([&] { return room->IsInputEnabled() && server.Types().find('2') != std::string::npos; }));
        return room;
    }
    // Opens the room and waits until it shows.
    static ChattingView* Open(int chatNo) {
        auto* room = new ChattingView();
        EXPECT_EQ(room->Init(chatNo), E_SUCCESS);
        BaseForm::PushForm(room);
        EXPECT_TRUE(Reach("CHATTING"));
        return room;
    }
    static bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
        return qeltest::RunLoopUntil(done, std::chrono::seconds(seconds));
    }
    static std::string Status(DbManager& db, int msgNo) {
        return chatscreenQuery(db, "SELECT status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(msgNo));
    }
    static std::string chatscreenQuery(DbManager& db, const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(sql.c_str())));
        String value;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
        return value.ToUtf8();
    }
    // The element ids of the room's row, as the list would build it.
    static std::vector<int> Elements(ChattingView& room, int row) {
        std::vector<int> ids;
        ChatMessageInfoBean* bean = room.GetMessageAt(row);
        if (bean == nullptr) return ids;
        std::unique_ptr<CustomItem> item(room.SetListViewItem(*bean));
        for (int id : {7420, 7421, 7422, 7423, 7424, 7425, 7428, 7429, 7431, 7435, 7436, 7437, 7439, 7440, 7483})
            if (item->GetElementBounds(id).width > 0) ids.push_back(id);
        return ids;
    }
    // The header's back button: the room is left for the chats tab.
    static void Leave(ChattingView* room) {
        room->OnActionPerformed(*room, BaseForm::ACTION_BACK);
        EXPECT_TRUE(WaitFor([&] { return Current() != "CHATTING"; }));
    }
    static bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    // Screens kept for a person to look at, in the test's own folder under
    // the build's artifacts: runs of other tests or other build folders
    // never write over them.
    static void Png(const std::string& name) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string folder =
            std::string(PARLO_TEST_ARTIFACTS) + "/" + test->test_suite_name() + "." + test->name();
        std::filesystem::create_directories(folder);
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(folder + "/" + name + ".png"), E_SUCCESS);
    }

    // The REST emulator as the file and contact server (and every other
    // server slot), for the tests that upload, download or block.
    void StartRestServer() {
        rest_ = std::make_unique<parlotest::MessengerApiEmulator>(Root() + "/tls", chattest::kKey);
        ASSERT_TRUE(rest_->Started());
        Qel::Net::NetConnectionHost::SetCaFile(rest_->CaFile());
        String base = String::FromUtf8(rest_->HttpBase());
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::SU_URL = SMSConst::VU_URL = base;
        fileHost_ = "127.0.0.1:" + std::to_string(rest_->HttpPort());
    }
    void StopRestServer() {
        if (!rest_) return;
        for (auto* slot : {&SMSConst::CU_URL, &SMSConst::FU_URL, &SMSConst::SU_URL, &SMSConst::VU_URL})
            *slot = String();
        rest_.reset();
    }
    // The file server answers with bytes, not XML.
    void Serve(const std::string& path, const std::string& json) {
        std::string type = json.find("content_type") == std::string::npos ? ", \"content_type\": \"text/plain\"" : "";
        rest_->Behave("{\"path\": \"" + path + "\", " + json + type + "}");
    }
    // "METHOD path param_plain body_length" per REST call since the last read.
    std::vector<std::string> RestCalls() {
        return rest_->RequestLines(Root() + "/rest-records.json",
                                   "r[\"method\"], r[\"path\"], r.get(\"param_plain\"), r[\"body_length\"]");
    }
    std::unique_ptr<parlotest::MessengerApiEmulator> rest_;
    std::string fileHost_;
};

}  // namespace chatroomtest

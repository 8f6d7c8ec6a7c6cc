#pragma once
// The chat client against the chat-server emulator: a fresh host root with
// the database, the identity and the session key, the emulator on loopback
// (scripted answers, frames pushed on request, every request recorded), and
// a screen that keeps the user events it receives as text.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatManager.h"
#include "ChatServerEmulator.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitConst.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Control.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "qeltest/PythonPeerProcess.h"
#include "qeltest/QelTest.h"

namespace chattest {

constexpr const char* kKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr const char* kDbKeyHex = "5061726c6f546573744b657930303031";

// A chat screen: each user event as "id a,b,c" (integers, texts, times as
// their text form); the list is freed as a screen does.
class Screen : public Qel::Ui::Control {
public:
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        std::string line = std::to_string(id);
        if (args) {
            for (int i = 0; i < args->GetCount(); ++i) {
                line += i ? "," : " ";
                if (auto* n = dynamic_cast<Qel::Base::Integer*>(args->GetAt(i)))
                    line += std::to_string(n->ToInt());
                else if (auto* t = dynamic_cast<Qel::Base::DateTime*>(args->GetAt(i)))
                    line += t->ToString().ToUtf8();
                else if (auto* s = dynamic_cast<Qel::Base::String*>(args->GetAt(i)))
                    line += s->ToUtf8();
            }
            args->RemoveAll(true);
            delete args;
        }
        events.push_back(line);
    }
    bool Saw(const std::string& line) const {
        for (const std::string& e : events)
            if (e == line) return true;
        return false;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    std::string All() const {
        std::string all;
        for (const std::string& e : events) all += e + "\n";
        return all;
    }
    std::vector<std::string> events;
};

// The first column of the first row of a query, as text.
inline std::string QueryText(DbManager& db, const std::string& sql) {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(Qel::Base::String(sql.c_str())));
    Qel::Base::String value;
    if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
    return value.ToUtf8();
}

// The stored status code of a message ("1" sending, "2" sent, "4" failed).
inline std::string MessageStatus(DbManager& db, int msgNo) {
    return QueryText(db, "SELECT status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(msgNo));
}

// The emulator, shared with the chat screens' tests.
using ChatServer = parlotest::ChatServer;

class ChatTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex(kDbKeyHex));
        SMSConst::VM_KEY = kKey;
        InitConst::UID = "user-0001";
        InitConst::MSISDN = "491700000001";
        InitConst::IMEI = "356938035643809";
        InitConst::IS_BACKGROUND = false;
    }
    void TearDown() override {
        SingleTone::DestroyInstance();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        for (auto* slot : {&SMSConst::VM_KEY, &SMSConst::MU_URL, &SMSConst::MU_URL_PORT, &SMSConst::MUS_URL,
                           &SMSConst::MUS_URL_PORT})
            *slot = Qel::Base::String();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::MSISDN = InitConst::IMEI = Qel::Base::String();
        InitConst::IS_BACKGROUND = false;
        Qel::Net::NetConnectionHost::ClearEndpointMaps();
        HostRootTest::TearDown();
    }
    // Points the client at the emulator's primary and secondary listeners.
    static void UseServer(const ChatServer& server, int primaryPort = 0) {
        SMSConst::MU_URL = "127.0.0.1";
        SMSConst::MU_URL_PORT = Qel::Base::String(std::to_string(primaryPort ? primaryPort : server.port).c_str());
        SMSConst::MUS_URL = "127.0.0.1";
        SMSConst::MUS_URL_PORT = Qel::Base::String(std::to_string(server.port2).c_str());
    }
    // The database in the singleton, as the start-up sequence leaves it.
    static DbManager* OpenStore() {
        auto* db = new DbManager();
        EXPECT_EQ(db->Construct(), E_SUCCESS);
        SingleTone::GetInstance()->__pDbManager = db;
        return db;
    }
    // Runs the body on the main loop with a client bound to a screen.
    void WithClient(const std::function<void(ChatManager&, Screen&, DbManager&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      DbManager* db = OpenStore();
                      Screen screen;
                      auto* client = new ChatManager();
                      ASSERT_EQ(client->Initialize(&screen), 0);
                      body(*client, screen, *db);
                      client->Uninitialize();
                      delete client;
                      qeltest::RunLoopFor(std::chrono::milliseconds(20));
                      SingleTone::DestroyInstance();
                      DbAdapter().DBDestruct();
                  }),
                  E_SUCCESS);
    }
    static bool WaitFor(const std::function<bool()>& done) { return qeltest::RunLoopUntil(done); }
};

}  // namespace chattest

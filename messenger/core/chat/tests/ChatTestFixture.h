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

// The emulator process with its ports and its records.
class ChatServer {
public:
    ChatServer(const std::string& folder, const std::string& script = "", const std::string& mode = "normal",
               int listeners = 2)
        : records_(folder + "/records.jsonl") {
        std::vector<std::string> args{PARLO_CHAT_SERVER, "--session-key", kKey, "--records", records_,
                                      "--mode", mode, "--listeners", std::to_string(listeners),
                                      "--nicknames", "{\"b1\": \"Bea\", \"x9\": \"Xan\"}"};
        if (!script.empty()) {
            std::string file = folder + "/script.json";
            std::ofstream(file) << script;
            args.push_back("--script");
            args.push_back(file);
        }
        peer_ = std::make_unique<qeltest::PythonPeerProcess>(args);
        port = peer_->IntField("port");
        port2 = peer_->IntField("port2");
        control_ = peer_->IntField("control");
    }
    // Frames to the newest connection of a listener; false without one.
    bool Push(const std::string& frames, const std::string& write = "separate", int listener = 0) {
        std::string body = "{\"frames\": " + frames + ", \"write\": \"" + write +
                           "\", \"listener\": " + std::to_string(listener) + "}";
        return qeltest::FetchUrl(Url("/push"), &body).status == 200;
    }
    bool CloseConnection(int listener = 0) {
        std::string body = "{\"listener\": " + std::to_string(listener) + "}";
        return qeltest::FetchUrl(Url("/close"), &body).status == 200;
    }
    // Connections accepted by a listener so far.
    int Accepted(int listener = 0) const {
        std::string state = qeltest::FetchUrl(Url("/state")).body;
        std::string key = "\"connections\": [";
        std::size_t at = state.find(key);
        if (at == std::string::npos) return -1;
        at += key.size();
        if (listener == 1) at = state.find(',', at) + 1;
        return std::atoi(state.c_str() + at);
    }
    // One line per recorded frame, printed by python3 from the record:
    // expression is evaluated with r the record and m its message.
    std::string Records(const std::string& expression) const {
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                 "for l in open(sys.argv[1]):\n"
                                 "  r=json.loads(l); m=r.get(\"message\",{}); print(" +
                                 expression + ")' " + records_ + " 2>/dev/null");
    }
    // The types of the recorded frames, in order, separated by blanks.
    std::string Types() const { return Flatten(Records("r[\"type\"]")); }
    static std::string Flatten(std::string lines) {
        for (char& c : lines)
            if (c == '\n') c = ' ';
        return lines;
    }
    int port = 0, port2 = 0;

private:
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(control_) + path;
    }
    std::string records_;
    int control_ = 0;
    std::unique_ptr<qeltest::PythonPeerProcess> peer_;
};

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

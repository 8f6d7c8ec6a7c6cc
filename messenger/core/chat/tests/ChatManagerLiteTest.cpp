// The nickname exchange against the chat-server emulator, which reads and
// writes frames and messages by hand: the request frame as recorded, the
// pairs handed to the listener, and the ways an exchange ends early.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatManagerLite.h"
#include "IChatListener.h"
#include "InitConst.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Net/NetConnectionHost.h"
#include "SMSConst.h"
#include "qeltest/PythonPeerProcess.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

// Sixty-four hex digits used in two halves: the frame test below hands openssl the first 32 as the
// AES-128 key and the last 32 as the initialization vector.
constexpr const char* kKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

class Names : public IChatListener {
public:
    // The list arrives flat, user id and nickname by turns, and belongs to the listener: the texts
    // are copied out as UTF-8 before the strings and then the list itself are freed.
    void OnNicknameReply(Qel::Base::Collection::IList* list) override {
        for (int i = 0; i < list->GetCount(); ++i) pairs.push_back(static_cast<String*>(list->GetAt(i))->ToUtf8());
        ++calls;
        list->RemoveAll(true);
        delete list;
    }
    std::vector<std::string> pairs;
    int calls = 0;
};

class ChatManagerLiteTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        SMSConst::VM_KEY = kKey;
        InitConst::UID = "user-0001";
    }
    // Key, server address, uid and endpoint map are process-wide, so whatever a test leaves in
    // them would reach the next one.
    void TearDown() override {
        SMSConst::VM_KEY = SMSConst::MU_URL = SMSConst::MU_URL_PORT = String();
        InitConst::UID = InitConst::NOTFOUND;
        Qel::Net::NetConnectionHost::ClearEndpointMaps();
        HostRootTest::TearDown();
    }
    // The caller has to hold the returned peer for as long as the exchange runs. Every start
    // within a test uses the same records path, which is why the loops over modes remove the file
    // after each round.
    std::unique_ptr<qeltest::PythonPeerProcess> Start(const std::string& mode) {
        records_ = Root() + "/records.jsonl";
        auto peer = std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
            PARLO_CHAT_SERVER, "--session-key", kKey, "--records", records_, "--mode", mode, "--nicknames",
            "{\"u1\": \"Ann\", \"u2\": \"B\\u00f6\"}"});
        port_ = peer->IntField("port");
        return peer;
    }
    // Runs one exchange to its end (the client gone, or the time given).
    void Exchange(Names& names, const char* host, std::chrono::milliseconds wait) {
        SMSConst::MU_URL = host;
        SMSConst::MU_URL_PORT = String(std::to_string(port_).c_str());
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      auto* client = new ChatManagerLite();
                      EXPECT_EQ(client->Construct(&names, "u1;u2,u3", ChatManagerLite::TYPE_NICKNAME_REQUEST), 0);
                      // Ends at the first reply, otherwise after the full wait; modes that never
                      // answer therefore pass a short one.
                      qeltest::RunLoopUntil([&] { return names.calls > 0; }, wait);
                      // Another 100 ms of loop time lets a second reply show up, which gives the
                      // check for exactly one call its meaning.
                      qeltest::RunLoopFor(std::chrono::milliseconds(100));
                  }),
                  E_SUCCESS);
    }
    // "type uid users" of each recorded request, by python3's json.
    std::string Recorded() {
        // One line per request: type, flags, uid, the entries of field 2 joined by commas, and how
        // many entries field 1 has. Errors are discarded, so a missing records file gives an empty
        // string rather than a failure.
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                 "for l in open(sys.argv[1]):\n"
                                 "  r=json.loads(l); print(r[\"type\"], r[\"flags\"], r[\"uid\"], "
                                 "\",\".join(r.get(\"fields\",{}).get(\"2\",[])), len(r.get(\"fields\",{}).get(\"1\",[])))' " +
                                 records_ + " 2>/dev/null");
    }
    std::string records_;
    int port_ = 0;
};

TEST_F(ChatManagerLiteTest, NicknamesOfTheUsersReachTheListener) {
    for (const char* mode : {"normal", "split"}) {
        auto peer = Start(mode);
        ASSERT_GT(port_, 0);
        Names names;
        Exchange(names, "127.0.0.1", std::chrono::seconds(20));
        EXPECT_EQ(names.calls, 1) << mode;
        // The request "u1;u2,u3" is split at both separators. The emulator knows no nickname for
        // u3, which still gets its pair, with an empty name.
        EXPECT_EQ(names.pairs, (std::vector<std::string>{"u1", "Ann", "u2", "B\xc3\xb6", "u3", ""})) << mode;
        EXPECT_EQ(Recorded(), "18 0 user-0001 u1,u2,u3 1") << mode;
        std::remove(records_.c_str());
    }
}

TEST_F(ChatManagerLiteTest, AHostNameIsResolvedFirst) {
    auto peer = Start("normal");
    Qel::Net::NetConnectionHost::MapEndpoint("chat.example", port_, port_);
    Names names;
    Exchange(names, "chat.example", std::chrono::seconds(20));
    EXPECT_EQ(names.pairs.size(), 6u);
}

TEST_F(ChatManagerLiteTest, ExchangesThatEndWithoutNames) {
    // In each of these modes the request does reach the server, as the recorded 18 shows, but the
    // listener is never called.
    for (const char* mode : {"close", "type", "nokey"}) {
        auto peer = Start(mode);
        Names names;
        Exchange(names, "127.0.0.1", std::chrono::milliseconds(1500));
        EXPECT_EQ(names.calls, 0) << mode;
        EXPECT_EQ(Recorded().substr(0, 2), "18") << mode;
        std::remove(records_.c_str());
    }
    // Without a listener nothing starts; without a key nothing is sent.
    ChatManagerLite lone;
    EXPECT_EQ(lone.Construct(nullptr, "u1", 18), -1);
    SMSConst::VM_KEY = String();
    EXPECT_TRUE(ChatManagerLite::RequestFrame("u1", 1).empty());
}

// Runs without the fixture, so it sets the key and uid itself and puts both back at the end.
TEST(ChatManagerLiteFrameTest, TheFrameCarriesTheUidTypeAndLength) {
    SMSConst::VM_KEY = kKey;
    InitConst::UID = String(std::string(40, 'x').c_str());   // cut to 36 bytes
    std::vector<uint8_t> frame = ChatManagerLite::RequestFrame("abc", 1);
    ASSERT_EQ(frame.size(), 40u + 16u);   // 7 bytes of message, one AES block
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 36), std::string(36, 'x'));
    EXPECT_EQ(frame[36], 0);
    EXPECT_EQ(frame[37], 18);
    // The length is stored high byte first and counts the 16 enciphered bytes, not the 7 of the
    // message.
    EXPECT_EQ((frame[38] << 8) | frame[39], 16);
    // The payload deciphers with openssl to 08 01 12 03 61 62 63.
    // A file of this process's own, removed once read: runs side by side.
    std::string file = ::testing::TempDir() + "/nick-" + std::to_string(getpid()) + ".bin";
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // openssl opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(frame.data() + 40), 16);
    EXPECT_EQ(qeltest::RunShell(std::string("openssl enc -d -aes-128-cbc -K ") + std::string(kKey, 32) + " -iv " +
                                std::string(kKey + 32, 32) + " -in " + file + " | xxd -p"),
              "08011203616263");
    std::remove(file.c_str());
    SMSConst::VM_KEY = String();
    InitConst::UID = InitConst::NOTFOUND;
}

}  // namespace

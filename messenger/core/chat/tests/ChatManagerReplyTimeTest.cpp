// Texts that get no valid answer: whatever the server does after one text
// of a room (hangs up, cuts its answer, answers with something that is not
// a message, names another text, stays silent), that text ends failed
// within the reply time or delivered once; nothing stays sending, and the
// texts after it go once each, in order.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ChatTestFixture.h"

using Qel::Base::String;
using namespace chattest;

namespace {

class ChatReplyTimeTest : public ChatTest {};

// "sent", "failed" or "" while the text still waits: the event and the
// store must agree.
std::string Outcome(Screen& screen, DbManager& db, int room, int msgNo) {
    const std::string event = "4100 " + std::to_string(room) + "," + std::to_string(msgNo) + ",";
    const std::string status = MessageStatus(db, msgNo);
    if (screen.Saw(event + "0") && status == "2") return "sent";
    if (screen.Saw(event + "-1") && status == "4") return "failed";
    return "";
}

TEST_F(ChatReplyTimeTest, ATextWithoutAValidAnswerFailsOrGoesOnce) {
    struct Case {
        const char* name;
        const char* answer;   // the script's answer to the faulty request
        bool first;           // the room's first text (InitChatRequest), else a later one (ChatRequest)
    };
    // %d stands for the reply's type code.
    const std::vector<Case> answers = {
        {"link closed after the request", "\"close\"", false},
        {"half an answer then closed",
         "[{\"type\": %d, \"message\": {\"msgid\": \"$msgid\", \"sessionid\": \"S9\", "
         "\"result\": {\"resultcode\": 1000}}, \"cut\": 30}]",
         false},
        {"a payload that is no message", "[{\"type\": %d, \"raw\": \"ffff\"}]", false},
        {"a payload that does not decipher", "[{\"type\": %d, \"payload\": \"0101010101010101\"}]", false},
        {"an answer naming another text",
         "[{\"type\": %d, \"message\": {\"msgid\": 77, \"sessionid\": \"S9\", \"result\": {\"resultcode\": 1000}}}]",
         false},
        {"no answer", "\"silent\"", false},
    };
    std::vector<Case> cases;
    for (const Case& c : answers) {
        cases.push_back(c);
        cases.push_back({c.name, c.answer, true});
    }
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.first ? " (first text)" : " (later text)"));
        const std::string folder = Root() + "/case" + std::to_string(++index);
        std::filesystem::create_directories(folder);
        char answer[512];
        std::snprintf(answer, sizeof answer, c.answer, c.first ? 1 : 5);
        ChatServer server(folder, std::string("{\"replies\": {\"") + (c.first ? "0" : "4") + "\": [" + answer + "]}}");
        UseServer(server);
        qeltest::ManualClock clock;
        std::vector<std::pair<std::string, std::string>> outcomes;   // text, outcome, in sending order
        WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
            int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
            std::vector<std::pair<std::string, int>> texts;
            auto send = [&](const std::string& text) {
                int msgNo = client.SendChatMessage(room, String(text.c_str()));
                EXPECT_GT(msgNo, 0);
                texts.push_back({text, msgNo});
                return msgNo;
            };
            auto outcome = [&](int msgNo) { return Outcome(screen, db, room, msgNo); };
            if (!c.first) {
                int opening = send("opening");
                ASSERT_TRUE(WaitFor([&] { return outcome(opening) == "sent"; })) << screen.All();
            }
            int faulty = send("faulty");
            // A later text goes while the faulty one waits: answered, or
            // lost with the link and failed.
            int meanwhile = c.first ? 0 : send("meanwhile");
            ASSERT_TRUE(WaitFor([&] { return server.Records("m.get(\"chatmsg\")").find("faulty") != std::string::npos; }));
            if (meanwhile) ASSERT_TRUE(WaitFor([&] { return !outcome(meanwhile).empty(); })) << screen.All();
            clock.Advance(std::chrono::seconds(25));
            ASSERT_TRUE(WaitFor([&] { return !outcome(faulty).empty(); })) << screen.All();
            int after = send("after");
            ASSERT_TRUE(WaitFor([&] { return outcome(after) == "sent"; })) << screen.All();
            EXPECT_EQ(QueryText(db, "SELECT count(*) FROM CHAT_MESSAGE WHERE status = '1'"), "0");
            EXPECT_EQ(client.AwaitedReplies(), 0);
            for (const auto& [text, msgNo] : texts) outcomes.push_back({text, outcome(msgNo)});
        });
        if (outcomes.empty()) continue;   // the case failed above; the next one runs
        // What the server holds: every delivered text once, in sending order.
        std::string expected;
        for (const auto& [text, result] : outcomes)
            if (result == "sent") expected += text + "\n";
        std::string recorded = server.Records("m.get(\"chatmsg\")");
        std::string delivered;
        std::size_t start = 0;
        while (start < recorded.size()) {
            std::size_t end = recorded.find('\n', start);
            if (end == std::string::npos) end = recorded.size();
            std::string line = recorded.substr(start, end - start);
            for (const auto& [text, result] : outcomes)
                if (line == text && result == "sent") delivered += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(delivered, expected);
        EXPECT_EQ(outcomes.back(), std::make_pair(std::string("after"), std::string("sent")));
    }
}

}  // namespace

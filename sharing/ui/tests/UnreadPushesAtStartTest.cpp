// A start with a thousand pushes left unread (a full disk kept them with
// the host): the content box comes first, the pushes are stored after it a
// part in each turn of the loop, while the control channel answers, each
// stored once with its alarm once.

#include "tests/PelagoUiTestSupport.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <regex>
#include <thread>

#include "Qel/Host/EventLoop.h"
#include "common/ScreenEvents.h"
#include "qeltest/ChannelClient.h"

namespace {

constexpr int kPushes = 1000;

}  // namespace

class UnreadPushesAtStartTest : public PelagoUiTest {
protected:
    // Pushes as the host spools them for an application that did not take them.
    void SpoolPushes()
    {
        for (int i = 0; i < kPushes; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, "Messaging/Push/Unread/push-%013lld-%06d.txt", 1767225600000LL + i, i);
            WriteFile(name, "638000000000000000\naction=e;cid=left-" + std::to_string(i) +
                                ";type=T;murl=https://example.com/n;surl=;title=Left " + std::to_string(i) +
                                ";senderID=ann;senderName=Ann Lee;text=Hello");
        }
    }
};

TEST_F(UnreadPushesAtStartTest, TheFirstScreenComesFirstThenThePushesInParts)
{
    SpoolPushes();
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Succeeded");
    SetRegistry("[String]\none@example.com:LASTLOGINDATE=2026-01-01\n");
    // What the control channel showed meanwhile: the content box's count of
    // all contents in each dump it answered.
    std::mutex lock;
    std::vector<int> dumped;
    std::atomic<bool> done{false};
    std::thread channel([&] {
        const std::regex all("IDF_FORMCONTENTBOX[\\s\\S]*\"All \\((\\d+)\\)\"");
        while (!done) {
            qeltest::ChannelClient client(Root() + "/control.sock");
            while (client.Connected() && !done) {
                std::string reply = client.Ask("ui dump");
                if (reply.empty()) break;
                std::smatch count;
                std::string decoded;
                for (std::size_t i = 0; i < reply.size(); ++i)   // the reply's lines come escaped
                    decoded += reply.compare(i, 2, "\\n") == 0 ? (++i, '\n') : reply[i];
                if (std::regex_search(decoded, count, all)) {
                    std::lock_guard<std::mutex> guard(lock);
                    dumped.push_back(std::stoi(count[1]));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    answering_ = true;
    // The count at each turn of the loop, and the form shown when the
    // first push was stored.
    std::vector<int> turns;
    int formAtFirst = -1;
    ASSERT_EQ(PelagoTest::Run(NormalLaunch(), [&](Pelago&, FormMain& main) {
        AnswerBoxes();
        std::function<void()> probe = [&] {
            const int stored = PelagoContentManager::GetInstance()->numcontents[0];
            if (stored > 0 && formAtFirst < 0) formAtFirst = main.GetCurrentFormId();
            if (turns.empty() || turns.back() != stored) turns.push_back(stored);
            if (stored < kPushes) Qel::Host::EventLoop::Current()->Post(probe);
        };
        probe();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PelagoContentManager::GetInstance()->numcontents[0] == kPushes; },
                                          std::chrono::milliseconds(120000)));
        // The channel shows them all.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            std::lock_guard<std::mutex> guard(lock);
            return !dumped.empty() && dumped.back() == kPushes;
        }));
        StopAnsweringBoxes();
    }), E_SUCCESS);
    done = true;
    channel.join();
    // The content box was on the screen before any push went in.
    EXPECT_EQ(formAtFirst, FormId::ContentBox);
    // Stored a part at a time, each part in a turn of its own, and the
    // channel answered between them.
    ASSERT_GE(turns.size(), 10u) << ::testing::PrintToString(turns);
    for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_LE(turns[i] - turns[i - 1], 50) << ::testing::PrintToString(turns);
    int between = 0;
    for (int count : dumped) between += count > 0 && count < kPushes;
    EXPECT_GT(between, 0) << ::testing::PrintToString(dumped);
    // Each once, read from outside, with its alarm once; nothing left unread.
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                                "' \"SELECT COUNT(*), COUNT(DISTINCT cntid) FROM contents WHERE cntid LIKE 'left-%'\""),
              "1000|1000");
    const std::string alarms = ReadFile("notifications.jsonl");
    for (int i : {0, 1, 499, 998, 999}) {
        const std::string title = "\"Left " + std::to_string(i) + "\"";
        EXPECT_NE(alarms.find(title), std::string::npos) << title;
        EXPECT_EQ(alarms.find(title), alarms.rfind(title)) << title;
    }
    EXPECT_EQ(qeltest::RunShell("python3 -c \"import json,sys; print(sum(1 for l in open(sys.argv[1]) if json.loads(l).get('text','').startswith('Left ')))\" '" +
                                HostPath("notifications.jsonl") + "'"),
              "1000");
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Messaging/Push/Unread") + "' | wc -l"), "0");
}

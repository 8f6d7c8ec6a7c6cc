// The key store's first use on a fresh host root by many processes (and
// threads) at once: every call succeeds, and all of them agree on one
// master, so every text sealed in the race opens afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Host/HostEnvironment.h"
#include "Qel/Security/KeyStore.h"
#include "qeltest/ChildProcesses.h"
#include "qeltest/QelTest.h"

using namespace Qel;
using Base::String;
using Security::KeyStore;

namespace {

constexpr int kProcesses = 12;
constexpr int kThreads = 2;
constexpr int kRounds = 20;

class KeyStoreFirstUseTest : public qeltest::HostRootTest {
protected:
    static std::string RoundRoot(const std::string& base, int round) { return base + "/round" + std::to_string(round); }
    static std::string Plain(int round, int child, int thread) {
        return "r" + std::to_string(round) + " c" + std::to_string(child) + " t" + std::to_string(thread);
    }
};

// Each round: all children meet, switch to the round's fresh root and seal
// a text from two threads at once; prints "sealed <round> <thread> <text>".
TEST_F(KeyStoreFirstUseTest, DISABLED_Sealer) {
    const char* base = std::getenv("QEL_KEYSTORE_BASE");
    ASSERT_NE(base, nullptr);
    for (int round = 0; round < kRounds; ++round) {
        qeltest::MeetSiblings();
        ASSERT_EQ(Host::SetHostRoot(RoundRoot(base, round)), E_SUCCESS);
        std::vector<String> sealed(kThreads);
        std::vector<result> results(kThreads, E_FAILURE);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                String plain(Plain(round, qeltest::ChildIndex(), t).c_str());
                results[t] = KeyStore::EncryptText(String("first.use"), plain, sealed[t]);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_EQ(results[t], E_SUCCESS) << "round " << round << " thread " << t;
            std::printf("sealed %d %d %s\n", round, t, sealed[t].ToUtf8().c_str());
        }
    }
}

TEST_F(KeyStoreFirstUseTest, ManyProcessesAgreeOnOneMaster) {
    qeltest::ChildGroup group;
    group.Start(kProcesses, "KeyStoreFirstUseTest.DISABLED_Sealer", {{"QEL_KEYSTORE_BASE", Root()}});
    std::vector<qeltest::ChildResult> children = group.Wait();
    for (const qeltest::ChildResult& child : children) ASSERT_TRUE(child.passed) << child.output;

    int opened = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(Host::SetHostRoot(RoundRoot(Root(), round)), E_SUCCESS);
        for (const qeltest::ChildResult& child : children) {
            for (const std::string& line : child.Lines("sealed ")) {
                std::istringstream in(line);
                int lineRound = 0, thread = 0;
                std::string text;
                in >> lineRound >> thread >> text;
                if (lineRound != round) continue;
                String plain;
                ASSERT_EQ(KeyStore::DecryptText(String("first.use"), String(text.c_str()), plain), E_SUCCESS)
                    << "round " << round << " child " << child.index;
                EXPECT_EQ(plain.ToUtf8(), Plain(round, child.index, thread));
                ++opened;
            }
        }
    }
    EXPECT_EQ(opened, kRounds * kProcesses * kThreads);
    // No writer's temporary file is left behind.
    EXPECT_EQ(qeltest::RunShell("find '" + Root() + "' -name '.keystore.new*' | wc -l"), "0");
}

}  // namespace

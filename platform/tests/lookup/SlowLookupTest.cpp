// A name whose lookup does not answer must not hold the loop: a transfer
// closed, or out of its connect time, while the name is still looked up
// ends at once, the lookup left to end by itself.
//
// This executable stands in for the system's resolver: its getaddrinfo
// holds every name under kSlow until the test lets it go, and passes the
// others on.

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "../net/HttpTestSupport.h"
#include "Qel/Net/NetConnectionHost.h"

namespace {

const char kSlow[] = ".slow-lookup.test";

// The lookups the stand-in holds, and whether it lets them go.
struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
};

Held& Lookups() {
    static Held* held = new Held;   // lives as long as any lookup thread
    return *held;
}

bool IsSlow(const char* node) {
    const std::size_t n = std::strlen(node), k = std::strlen(kSlow);
    return n >= k && std::strcmp(node + n - k, kSlow) == 0;
}

int Waiting() {
    std::lock_guard<std::mutex> lock(Lookups().mutex);
    return Lookups().waiting;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!node || !IsSlow(node)) return real(node, service, hints, res);
    Held& held = Lookups();
    std::unique_lock<std::mutex> lock(held.mutex);
    ++held.waiting;
    held.changed.notify_all();
    // Bounded, so that a loop that waits for the lookup fails the test
    // instead of hanging it.
    held.changed.wait_for(lock, std::chrono::seconds(30), [&] { return held.released; });
    --held.waiting;
    held.changed.notify_all();
    return EAI_AGAIN;
}

namespace {

using namespace NetTest;

class SlowLookupTest : public HttpTest {
protected:
    void TearDown() override {
        {
            // Let the held lookups end before the next test or the exit.
            std::unique_lock<std::mutex> lock(Lookups().mutex);
            Lookups().released = true;
            Lookups().changed.notify_all();
            Lookups().changed.wait_for(lock, std::chrono::seconds(30), [] { return Lookups().waiting == 0; });
            Lookups().released = false;
        }
        HttpTest::TearDown();
    }
};

struct Case {
    const char* name;
    bool closed;   // closed by the application; else out of its connect time
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SlowLookupCases : public SlowLookupTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowLookupCases, EndsWhileTheNameIsStillLookedUp) {
    if (!GetParam().closed) Qel::Net::NetConnectionHost::SetHttpTimeouts(300, 60000);
    auto session = NewSession(std::string("http://") + GetParam().name + kSlow);
    Recorder recorder;
    HttpTransaction* tx = Submit(*session, std::string("http://") + GetParam().name + kSlow + "/", recorder);
    ASSERT_NE(tx, nullptr);
    ASSERT_TRUE(RunUntil([] { return Waiting() == 1; }));
    if (GetParam().closed) {
        EXPECT_EQ(session->CloseTransaction(*tx), E_SUCCESS);
        delete tx;
        EXPECT_TRUE(recorder.events.empty());
    } else {
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
        EXPECT_EQ(recorder.abortResult, E_TIMEOUT);
    }
    // Nothing waited for the lookup: it is still held.
    EXPECT_EQ(Waiting(), 1);
    session.reset();
    EXPECT_EQ(Waiting(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, SlowLookupCases,
                         ::testing::Values(Case{"closed", true}, Case{"timed-out", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.closed ? "Closed" : "TimedOut");
                         });

}  // namespace

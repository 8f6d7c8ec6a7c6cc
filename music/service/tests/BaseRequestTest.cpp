/*
 * Sends requests through RequestManager to a local emulator of the catalogue service and checks
 * the outcome, the error code, how often the server was hit and what the cache directory holds.
 * ProbeRequest takes the place of the album request by way of the request factory and passes the
 * callbacks of BaseRequest on as reports, which the harness's recorder collects. A test usually
 * sets a server behaviour with Behave, queues one probe with Send, reads recorder.Last() and
 * clears the behaviour with Calm. Factory, time-outs and clock are static settings that outlive a
 * test, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "Qel/Host/HostClock.h"
#include "Qel/Net/NetConnectionHost.h"
#include "RequestHarness.h"
#include "StorageRoom.h"
#include "qeltest/FaultProxy.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::RequestTest;

namespace {

// A request of the album type that sends the data's url (a POST with key2
// as body when key2 is set) and accepts any reply.
class ProbeRequest : public BaseRequest {
public:
    ProbeRequest(const RequestData& data, BaseRequestManager* manager, bool xml)
        : BaseRequest(data, manager, xml, false) {
        requestType_ = REQUEST_TYPE_ALBUM;
    }
    bool Request() override {
        // Must be set before the base call, which takes only the url and has no parameter for a
        // body.
        postData_ = data_.key2;
        return BaseRequest::Request(data_.url);
    }
    // Static because the tests never hold the probe that the factory makes. SetUp zeroes
    // completions but not lastBody, which keeps the text of the last completed reply, even across
    // several Run calls.
    static inline int completions = 0;
    static inline std::string lastBody;

protected:
    bool RequestHeaderCompleted() override { return ReportHeader(); }
    bool RequestProgress(Qel::Base::ByteBuffer*) override { return ReportProgress(); }
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override {
        ++completions;
        // Copied by length, so the body needs no terminating null and may contain null bytes.
        lastBody.assign(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit());
        return ReportCompleted();
    }
    void RequestErrorOccurred() override { ReportError(); }
};

// The factory signature has no place for the xml flag, so each of its two values gets a function
// of its own.
BaseRequest* MakeXmlProbe(const RequestData& data, BaseRequestManager* manager) {
    return new ProbeRequest(data, manager, true);
}

BaseRequest* MakeRawProbe(const RequestData& data, BaseRequestManager* manager) {
    return new ProbeRequest(data, manager, false);
}

class BaseRequestTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, MakeXmlProbe);
        ProbeRequest::completions = 0;
    }
    void TearDown() override {
        // These settings are shared by the whole process: short time-outs or a stopped clock left
        // behind would change the tests that run next.
        BaseRequest::ResetTimeouts();
        Qel::Host::HostClock::UseReal();
        RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, nullptr);
        RequestTest::TearDown();
    }
    // The url of one release, used wherever the test is about the transport or the cache and not
    // about what is asked for.
    std::string Details() const { return Api() + "/1.2/release/details?releaseid=7001&oauth_consumer_key=qorvith&country=GB"; }
    // Queues one probe and waits for its outcome.
    void Send(const std::string& url, const std::string& post = "") {
        RequestData data;
        data.url = String(url.c_str());
        data.key2 = String::FromUtf8(post);
        // Cleared before queueing, so that WaitOutcome and Last can only see this request. A
        // failing ASSERT leaves Send alone, not the calling test, whose own checks still run.
        recorder.Clear();
        ASSERT_TRUE(RequestManager::ms_this->AddWaitingQueue(REQUEST_TYPE_ALBUM, data, 500));
        ASSERT_TRUE(recorder.WaitOutcome());
    }
    // The json argument is a list of members without braces. With "\"mode\": \"status\", \"code\":
    // 401" the emulator gets {"path": "/1.2/release/details", "mode": "status", "code": 401}.
    // Nothing is escaped, so both strings must already be valid inside JSON.
    void Behave(const std::string& path, const std::string& json) {
        Emulator().Behave("{\"path\": \"" + path + "\", " + json + "}");
    }
    // A behaviour without a mode: the path gives its ordinary reply again, which the tests that
    // send twice depend on.
    void Calm(const std::string& path) { Emulator().Behave("{\"path\": \"" + path + "\"}"); }
};

}  // namespace

TEST_F(BaseRequestTest, StatusOutcomes) {
    // A null behaviour leaves the ordinary reply in place, and -1 is the error recorded with
    // "done". Only 401 has a code of its own among the statuses; 404 and 500 share the general
    // one. The two fixture rows differ on purpose: one body fails the request, the other still
    // counts as completed.
    struct Case { const char* behaviour; const char* outcome; int error; } cases[] = {
        {nullptr, "done", -1},
        {"\"mode\": \"status\", \"code\": 401", "error", REQUEST_ERROR_UNAUTHORIZED},
        {"\"mode\": \"status\", \"code\": 404", "error", REQUEST_ERROR_GENERAL},
        {"\"mode\": \"status\", \"code\": 500", "error", REQUEST_ERROR_GENERAL},
        {"\"mode\": \"fixture\", \"name\": \"not_xml.xml\"", "error", REQUEST_ERROR_GENERAL},
        {"\"mode\": \"fixture\", \"name\": \"status_fail.xml\"", "done", -1},
        {"\"mode\": \"oversize\", \"bytes\": 5000000", "error", REQUEST_ERROR_BAD_REPLY},
    };
    Run({REQUEST_TYPE_ALBUM}, [&] {
        for (const Case& c : cases) {
            if (c.behaviour) Behave("/1.2/release/details", c.behaviour);
            Send(Details());
            EXPECT_EQ(recorder.Last().what, c.outcome) << (c.behaviour ? c.behaviour : "ok");
            EXPECT_EQ(recorder.Last().error, c.error) << (c.behaviour ? c.behaviour : "ok");
            Calm("/1.2/release/details");
        }
    });
}

TEST_F(BaseRequestTest, ApiErrorGoesToTheDataManagerAndIsNotCached) {
    RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, MakeXmlProbe);
    Run({REQUEST_TYPE_ALBUM}, [&] {
        // Caching is on so that the second Send can tell the difference: had the error reply been
        // stored, it would be answered from disk and the server would count one hit instead of
        // two.
        RequestManager::ms_this->SetCacheOn(REQUEST_TYPE_ALBUM, true);
        Behave("/1.2/release/details", "\"mode\": \"fixture\", \"name\": \"api_error.xml\"");
        Send(Details());
        EXPECT_EQ(recorder.Last().what, "error");
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_GENERAL);
        EXPECT_EQ(DataManager::ms_this->GetErrorCode(), String("2001"));
        EXPECT_EQ(DataManager::ms_this->GetErrorMessage(), String("Release not found"));
        Calm("/1.2/release/details");
        Send(Details());
        EXPECT_EQ(recorder.Last().what, "done");
        EXPECT_EQ(Hits("/1.2/release/details"), 2);
    });
}

TEST_F(BaseRequestTest, RedirectOutcomes) {
    // The target is the same path again, so a followed redirect meets the same behaviour until its
    // count is used up.
    const std::string target = "http://localhost/1.2/release/details?releaseid=7001&oauth_consumer_key=qorvith&country=GB";
    struct Case { std::string behaviour; const char* outcome; int error; } cases[] = {
        {"\"mode\": \"redirect\", \"count\": 3", "done", -1},
        {"\"mode\": \"redirect\", \"count\": 4", "error", REQUEST_ERROR_BAD_REPLY},
        {"\"mode\": \"redirect\", \"count\": 1, \"bare_lf\": true", "done", -1},
        {"\"mode\": \"redirect\", \"count\": 1, \"no_location\": true", "error", REQUEST_ERROR_BAD_REPLY},
    };
    Run({REQUEST_TYPE_ALBUM}, [&] {
        for (const Case& c : cases) {
            Behave("/1.2/release/details", c.behaviour + ", \"location\": \"" + target + "\"");
            Send(Details());
            EXPECT_EQ(recorder.Last().what, c.outcome) << c.behaviour;
            EXPECT_EQ(recorder.Last().error, c.error) << c.behaviour;
            Calm("/1.2/release/details");
        }
        // A secure exchange is not continued in the clear.
        Behave("/1.2/user/locker", "\"mode\": \"redirect\", \"count\": 1, \"location\": \"" + target + "\"");
        Send(Secure() + "/1.2/user/locker?page=1");
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_BAD_REPLY);
        // Three redirects and the final reply make 4 hits; with a count of 4 the fourth redirect
        // is not followed, again 4; the bare line feed case makes 2 and the one without a location
        // 1. The redirect from the secure url must add nothing to these 11.
        EXPECT_EQ(Hits("/1.2/release/details"), 4 + 4 + 2 + 1);   // every hop counts
    });
}

TEST_F(BaseRequestTest, SystemAbortsAreRetriedTwice) {
    Run({REQUEST_TYPE_ALBUM}, [&] {
        // The server stalls for 5 seconds, well past the short time-out set here, so each attempt
        // aborts: the first and two retries give the three hits expected below.
        Qel::Net::NetConnectionHost::SetHttpTimeouts(5000, 300);
        Behave("/1.2/release/details", "\"mode\": \"stall\", \"seconds\": 5");
        Send(Details());
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_ABORTED);
        EXPECT_EQ(Hits("/1.2/release/details"), 3);
        // Any other abort is reported at once.
        Send("http://127.0.0.1:1/1.2/release/details");
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_ABORTED);
    });
}

// A server that sends nothing, or headers and then nothing, holds a request
// no longer than its attempt time-out; timed-out attempts are sent again
// while the retries and the total time-out allow, then the request fails
// with error 6 (short bounds here).
TEST_F(BaseRequestTest, WaitsEndWithinTheirTimeOuts) {
    // With 300 and 5000 three attempts end after about 900 ms, so the number of retries is the
    // limit. With 300 and 450 the first attempt ends at 300 ms and the second is cut off at 450,
    // which leaves no time for a third: two hits.
    struct Case { const char* path; const char* mode; long attempt, total; int hits; } cases[] = {
        {"/1.2/release/tracks", "silent", 300, 5000, 3},   // three attempts
        {"/1.2/release/tracks", "stall", 300, 5000, 3},
        {"/1.2/user/locker", "silent", 300, 450, 2},       // the total cuts the second attempt short
        {"/1.2/user/locker", "stall", 300, 450, 2},
    };
    Run({REQUEST_TYPE_ALBUM}, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " " + c.mode);
            BaseRequest::SetTimeouts(c.attempt, c.total);
            // Hits keeps counting over the rows and two rows share each path, so only the
            // difference belongs to this row.
            int before = Hits(c.path);
            Behave(c.path, std::string("\"mode\": \"") + c.mode + "\", \"seconds\": 60");
            Send((c.path[4] == 'u' ? Secure() : Api()) + c.path + "?page=1");
            EXPECT_EQ(recorder.Last().what, "error");
            EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_ABORTED);
            EXPECT_EQ(Hits(c.path) - before, c.hits);
            Calm(c.path);
        }
    });
}

// A catalogue read through the fault proxy, the fault on its first attempt
// only: an attempt left unanswered (nothing back, or a head and then
// nothing) is sent again and the read comes; a link reset, cut short or
// refused fails the read at once, never sent again (the screen shows its
// network error and the user asks again).
TEST_F(BaseRequestTest, AReadThroughTheFaultProxy) {
    // The attempts are counted at the proxy, the hits at the emulator behind it. With "silent" the
    // first attempt never gets through, hence 2 and 1; with "hold" and "stall 40" both get
    // through; with "refuse" none does.
    struct Case { const char* mode; const char* what; int attempts, hits; } cases[] = {
        {"pass", "done", 1, 1},   {"silent", "done", 2, 1}, {"hold", "done", 2, 2},    {"stall 40", "done", 2, 2},
        {"reset", "error", 1, 1}, {"cut 120", "error", 1, 1}, {"refuse", "error", 1, 0},
    };
    const std::string path = "/1.2/artist/details";
    Run({REQUEST_TYPE_ARTIST}, [&] {
        qeltest::FaultProxy proxy(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
        ASSERT_TRUE(proxy.Started());
        // Requests for localhost port 80 now go to the proxy, which passes them on to the
        // emulator. The proxy must have started first, because its port is needed here.
        Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, proxy.Port());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mode);
            // The total leaves ample room for a second attempt after the first has used up its
            // 3000 ms.
            BaseRequest::SetTimeouts(3000, 20000);
            const int before = Hits(path);
            ASSERT_TRUE(proxy.ResetStats());
            ASSERT_TRUE(proxy.Next(1, c.mode));
            recorder.Clear();
            // The probe replaces the album type only, so this read runs through the manager's own
            // artist request, and Send cannot be used for it.
            ASSERT_TRUE(RequestManager::ms_this->RequestArtist(String("201")));
            ASSERT_TRUE(recorder.WaitOutcome());
            EXPECT_EQ(recorder.Last().what, c.what);
            const qeltest::FaultProxyStats seen = proxy.Stats();
            // A refused connection never carries a request, so that attempt shows only in the
            // connection count.
            EXPECT_EQ(std::string(c.mode) == "refuse" ? seen.connectionsTotal : seen.requestsTotal, c.attempts);
            EXPECT_EQ(Hits(path) - before, c.hits);
        }
    });
}

// The bounds that ship: 30 s an attempt, 60 s in all (on a stopped clock).
TEST_F(BaseRequestTest, ShippedTimeOutsAreThirtyAndSixtySeconds) {
    Run({REQUEST_TYPE_ALBUM}, [&] {
        Behave("/1.2/release/tracks", "\"mode\": \"silent\", \"seconds\": 60");
        // Stopped before the request is queued, so that its time-outs are measured on the manual
        // clock from the start.
        Qel::Host::HostClock::UseManual();
        RequestData data;
        data.url = String((Api() + "/1.2/release/tracks?page=1").c_str());
        ASSERT_TRUE(RequestManager::ms_this->AddWaitingQueue(REQUEST_TYPE_ALBUM, data, 500));
        // The first attempt must have reached the server before the clock moves. Send would not do
        // here, as it waits for an outcome that cannot come while the clock stands still.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/release/tracks") == 1; }));
        // The steps stop 1 ms short of each bound and then reach it: at 29999 ms nothing has
        // happened, at 30000 the second attempt goes out, at 59999 it is still waiting, and at
        // 60000 the request fails without a third hit.
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(29999));
        EXPECT_TRUE(recorder.outcomes.empty());
        EXPECT_EQ(Hits("/1.2/release/tracks"), 1);
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/release/tracks") == 2; })) << "sent again at 30 s";
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(29999));
        EXPECT_TRUE(recorder.outcomes.empty());
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(recorder.WaitOutcome());
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_ABORTED) << "given up at 60 s";
        EXPECT_EQ(Hits("/1.2/release/tracks"), 2);
    });
}

TEST_F(BaseRequestTest, CachedTypeIsAnsweredFromDiskAcrossRuns) {
    // Each call is a complete Run, so only what lies on disk can carry over from one to the next.
    auto run = [&] {
        Run({REQUEST_TYPE_ALBUM}, [&] {
            RequestManager::ms_this->SetCacheOn(REQUEST_TYPE_ALBUM, true);
            Send(Details());
            EXPECT_EQ(recorder.Last().what, "done");
        });
    };
    run();
    run();
    EXPECT_EQ(Hits("/1.2/release/details"), 1);
    EXPECT_NE(ProbeRequest::lastBody.find("Northern Lights"), std::string::npos);
    std::string names = qeltest::RunShell("ls " + HostPath("Home/Share/cache/data"));
    // 44 characters with one closing '=' is the length Base64 gives for 32 bytes. The accepted set
    // has '_' but no '/', which could not be part of a file name. A second cache file would
    // lengthen the listing and fail the size check.
    EXPECT_EQ(names.size(), 44u) << names;
    EXPECT_EQ(names.back(), '=');
    EXPECT_EQ(names.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+_="),
              std::string::npos);
    // A file under the same name that holds another key is a miss.
    std::string path = "Home/Share/cache/data/" + names;
    // The planted file holds another url on its first line and a plausible reply after it, so only
    // a comparison of the key can turn it down and cause the second hit.
    WriteFile(path, "http://other\n<response status=\"ok\"/>");
    run();
    EXPECT_EQ(Hits("/1.2/release/details"), 2);
}

TEST_F(BaseRequestTest, PostSendsFormBodyWithItsByteLength) {
    // The xml probe from SetUp is replaced, since this test looks only at what was sent and not at
    // the replies.
    RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, MakeRawProbe);
    Run({REQUEST_TYPE_ALBUM}, [&] {
        Send(Api() + "/1.2/release/details", "releaseid");
        // "name=Jörg" has 9 characters but 10 bytes in UTF-8, while "releaseid" has 9 of both. A
        // length counted in characters would announce 9 twice and cut off the last byte.
        Send(Api() + "/1.2/release/details", "name=J\xc3\xb6rg");
    });
    std::string all = Emulator().Requests();
    EXPECT_NE(all.find("\"Content-Length\": \"9\""), std::string::npos);
    EXPECT_NE(all.find("\"Content-Length\": \"10\""), std::string::npos);
    EXPECT_NE(all.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_NE(all.find("\"body\": \"releaseid\""), std::string::npos);
}

TEST_F(BaseRequestTest, CancelledWhileOpenReportsNothing) {
    Run({REQUEST_TYPE_ALBUM}, [&] {
        Behave("/1.2/release/details", "\"mode\": \"silent\", \"seconds\": 2");
        RequestData data;
        data.url = String(Details().c_str());
        ASSERT_TRUE(RequestManager::ms_this->AddWaitingQueue(REQUEST_TYPE_ALBUM, data, 500));
        // Waiting for the hit makes sure the request is really open when the listener is removed,
        // and not still in the queue.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/release/details") == 1; }));
        RequestManager::ms_this->RemoveRequestEventListener(REQUEST_TYPE_ALBUM, recorder);
        EXPECT_EQ(RequestManager::ms_this->GetRunningRequest(0), nullptr);
        // The loop keeps running for a while so that a late report would still be delivered and
        // noticed.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_TRUE(recorder.outcomes.empty());
    });
}

namespace {

class CacheFullStorageTest : public BaseRequestTest,
                             public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

}  // namespace

// A full storage (a file-size limit, a really full disk, room for 100
// bytes) while the reply is cached leaves no cache file, whole or partial:
// the request still completes and the next one asks the network.
TEST_P(CacheFullStorageTest, CacheWriteOnAFullDiskLeavesNoFile) {
    Run({REQUEST_TYPE_ALBUM}, [&] {
        RequestManager::ms_this->SetCacheOn(REQUEST_TYPE_ALBUM, true);
        {
            // The storage is full only within this block. It has room again before the second
            // Send, which must be able to write its cache file.
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), 100);
            Send(Details());
        }
        EXPECT_EQ(recorder.Last().what, "done");
        // The directory may not exist after the failed write; the error text of ls is then dropped
        // and wc still counts 0.
        EXPECT_EQ(qeltest::RunShell("ls -A " + HostPath("Home/Share/cache/data") + " 2>/dev/null | wc -l"), "0");
        Send(Details());
        EXPECT_EQ(Hits("/1.2/release/details"), 2);
        EXPECT_EQ(qeltest::RunShell("ls -A " + HostPath("Home/Share/cache/data") + " | wc -l"), "1");
    });
}

// A TEST_P body runs only when it is instantiated; this supplies the storage kinds that GetParam
// returns.
QELTEST_ON_EACH_FULL_STORAGE(CacheFullStorageTest);

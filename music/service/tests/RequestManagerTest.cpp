/*
 * Tests how the request manager queues, starts, cancels and deletes requests, without any network.
 * Factories put scripted requests in place of the real ones; these note their start in a static
 * list and stay unfinished until the test completes them by hand. A completion reports to the
 * listeners and then tells the manager, which starts the next waiting request at once, so most
 * checks need no running loop. The lists of live and started requests are shared by the tests, so
 * the fixture clears the started keys and checks that no request outlives the manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qel/Base/Log.h"
#include "qeltest/QelTest.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

// A request that only records its start; the test decides its outcome.
class ScriptedRequest : public BaseRequest {
public:
    // The object enters the live list here and leaves it in its destructor, so the list shows
    // exactly which requests the manager has created and not yet deleted.
    ScriptedRequest(const RequestData& data, BaseRequestManager* manager) : BaseRequest(data, manager, true, false) {
        Live().push_back(this);
    }
    ~ScriptedRequest() override { std::erase(Live(), this); }
    static std::vector<ScriptedRequest*>& Live() {
        static std::vector<ScriptedRequest*> live;
        return live;
    }
    static std::vector<std::string>& Started() {
        static std::vector<std::string> started;
        return started;
    }
    bool Request() override {
        // The type is taken over here and not in the constructor, because the factory sets it only
        // after construction.
        requestType_ = type;
        Started().push_back(data_.key1.ToUtf8());
        return true;
    }
    void Complete() {
        finished_ = true;
        listeners_.OnRequestCompleted(requestType_, &data_);
        // Comes after the report, as it frees the slot. The next waiting request has started by
        // the time this returns, so the listeners hear of this one's end before another begins.
        NotifyRequestRemove();
    }
    // Reports the header; false when the request was cancelled meanwhile.
    bool Header() {
        return RunUnfinishedCallback([&] { listeners_.OnRequestHeaderCompleted(requestType_, &data_); });
    }
    RequestType type = REQUEST_TYPE_NONE;

protected:
    bool RequestHeaderCompleted() override { return ReportHeader(); }
    bool RequestProgress(Qel::Base::ByteBuffer*) override { return ReportProgress(); }
    bool RequestCompleted(Qel::Base::ByteBuffer*) override { return ReportCompleted(); }
    void RequestErrorOccurred() override { ReportError(); }
};

// The type is a template argument because the manager's factory call passes only the data and the
// manager. Each instance is thus a plain function that knows its type.
template <RequestType T> BaseRequest* Make(const RequestData& data, BaseRequestManager* manager) {
    auto* r = new ScriptedRequest(data, manager);
    r->type = T;
    r->SetCacheOn(false);
    return r;
}

struct Recorder : IRequestEventListener {
    std::vector<std::string> events;
    std::function<void(RequestType)> onHeader;
    void OnRequestHeaderCompleted(RequestType t, RequestData* d) override {
        events.push_back("header " + d->key1.ToUtf8());
        if (onHeader) onHeader(t);
    }
    // Progress and errors leave no event here, so an empty event list rules out only headers and
    // completions.
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData* d) override { events.push_back("done " + d->key1.ToUtf8()); }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override {}
};

// Finds the first live request with the key, or null when there is none, so the keys within one
// test have to differ. Tests also use the null to show that a request was deleted.
ScriptedRequest* Running(const std::string& key) {
    for (ScriptedRequest* r : ScriptedRequest::Live()) {
        if (r->GetRequestData().key1.ToUtf8() == key) return r;
    }
    return nullptr;
}

class RequestManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RequestManager::Create());
        // The top album type gets a listener but no scripted factory. The test that queues it
        // removes it while it still waits, so it never starts.
        for (RequestType t : {REQUEST_TYPE_ALBUM, REQUEST_TYPE_ARTIST, REQUEST_TYPE_PREVIEW, REQUEST_TYPE_FILE_DOWNLOAD,
                              REQUEST_TYPE_TRACK2, REQUEST_TYPE_TOP_ALBUM})
            m().AddRequestEventListener(t, listener);
        RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, Make<REQUEST_TYPE_ALBUM>);
        RequestManager::SetRequestFactory(REQUEST_TYPE_ARTIST, Make<REQUEST_TYPE_ARTIST>);
        RequestManager::SetRequestFactory(REQUEST_TYPE_PREVIEW, Make<REQUEST_TYPE_PREVIEW>);
        RequestManager::SetRequestFactory(REQUEST_TYPE_FILE_DOWNLOAD, Make<REQUEST_TYPE_FILE_DOWNLOAD>);
        RequestManager::SetRequestFactory(REQUEST_TYPE_TRACK2, Make<REQUEST_TYPE_TRACK2>);
        ScriptedRequest::Started().clear();
    }
    void TearDown() override {
        RequestManager::Destroy();
        EXPECT_TRUE(ScriptedRequest::Live().empty());
        // The factories are set without a manager instance and outlast Destroy, so they are put
        // back for every type, or the next test would still get scripted requests.
        for (int t = 0; t < REQUEST_TYPE_COUNT; ++t) RequestManager::SetRequestFactory(RequestType(t), nullptr);
    }
    RequestManager& m() { return *RequestManager::ms_this; }
    Recorder listener;
};

}  // namespace

TEST_F(RequestManagerTest, PrioritiesAndGenreTags) {
    // The result is a base for the type plus the offset: type 1 gives 1000 and with -1 gives 999,
    // type 2 with 3 gives 500 + 3 = 503. A lower number is served earlier.
    struct Case { int type, offset, priority; } cases[] = {
        {1, 0, 1000}, {1, -1, 999}, {9, 0, 1000}, {24, -50, 0}, {25, 0, 10}, {45, 0, 10}, {46, 0, 500}, {0, 0, 500},
        {2, 3, 503},
    };
    for (const Case& c : cases) EXPECT_EQ(m().GetRequestPriority(RequestType(c.type), c.offset), c.priority);
    EXPECT_EQ(m().GetGenreTag(GENRE_HIP_HOP).ToUtf8(), "hip-hop-rap");
    EXPECT_EQ(m().GetGenreTag(GENRE_CLASSIC).ToUtf8(), "classical");
    EXPECT_EQ(m().GetGenreTag(GenreType(18)).ToUtf8(), "");
    EXPECT_EQ(m().GetGenreTag(GenreType(-1)).ToUtf8(), "");
    // SetUp has already created the manager, and a second Create is refused while it exists.
    EXPECT_FALSE(RequestManager::Create());
    EXPECT_FALSE(m().AddWaitingQueue(REQUEST_TYPE_NONE, RequestData(), 1));
    EXPECT_FALSE(m().AddWaitingQueue(REQUEST_TYPE_ALBUM, RequestData(), -1));
}

TEST_F(RequestManagerTest, LowerPriorityFirstEqualInOrder) {
    // Six requests fill all the running slots, so the four that follow have to wait and their
    // order can be seen.
    for (int i = 0; i < 6; ++i) m().RequestAlbum(String(("busy" + std::to_string(i)).c_str()), i);
    m().RequestAlbum(String("a"), 0);
    m().RequestAlbum(String("b"), 0);
    m().RequestAlbum(String("c"), 0);
    m().RequestPreview(String("p"));
    EXPECT_EQ(m().GetWaitingCount(), 4);
    for (int i = 0; i < 4; ++i) Running("busy" + std::to_string(i))->Complete();
    // Skips the six busy starts. The preview was queued last but takes the first slot that comes
    // free; the albums share a priority and keep their order of arrival.
    std::vector<std::string> started(ScriptedRequest::Started().begin() + 6, ScriptedRequest::Started().end());
    EXPECT_EQ(started, (std::vector<std::string>{"p", "a", "b", "c"}));
    EXPECT_EQ(listener.events.front(), "done busy0");
}

TEST_F(RequestManagerTest, ReservedSlotKeptForDownloads) {
    m().AllocateRequestQueue(REQUEST_TYPE_FILE_DOWNLOAD, 1);
    // One of the six slots is now reserved for downloads, so only n0 to n4 start and n5 waits. The
    // first download takes the reserved slot and the second waits for it.
    for (int i = 0; i < 6; ++i) m().RequestAlbum(String(("n" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(ScriptedRequest::Started().size(), 5u);
    m().RequestFileDownload(String("http://h/t1"), String("d1"), String("t1"), 0);
    m().RequestFileDownload(String("http://h/t2"), String("d2"), String("t2"), 0);
    EXPECT_EQ(ScriptedRequest::Started().size(), 6u);
    EXPECT_EQ(ScriptedRequest::Started().back(), "d1");
    Running("n0")->Complete();  // a free ordinary slot: the waiting album, not the second download
    EXPECT_EQ(ScriptedRequest::Started().back(), "n5");
    Running("n1")->Complete();
    // The slot of n1 stays empty although d2 is waiting: a download of a reserved type does not
    // move into an ordinary slot.
    EXPECT_EQ(m().GetReservedWaitingCount(), 1);
    Running("d1")->Complete();
    EXPECT_EQ(ScriptedRequest::Started().back(), "d2");

    m().AllocateRequestQueue(REQUEST_TYPE_NONE, 0);
    EXPECT_EQ(m().GetReservedWaitingCount(), 0);
}

TEST_F(RequestManagerTest, RemovingTheLastListenerCancels) {
    Recorder other;
    m().AddRequestEventListener(REQUEST_TYPE_ARTIST, other);
    for (int i = 0; i < 6; ++i) m().RequestAlbum(String(("a" + std::to_string(i)).c_str()), i);
    m().RequestAlbum(String("waiting"), 0);
    m().RequestArtist(String("artist"));
    m().RequestTopAlbum(String("unlistened"));  // its listener goes below
    // Three requests wait at this point behind six running albums. This call drops the top album;
    // the next one cancels the running albums and the waiting one, which leaves the artist free to
    // start. The artist type has two listeners and loses neither.
    m().RemoveAllRequestEventListener(REQUEST_TYPE_TOP_ALBUM);
    m().RemoveRequestEventListener(REQUEST_TYPE_ALBUM, listener);
    // The albums are cancelled; the artist (still listened to) starts.
    EXPECT_EQ(Running("a0"), nullptr);
    EXPECT_NE(Running("artist"), nullptr);
    EXPECT_EQ(m().GetWaitingCount(), 0);
    // Cancelled requests end silently: the listener hears of no completion.
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(RequestManagerTest, CancelledInsideItsOwnCallbackIsDeletedAfterIt) {
    m().RequestAlbum(String("x"), 0);
    ScriptedRequest* r = Running("x");
    // The listener removes itself from every type while the request's own callback is still
    // running, which cancels that request. Deleting it on the spot would pull the object away
    // under the running call, so the manager has to wait until the callback returns.
    listener.onHeader = [&](RequestType) { m().RemoveRequestEventListener(listener); };
    EXPECT_FALSE(r->Header());  // deleted once the callback returned
    // The pointer r is dead by now, so the check looks the request up by its key.
    EXPECT_EQ(Running("x"), nullptr);
    EXPECT_EQ(m().GetRunningRequest(0), nullptr);
}

TEST_F(RequestManagerTest, TypesWithoutClassAreDroppedAndGlobalsKept) {
    // A factory that makes no object stands for a type without a class.
    RequestManager::SetRequestFactory(REQUEST_TYPE_PAYMENT_CARD_TYPE,
                                      [](const RequestData&, BaseRequestManager*) -> BaseRequest* { return nullptr; });
    m().RequestCardType();
    // The dropped request must not keep its place in the queue or block the album that follows.
    EXPECT_EQ(m().GetWaitingCount(), 0);
    m().RequestAlbum(String("after"), 0);
    EXPECT_NE(Running("after"), nullptr);

    m().SetGlobalRequest(REQUEST_TYPE_PREVIEW, true);
    m().SetGlobalRequest(REQUEST_TYPE_TRACK2, true);
    m().RequestPreview(String("kept"));
    // With "after" and "kept" running, g0 to g3 fill the remaining four of six slots, and g4 and
    // then "gone" wait.
    for (int i = 0; i < 5; ++i) m().RequestTrack2(String(("g" + std::to_string(i)).c_str()), i);
    m().RequestAlbum(String("gone"), 0);
    m().RemoveAllRequest(true);
    EXPECT_EQ(Running("after"), nullptr);
    EXPECT_NE(Running("kept"), nullptr);
    // Removing "after" frees a slot, but g4 still waits: this removal does not itself start the
    // next request, so g3 remains the last one started.
    EXPECT_EQ(m().GetWaitingCount(), 1);  // the last global track request; the album went
    EXPECT_EQ(ScriptedRequest::Started().back(), "g3");
}

// A batch queued in one loop turn writes the queue status once, after the
// turn, not once a request (the status walks every slot and line).
class QueueStatusTest : public qeltest::HostRootTest {
protected:
    static int StatusLines() {
        // Reads the whole log each time, so callers compare two counts and do not depend on what
        // was logged before.
        std::string log = qeltest::RunShell("cat '" + Qel::Base::GetLogFilePath() + "' 2>/dev/null");
        int lines = 0;
        for (size_t at = log.find("Request queue status"); at != std::string::npos;
             at = log.find("Request queue status", at + 1))
            ++lines;
        return lines;
    }
};

TEST_F(QueueStatusTest, WrittenOnceABatch) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  ASSERT_TRUE(RequestManager::Create());
                  RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, Make<REQUEST_TYPE_ALBUM>);
                  Recorder listener;
                  RequestManager& m = *RequestManager::ms_this;
                  m.AddRequestEventListener(REQUEST_TYPE_ALBUM, listener);
                  const int before = StatusLines();
                  for (int i = 0; i < 1000; ++i) m.RequestAlbum(String(("a" + std::to_string(i)).c_str()), i);
                  // Six of the 1000 requests run at once, which leaves 994 waiting.
                  EXPECT_EQ(m.GetWaitingCount(), 994);
                  // The status is written only once the current turn is over, so the loop has to
                  // run before the lines are counted.
                  qeltest::RunLoopFor(std::chrono::milliseconds(100));
                  EXPECT_EQ(StatusLines() - before, 1);
                  Running("a0")->Complete();
                  Running("a1")->Complete();
                  qeltest::RunLoopFor(std::chrono::milliseconds(100));
                  // Two completions in one turn again add a single line. They free two slots,
                  // which a6 and a7 take.
                  EXPECT_EQ(StatusLines() - before, 2);
                  EXPECT_EQ(ScriptedRequest::Started().back(), "a7");
                  // The listener is local to this lambda, so the manager is destroyed before it
                  // goes out of scope. The factory is then cleared by hand, as this fixture does
                  // not do it.
                  RequestManager::Destroy();
                  RequestManager::SetRequestFactory(REQUEST_TYPE_ALBUM, nullptr);
              }),
              E_SUCCESS);
    EXPECT_TRUE(ScriptedRequest::Live().empty());
}

TEST(RequestEventListenerTest, SelfRemovalSkipsTheNextMember) {
    RequestEventListener list;
    Recorder a, b, c;
    // The list is walked by position. When a removes itself at position 0, b moves to 0 and c to
    // 1, and the walk goes on at 1, so b misses this one event and c gets it.
    a.onHeader = [&](RequestType) { list.Remove(a); };
    list.Add(a);
    list.Add(b);
    list.Add(c);
    RequestData d;
    list.OnRequestHeaderCompleted(REQUEST_TYPE_ALBUM, &d);
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(c.events.size(), 1u);
    EXPECT_EQ(list.GetCount(), 2);
    // Two members remain, at 0 and 1; a position past the end gives null.
    EXPECT_EQ(list.GetAt(2), nullptr);
}

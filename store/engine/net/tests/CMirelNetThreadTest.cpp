// The dispatcher thread: which queued transaction starts next, the in-flight
// limit in both modes (store requests never wait for images), cancelling
// queued entries and stopping with entries still queued.

#include "net/CMirelNetThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "net/CMirelNetHttpParamDoc.h"
#include "net/CMirelNetHttpParamImg.h"
#include "protocol/tests/MirelRequestFixture.h"

#include "Qel/Base/Collection/IList.h"

using Qel::Base::String;

namespace {

CMirelNetThread* gThread = nullptr;
std::vector<int> gStarted;

// Takes every start event of the thread under test, as the connection does.
class StartRecorder : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance() { return new StartRecorder(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        if (static_cast<unsigned>(id) == MIREL_EVENT_START_TRANSACTION && args && args->GetCount() == 1) {
            auto* p = dynamic_cast<CMirelNetHttpParamBase*>(args->GetAt(0));
            if (p && gThread && gThread->TakeDispatched(p)) {
                gStarted.push_back(p->transactionId);
                delete p;
            }
        }
        if (args) {
            args->RemoveAll(false);
            delete args;
        }
    }
};

class NetThreadTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        gStarted.clear();
    }

    CMirelNetHttpParamBase* Doc(int tId) { return new CMirelNetHttpParamDoc(tId, String("/Home/none.xml")); }
    CMirelNetHttpParamBase* Img(int tId) {
        return new CMirelNetHttpParamImg(tId, String::FromUtf8("http://h/i" + std::to_string(tId) + ".png"));
    }

    // Runs `body` with a started thread whose queue holds `queued` first.
    void WithThread(const std::vector<CMirelNetHttpParamBase*>& queued,
                    const std::function<void(CMirelNetThread&)>& body, bool single = false) {
        ASSERT_EQ(qeltest::RunOnMainLoop(&StartRecorder::CreateInstance, [&] {
            ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
            CMirelNetThread thread(nullptr);
            gThread = &thread;
            if (single) thread.SetTransactionMode(EMirelNetThreadMode_Single);
            for (CMirelNetHttpParamBase* p : queued) thread.PushRequest(p);
            ASSERT_EQ(thread.Construct(String("MirelNet"), Qel::Base::Runtime::THREAD_TYPE_WORKER, 65536), E_SUCCESS);
            ASSERT_EQ(thread.Start(), E_SUCCESS);
            body(thread);
            thread.PendingKillIt();
            thread.Join();
            qeltest::RunLoopFor(std::chrono::milliseconds(30));
            gThread = nullptr;
        }), E_SUCCESS);
    }
};

TEST_F(NetThreadTest, StoreRequestsFirstThenNewestFirst) {
    struct Case {
        std::vector<int> kinds;   // 0 document, 1 image; tIds 1, 2, 3 ... oldest first
        std::vector<int> order;
    } cases[] = {
        {{1, 0, 1}, {2, 3, 1}},
        {{1, 1, 1}, {3, 2, 1}},
        {{0, 1, 0, 1}, {3, 1, 4, 2}},
    };
    for (const Case& c : cases) {
        gStarted.clear();
        std::vector<CMirelNetHttpParamBase*> queued;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            queued.push_back(c.kinds[i] == 0 ? Doc(static_cast<int>(i) + 1) : Img(static_cast<int>(i) + 1));
        }
        WithThread(queued, [&](CMirelNetThread&) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == c.order.size(); }));
        });
        EXPECT_EQ(gStarted, c.order);
    }
}

TEST_F(NetThreadTest, AtMostFiveInFlightAndOneInSingleMode) {
    std::vector<CMirelNetHttpParamBase*> seven;
    for (int i = 1; i <= 7; ++i) seven.push_back(Img(i));
    WithThread(seven, [&](CMirelNetThread& thread) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 5; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(gStarted.size(), 5u);
        EXPECT_EQ(thread.GetQueuedCount(), 2);
        // A store request does not wait for the images.
        thread.PushRequest(Doc(8));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 6; }));
        EXPECT_EQ(gStarted.back(), 8);
        EXPECT_EQ(thread.GetQueuedCount(), 2);
        // Images take what is left of the five.
        thread.DecreaseTransactionCount(EMIRELNET_HTTP_REQ_IMG);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(gStarted.size(), 6u);
        thread.DecreaseTransactionCount(EMIRELNET_HTTP_REQ_DOC);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 7; }));
    });

    gStarted.clear();
    std::vector<CMirelNetHttpParamBase*> three = {Doc(1), Doc(2), Doc(3)};
    WithThread(three, [&](CMirelNetThread& thread) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 1; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(gStarted.size(), 1u);
        thread.SetTransactionMode(EMirelNetThreadMode_Normal);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 3; }));
    }, true);
}

TEST_F(NetThreadTest, CancelAndStopWithEntriesQueued) {
    std::vector<CMirelNetHttpParamBase*> queued = {Doc(1), Doc(2), Img(3)};
    WithThread(queued, [&](CMirelNetThread& thread) {
        thread.SetTransactionMode(EMirelNetThreadMode_Single);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gStarted.size() == 1; }));
        std::unique_ptr<CMirelNetHttpParamBase> started(Doc(gStarted[0]));
        EXPECT_EQ(thread.CancelRequest(started.get()), E_FAILURE);   // already posted
        std::unique_ptr<CMirelNetHttpParamBase> image(Img(3));
        EXPECT_EQ(thread.CancelRequest(image.get()), E_SUCCESS);
        EXPECT_EQ(thread.GetQueuedCount(), 1);
        // Stopping leaves the last entry queued; the thread deletes it.
    });
    EXPECT_EQ(gStarted.size(), 1u);
}

}  // namespace

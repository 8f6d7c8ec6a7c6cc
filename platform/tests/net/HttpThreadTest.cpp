// An HTTP session owned by an event-driven thread delivers its callbacks on
// that thread, and the thread can delete it from inside them.

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

using namespace Qel::Net::Http;
using Qel::Base::String;

namespace {

// OnStart submits the request, the read callback gathers the body, and completion or abort ends in
// Finish. The test's thread learns the result through done, wrongThread and outcome.
class FetchThread : public Qel::Base::Runtime::Thread, public IHttpTransactionEventListener {
public:
    explicit FetchThread(std::string url) : url_(std::move(url)) {}

    bool OnStart() override {
        // Taken here because OnStart runs on the new thread; the constructor runs on the test's
        // thread and would record the wrong id.
        owner_ = std::this_thread::get_id();
        session_ = new HttpSession();
        if (session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(url_.c_str()), nullptr,
                                NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL) != E_SUCCESS)
            return Finish("construct failed");
        HttpTransaction* tx = session_->OpenTransactionN();
        tx->AddHttpTransactionListener(*this);
        tx->GetRequest()->SetUri(String(url_.c_str()));
        // Finish returns false, so OnStart reports the failure, and its text ends up in outcome
        // where the test's comparison shows it.
        if (tx->Submit() != E_SUCCESS) return Finish("submit failed");
        return true;
    }

    void OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) override {
        Check();
        Qel::Base::ByteBuffer* part = t.GetResponse()->ReadBodyN();
        if (part) body_ += NetTest::Text(*part);
        // Deleting a null part does nothing, so this needs no check of its own.
        delete part;
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result) override { Finish("aborted"); }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override { Check(); }
    void OnTransactionCompleted(HttpSession&, HttpTransaction& t) override {
        Check();
        // The transaction goes first, since Finish deletes the session that opened it. The body
        // survives both, as it is a member of the thread object.
        delete &t;
        Finish(body_);
    }
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) override { delete cert; }

    std::atomic<bool> done{false};
    std::atomic<bool> wrongThread{false};
    std::string outcome;

private:
    void Check() {
        // The flag is only ever set, so one callback on a wrong thread is remembered whatever
        // follows.
        if (std::this_thread::get_id() != owner_) wrongThread = true;
    }
    bool Finish(const std::string& text) {
        delete session_;  // from inside its own callback
        session_ = nullptr;
        outcome = text;
        // Set last: a test thread that sees done as true can then read the plain string outcome,
        // which was written before it.
        done = true;
        return false;
    }

    std::string url_;
    std::string body_;
    std::thread::id owner_;
    HttpSession* session_ = nullptr;
};

TEST(HttpThreadTest, CallbacksRunOnTheThreadThatOwnsTheSession) {
    Qel::Net::NetConnectionHost::Reset();
    QelPeer::HttpServer server;
    server.Route("/thread", QelPeer::Text(200, "from a worker loop"));
    server.Start();
    FetchThread thread(server.Url("/thread"));
    ASSERT_EQ(thread.Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    // Polls for at most 2000 times 5 ms, about 10 seconds, and leaves early once done is set.
    for (int i = 0; i < 2000 && !thread.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(thread.done);
    thread.Stop();
    thread.Join();
    EXPECT_FALSE(thread.wrongThread);
    EXPECT_EQ(thread.outcome, "from a worker loop");
}

}  // namespace

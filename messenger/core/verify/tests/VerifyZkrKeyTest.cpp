/*
 * Checks the single verification steps, the address lookup and the key request, and the hand-over
 * of work from a worker thread to the main thread. Each step is started with a delegate on the
 * main loop, which then runs until the step is no longer alive. The steps leave their results in
 * SMSConst statics, and the delegate learns the outcome together with the HTTP status.
 */
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuilderVerify.h"
#include "IHttpVerifyCallBack.h"
#include "IThreadCallBack.h"
#include "Qel/Host/EventLoop.h"
#include "TransferThread.h"
#include "VerifyTestFixture.h"
#include "VerifyZkrKey.h"

using Strings = std::vector<std::string>;

namespace {

class Delegate : public IHttpVerifyCallBack {
public:
    void OnRecieveVerify(bool ok, int status) override { told.emplace_back(ok, status); }
    std::vector<std::pair<bool, int>> told;
};

class VerifyZkrKeyTest : public parlotest::VerifyTestFixture {
protected:
    // start is the builder function of the step under test. With cut set, the delegate is removed
    // right after the start, before the loop runs on and can deliver a reply.
    void RunStep(VerifyZkrKey* (*start)(IHttpVerifyCallBack*), IHttpVerifyCallBack* delegate, bool cut = false) {
        OnMainLoop(false, [&] {
            SingleTone::GetInstance()->StartQueue();
            VerifyZkrKey* step = start(delegate);
            if (cut) step->RemoveDelegate();
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(step); },
                                              std::chrono::seconds(30)));
        });
    }
};

TEST_F(VerifyZkrKeyTest, LookupsAlternateBetweenTheTwoAddresses) {
    Reply("/prov", "<prov><expdate>77</expdate><primary name='message' address='m1.example' port='5222'/></prov>");
    Delegate delegate;
    RunStep(&BuilderVerify::BuilderVerfifyZKR, &delegate);
    RunStep(&BuilderVerify::BuilderVerfifyZKR, &delegate);
    // The slots start with the plain address first; the first step swaps.
    EXPECT_EQ(Requests(), (Strings{"GET /prov tls", "GET /prov"}));
    EXPECT_EQ(delegate.told, (std::vector<std::pair<bool, int>>{{true, 200}, {true, 200}}));
    EXPECT_EQ(SMSConst::MU_URL.ToUtf8(), "m1.example");
    EXPECT_EQ(SMSConst::NT_EXPDATE.ToUtf8(), "77");
}

// The second request fails with 503: the delegate gets that status, and the key from the first
// reply stays in use.
TEST_F(VerifyZkrKeyTest, KeyStepStoresTheKeyAndReportsFailuresWithStatus) {
    const std::string key(64, 'c');
    Reply("/version", "<v><key>" + key + "</key><uptodate>true</uptodate></v>");
    Delegate delegate;
    RunStep(&BuilderVerify::BuilderVerfifyGetKey, &delegate);
    EXPECT_EQ(SMSConst::VM_KEY.ToUtf8(), key);
    EXPECT_FALSE(SMSConst::VM_UPTODATE);   // the update fields are not used here
    Reply("/version", "", 503);
    RunStep(&BuilderVerify::BuilderVerfifyGetKey, &delegate);
    EXPECT_EQ(delegate.told, (std::vector<std::pair<bool, int>>{{true, 200}, {false, 503}}));
    EXPECT_EQ(SMSConst::VM_KEY.ToUtf8(), key);
}

// Removing the delegate silences only the report. The request goes on and its key is still stored.
TEST_F(VerifyZkrKeyTest, ACutDelegateIsNotToldButTheReplyIsApplied) {
    Reply("/version", "<v><key>" + std::string(64, 'd') + "</key></v>");
    Delegate delegate;
    RunStep(&BuilderVerify::BuilderVerfifyGetKey, &delegate, true);
    EXPECT_TRUE(delegate.told.empty());
    EXPECT_EQ(SMSConst::VM_KEY.ToUtf8(), std::string(64, 'd'));
}

class MainThreadWork : public IThreadCallBack {
public:
    // onMain is written before ran is raised, so whoever sees the new count also sees the matching
    // onMain.
    void OnMainThread() override { onMain = Qel::Host::EventLoop::Main() == Qel::Host::EventLoop::Current(); ran++; }
    std::atomic<int> ran{0};
    bool onMain = false;
};

TEST_F(VerifyZkrKeyTest, WorkOfAWorkerThreadRunsOnTheMainThread) {
    MainThreadWork work;
    OnMainLoop(false, [&] {
        bool posted = false;
        std::thread worker([&] { posted = TransferThread::TransferMainThread(&work); });
        // The main thread is blocked here, so the worker can only return if the transfer posts the
        // work without waiting for it to run.
        worker.join();
        EXPECT_TRUE(posted);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return work.ran == 1; }));
        EXPECT_TRUE(work.onMain);
    });
    // No application, no form manager: nothing runs.
    EXPECT_FALSE(TransferThread::TransferMainThread(&work));
    // The refused call must not have run the work either, so the count stays at one.
    EXPECT_EQ(work.ran, 1);
}

}  // namespace

#pragma once
// The one worker thread of the application: Facebook sign-in and sign-out,
// whose platform calls block. It only calls the gateway's LogIn and LogOut
// and reports each outcome to the application; the effects on the stored
// account, the friends and the importers run on the main thread when the
// outcome arrives.

#include <atomic>

#include "Qel/Base/Runtime/Thread.h"

class AmbrelJobWorker : public Qel::Base::Runtime::Thread {
public:
    AmbrelJobWorker() = default;
    ~AmbrelJobWorker() override = default;

    // An event-driven thread with a 64 KiB stack.
    result Construct();
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    // The event id of the job being worked on, 0 when idle.
    int GetCurrentRequestId() const { return curRequestId_; }

private:
    std::atomic<int> curRequestId_{0};
};

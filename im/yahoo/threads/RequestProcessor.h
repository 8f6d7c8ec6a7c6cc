#pragma once
// The request thread: runs posted commands one at a time, in posting order,
// and deletes each after its run unless the command handed itself back to
// the queue during the run. A retried command whose waiting time has not
// passed is set aside until it has, while the commands posted after it run.
// Posting is safe from any thread.

#include <memory>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"

class BaseCommand;

class RequestProcessor : public Qel::Base::Runtime::Thread, public Qel::Base::Runtime::ITimerEventListener {
public:
    enum Event { kProcess = 0, kStop = 1 };

    RequestProcessor() = default;
    ~RequestProcessor() override;
    unsigned long EventThreadConstruct();
    // The command belongs to the thread from now on; none is ignored.
    void HandleCommand(Qel::Base::Object* command);
    // Runs what was posted before, then ends the thread and waits for it.
    // Commands still set aside are dropped.
    void StopRequestProcessor();

    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    void Run(BaseCommand* command);
    void Arm();

    // Only on the thread.
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    std::vector<BaseCommand*> waiting_;
};

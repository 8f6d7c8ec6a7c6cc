#pragma once
// The request thread: runs posted commands one at a time, in posting order,
// and deletes each after its run unless the command handed itself back to
// the queue during the run. A retried command whose waiting time has not
// passed waits 1000 ms first. Posting is safe from any thread.

#include "Qel/Base/Runtime/Thread.h"

class BaseCommand;

class RequestProcessor : public Qel::Base::Runtime::Thread {
public:
    enum Event { kProcess = 0, kStop = 1 };

    RequestProcessor() = default;
    unsigned long EventThreadConstruct();
    // The command belongs to the thread from now on; none is ignored.
    void HandleCommand(Qel::Base::Object* command);
    // Runs what was posted before, then ends the thread and waits for it.
    void StopRequestProcessor();

    bool OnStart() override { return true; }
    void OnStop() override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
};

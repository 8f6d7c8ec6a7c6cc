#pragma once
// The request thread: runs posted commands one at a time, in posting order,
// and deletes each after its run unless the command handed itself back to
// the queue during the run. A retried command whose waiting time has not
// passed is set aside until it has, while the commands posted after it run;
// those of its order key (a chat partner) wait behind it, so that they keep
// the order they were posted in. A command handed back during a run on this
// thread goes first, before what was posted meanwhile: a renewed one runs at
// once, a retry takes its place ahead of the later ones of its key.
// Posting is safe from any thread.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"

class BaseCommand;

class RequestProcessor : public Qel::Base::Runtime::Thread, public Qel::Base::Runtime::ITimerEventListener {
public:
    enum Event { kProcess = 0, kStop = 1, kHurry = 2 };

    RequestProcessor() = default;
    ~RequestProcessor() override;
    unsigned long EventThreadConstruct();
    // The command belongs to the thread from now on; none is ignored.
    void HandleCommand(Qel::Base::Object* command);
    // As HandleCommand; from a run on this thread, the command goes first.
    void HandBack(BaseCommand* command);
    // The set-aside commands of these tags (BaseCommand::HurryTag) run at
    // their next chance instead of at their turn.
    void Hurry(int tags);
    // Runs what was posted before, then ends the thread and waits for it.
    // Commands still set aside are dropped.
    void StopRequestProcessor();
    // The tick by which the earliest set-aside command's timer fires, -1
    // while none waits; what a test driving the clock waits for. Safe from
    // any thread.
    long long NextTurnTicks() const { return nextTurn_.load(); }

    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    void RunCommand(BaseCommand* command);
    // Runs the command now or sets it aside (front: it was handed back).
    void Take(BaseCommand* command, bool front);
    // The first set-aside command whose turn came and that no earlier one of
    // its key holds, taken out of the waiting ones; none when none is due.
    BaseCommand* TakeDue();
    void Arm();

    std::atomic<std::thread::id> runner_{};
    // Only on the thread.
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    std::vector<BaseCommand*> waiting_;
    std::vector<BaseCommand*> handedBack_;
    std::atomic<bool> inRun_{false};
    // Set once the timer is armed; it stays while a due command runs.
    std::atomic<long long> nextTurn_{-1};
};

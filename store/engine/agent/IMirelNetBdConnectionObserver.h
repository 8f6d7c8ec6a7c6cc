#pragma once
// What the agent link reports to the engine interface: a download's end by
// transaction id, progress by product id and the agent's pending jobs.
// Main thread; no base and no virtual destructor.

#include "MirelTypes.h"
#include "net/MirelNetTypes.h"

#include "Qel/Base/Collection/LinkedList.h"

class IMirelNetBdConnectionObserver {
public:
    virtual void MirelBdTransactionCompleted(EMirelHttpStatus status, TransactionId tId) = 0;
    virtual void MirelBdTransactionProgress(EMirelProgressType type, int value, MIString& productId) = 0;
    virtual void MirelBdReportPendingJobs(Qel::Base::Collection::LinkedList* jobs) = 0;

protected:
    ~IMirelNetBdConnectionObserver() = default;
};

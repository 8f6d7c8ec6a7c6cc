#pragma once
// What the HTTP connection reports to its one observer, the engine
// interface. Called on the main thread from transaction callbacks. No base
// and no virtual destructor: the connection never deletes its observer.

#include "MirelTypes.h"
#include "net/MirelNetTypes.h"

class IMirelNetHttpConnectionObserver {
public:
    // The transaction went out on the wire (its completion follows).
    virtual void MirelTransactionStarted(TransactionId tId) = 0;
    virtual void MirelTransactionCompleted(EMirelHttpStatus status, TransactionId tId) = 0;
    // A store request was redirected to location; its redirected completion
    // follows at once.
    virtual void MirelTransactionRedirected(TransactionId tId, const MIString& location) = 0;
    virtual void MirelTransactionProgress(EMirelProgressType type, int progress, MIString& productId) = 0;

protected:
    ~IMirelNetHttpConnectionObserver() = default;
};

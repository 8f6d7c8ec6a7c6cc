#pragma once
// The store engine's one worker thread ("MirelNet"). It keeps the HTTP
// transactions that the connection accepted but has not started, limits how
// many run at once and, every 20 ms, posts the next one to the main thread
// as user event 0xDEADCAFE; it never touches the network. Newest first,
// store requests before images. Up to 5 store requests run at once whatever
// the images do; images take what is left of the 5 (in single-transaction
// mode one transaction of either kind runs at a time). Created,
// started, stopped and deleted by CMirelNetHttpConnection, the only caller of
// its operations (main thread); Run() is the thread itself.

#include <deque>
#include <set>
#include <memory>

#include "net/CMirelNetHttpParamBase.h"
#include "net/MirelNetTypes.h"

#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Base/Runtime/Thread.h"

class CMirelNetHttpConnection;

class CMirelNetThread : public Qel::Base::Runtime::Thread {
public:
    static constexpr int NORMAL_LIMIT = 5;
    static constexpr int CYCLE_MS = 20;

    explicit CMirelNetThread(CMirelNetHttpConnection* owner);
    ~CMirelNetThread() override;

    // The queue owns `p` from now on.
    void PushRequest(CMirelNetHttpParamBase* p);
    // Drops the queued entry with p's transaction id, or withdraws one that is
    // posted to the connection but not yet taken; E_FAILURE when neither.
    MIResult CancelRequest(const CMirelNetHttpParamBase* p);
    void SetTransactionMode(EMirelNetThreadTransactionMode mode);
    // A transaction of this kind ended (or was taken back before it ran).
    void DecreaseTransactionCount(EMirelNetHttpReqType kind);
    void PendingKillIt();

    // True once for each parameter this thread posted; the connection uses
    // it to take only its own start events from the shared fan-out.
    bool TakeDispatched(CMirelNetHttpParamBase* p);
    // True once for a posted parameter that was cancelled before the
    // connection took it: the connection then deletes it unsent.
    bool TakeWithdrawn(CMirelNetHttpParamBase* p);

    int GetTransactionCount();
    int GetQueuedCount();
    // A store request waits in the queue.
    bool HasQueuedDocument();

    CMirelNetHttpConnection* GetOwner() const { return owner_; }

    bool OnStart() override;
    void OnStop() override;
    Qel::Base::Object* Run() override;

private:
    // Under the lock: the entry to start next, or the end of the queue.
    std::deque<CMirelNetHttpParamBase*>::iterator ChooseNext();
    bool MayStart(EMirelNetHttpReqType kind) const;
    void DispatchOne();

    int inFlight_ = 0;
    int documentsInFlight_ = 0;
    int limit_ = NORMAL_LIMIT;
    Qel::Base::Runtime::Mutex lock_;
    bool kill_ = false;
    EMirelNetThreadTransactionMode mode_ = EMirelNetThreadMode_Normal;
    std::deque<CMirelNetHttpParamBase*> queue_;   // oldest first, owned
    std::set<CMirelNetHttpParamBase*> dispatched_;   // posted, not yet taken
    std::set<CMirelNetHttpParamBase*> withdrawn_;    // posted, then cancelled
    CMirelNetHttpConnection* owner_;
};

/*
 * Moves accepted requests from a queue to the main thread while keeping the number in flight under
 * a limit. A parameter goes from queue_ to dispatched_ when its start event is posted, and leaves
 * there when the connection takes it or a cancel moves it to withdrawn_. One mutex guards the
 * containers, counters and flags, since the main thread and Run() both use them. A dispatched
 * request holds its place in the count until DecreaseTransactionCount() is called for it.
 */
#include "net/CMirelNetThread.h"

#include "util/MirelLog.h"

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"

namespace {

// Scoped hold of the queue lock.
class Hold {
public:
    explicit Hold(Qel::Base::Runtime::Mutex& m) : m_(m) { m_.Acquire(); }
    ~Hold() { m_.Release(); }

private:
    Qel::Base::Runtime::Mutex& m_;
};

}  // namespace

// The mutex must be created before the first Hold acquires it.
CMirelNetThread::CMirelNetThread(CMirelNetHttpConnection* owner) : owner_(owner) { lock_.Create(); }

CMirelNetThread::~CMirelNetThread() {
    MIREL_LOG("[Thread]Thread terminated");
    // The queue is walked without the lock, so Run() must have returned by now.
    for (CMirelNetHttpParamBase* p : queue_) {
        delete p;
    }
    // Parameters posted but not yet taken belong to their queued events:
    // the platform deletes an undelivered event's elements.
}

void CMirelNetThread::PushRequest(CMirelNetHttpParamBase* p) {
    if (p == nullptr) {
        return;
    }
    Hold hold(lock_);
    queue_.push_back(p);
}

MIResult CMirelNetThread::CancelRequest(const CMirelNetHttpParamBase* p) {
    if (p == nullptr) {
        return E_FAILURE;
    }
    Hold hold(lock_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        // Entries are matched by id, not by pointer, because the caller may hold a different copy
        // of the parameter.
        if ((*it)->transactionId == p->transactionId) {
            MIREL_LOG("[MIRELNET][Thread]Request 0x%x has not pupmped from Thread stack yet",
                      static_cast<unsigned>(p->transactionId));
            delete *it;
            queue_.erase(it);
            return E_SUCCESS;
        }
    }
    // Posted to the main thread but not yet a transaction: the start event
    // is still on its way, so mark it for the connection to drop.
    for (auto it = dispatched_.begin(); it != dispatched_.end(); ++it) {
        if ((*it)->transactionId == p->transactionId) {
            MIREL_LOG("[MIRELNET][Thread]Request 0x%x withdrawn before its start",
                      static_cast<unsigned>(p->transactionId));
            // The object is not deleted here, because the posted event still refers to it. It also
            // stays in the in-flight count until DecreaseTransactionCount() is called.
            withdrawn_.insert(*it);
            dispatched_.erase(it);
            return E_SUCCESS;
        }
    }
    MIREL_LOG("[MIRELNET][Thread]Request 0x%x has aleady sent.", static_cast<unsigned>(p->transactionId));
    return E_FAILURE;
}

void CMirelNetThread::SetTransactionMode(EMirelNetThreadTransactionMode mode) {
    Hold hold(lock_);
    mode_ = mode;
    // Running transactions are not stopped. With 5 in flight, a change to single mode holds back
    // new starts until the count reaches 0.
    limit_ = mode == EMirelNetThreadMode_Single ? 1 : NORMAL_LIMIT;
}

void CMirelNetThread::DecreaseTransactionCount(EMirelNetHttpReqType kind) {
    Hold hold(lock_);
    if (inFlight_ < 1) {
        MIREL_LOG("[NetConnection]Thread transaction count Mismatch!! %d", inFlight_);
    }
    --inFlight_;
    // Store requests are in both counters, so the kind must be the one that was dispatched. With
    // two images and one store request in flight, ending the store request takes the counts from 3
    // and 1 to 2 and 0.
    if (kind == EMIRELNET_HTTP_REQ_DOC) --documentsInFlight_;
}

void CMirelNetThread::PendingKillIt() {
    MIREL_LOG("[Thread]PendingKillIt!!");
    Hold hold(lock_);
    // This sets a flag and does not wait: Run() sees it on its next pass, and entries still queued
    // are left to the destructor.
    kill_ = true;
}

bool CMirelNetThread::TakeDispatched(CMirelNetHttpParamBase* p) {
    Hold hold(lock_);
    return dispatched_.erase(p) == 1;
}

bool CMirelNetThread::TakeWithdrawn(CMirelNetHttpParamBase* p) {
    Hold hold(lock_);
    return withdrawn_.erase(p) == 1;
}

int CMirelNetThread::GetTransactionCount() {
    Hold hold(lock_);
    return inFlight_;
}

int CMirelNetThread::GetQueuedCount() {
    Hold hold(lock_);
    return static_cast<int>(queue_.size());
}

bool CMirelNetThread::HasQueuedDocument() {
    Hold hold(lock_);
    for (const CMirelNetHttpParamBase* p : queue_)
        if (p->kind == EMIRELNET_HTTP_REQ_DOC) return true;
    return false;
}

bool CMirelNetThread::OnStart() {
    MIREL_LOG("[Thread]Started!!");
    return true;
}

void CMirelNetThread::OnStop() {
    MIREL_LOG("[Thread]Stopped!!");
}

// Store requests never wait for images: they count only against each
// other, so pictures that are slow to come cannot hold a list back.
bool CMirelNetThread::MayStart(EMirelNetHttpReqType kind) const {
    if (mode_ == EMirelNetThreadMode_Single) return inFlight_ < limit_;
    // With 5 images in flight a store request may still start, so the total can pass 5. Images
    // then wait until the total is below 5 again.
    return kind == EMIRELNET_HTTP_REQ_DOC ? documentsInFlight_ < limit_ : inFlight_ < limit_;
}

std::deque<CMirelNetHttpParamBase*>::iterator CMirelNetThread::ChooseNext() {
    auto newestImage = queue_.end();
    // The walk goes from newest to oldest. For an older store request followed by two images it
    // returns the store request; if none may start, the newest image is the candidate.
    for (auto it = queue_.end(); it != queue_.begin();) {
        --it;
        if ((*it)->kind == EMIRELNET_HTTP_REQ_DOC) {
            if (MayStart(EMIRELNET_HTTP_REQ_DOC)) return it;
        } else if (newestImage == queue_.end()) {
            newestImage = it;
        }
    }
    return newestImage != queue_.end() && MayStart((*newestImage)->kind) ? newestImage : queue_.end();
}

void CMirelNetThread::DispatchOne() {
    int remained = 0;
    {
        Hold hold(lock_);
        // The choice is made again under this lock, because a cancel may have removed the entry
        // since Run() looked.
        auto it = ChooseNext();
        if (it == queue_.end()) {
            return;
        }
        CMirelNetHttpParamBase* p = *it;
        // Entered before the event is sent, and the lock is held until the counts are updated, so
        // TakeDispatched() cannot answer for p while it is still queued or uncounted.
        dispatched_.insert(p);
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(1);
        args->Add(p);
        Qel::App::Application* app = Qel::App::Application::GetInstance();
        if (app == nullptr || app->SendUserEvent(MIREL_EVENT_START_TRANSACTION, args) != E_SUCCESS) {
            // Refused (the application is ending): the parameter stays queued
            // and nothing counts as started.
            dispatched_.erase(p);
            // Passing false keeps p alive, since the queue still owns it and a later pass tries
            // again.
            args->RemoveAll(false);
            delete args;
            return;
        }
        queue_.erase(it);
        ++inFlight_;
        if (p->kind == EMIRELNET_HTTP_REQ_DOC) ++documentsInFlight_;
        remained = static_cast<int>(queue_.size());
    }
    MIREL_LOG("[Thread]Remained param = %d", remained);
}

Qel::Base::Object* CMirelNetThread::Run() {
    for (;;) {
        bool kill;
        bool idle;
        {
            Hold hold(lock_);
            kill = kill_;
            idle = ChooseNext() == queue_.end();
        }
        // The kill flag is tested before dispatching, so a pass that sees it posts nothing more.
        if (kill) {
            MIREL_LOG("[NET][THREAD]Thread try to Kill itself");
            return nullptr;
        }
        if (!idle) {
            DispatchOne();
        }
        // Sleeping outside the lock lets the main thread push and cancel meanwhile. One start per
        // pass means that 5 waiting requests need at least 5 passes.
        Sleep(CYCLE_MS);
    }
}

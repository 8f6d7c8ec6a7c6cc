/*
 * Posts picture fetches one after another from an event-driven thread, over an HTTP session it
 * keeps between posts. Put queues a fetch and, if nothing is running, sends kTake; from then on
 * TakeNext, Post, the transaction callbacks and Done form a chain that goes on until the queue is
 * empty. A failed post moves the waiting fetches to setAside_ and starts a timer, whose expiry
 * puts one back as a trial. Callers on other threads share only the state under lock_ with that
 * chain.
 */
#include "threads/PictureProcessor.h"

#include <algorithm>

#include "Qel/Base/Log.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "commands/ContactCommands.h"
#include "responses/PictureRound.h"
#include "runtime/IMSystemTime.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "threads/ResponseProcessor.h"

using Qel::Base::String;

PictureProcessor::~PictureProcessor()
{
    transaction_.reset();
    session_.reset();
}

result PictureProcessor::Construct(MsnIm* client)
{
    // Set before Start, because the thread's handlers read it.
    client_ = client;
    result r = Thread::Construct(String("PictureEventThread"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                                 Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) return r;
    return Start();
}

bool PictureProcessor::GatewaySilent()
{
    std::lock_guard<std::mutex> hold(lock_);
    // Zero stands for no silence. With silentAt_ at 5000 this holds up to tick 64999 and ends at
    // 65000.
    return silentAt_ != 0 && IMSystemTime::Ticks() - silentAt_ < kSilenceMs;
}

bool PictureProcessor::OnStart()
{
    timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    // A timer that cannot be built leaves timer_ null, which ArmForSilenceEnd checks.
    if (IsFailed(timer_->Construct(*this))) timer_.reset();
    return true;
}

void PictureProcessor::Put(AvatarFetchCmd* fetch)
{
    std::unique_ptr<AvatarFetchCmd> owned(fetch);
    if (!owned) return;
    // Asked before lock_ is taken: GatewaySilent locks it too, and a std::mutex must not be locked
    // twice by one thread.
    bool silent = GatewaySilent();
    std::lock_guard<std::mutex> hold(lock_);
    if (silent || trying_) {
        setAside_.push_back(std::move(owned));   // posted once the gateway answers again
        return;
    }
    queue_.push_back(std::move(owned));
    // busy_ stays true from the kTake event until TakeNext finds the queue empty, so one event
    // serves the whole run and a second post cannot overwrite inFlight_.
    if (busy_) return;
    busy_ = true;
    if (IsFailed(SendUserEvent(kTake, nullptr))) busy_ = false;
}

void PictureProcessor::Reset()
{
    // busy_ and inFlight_ are left alone: a post under way still ends through Done, which then
    // carries on with whatever is queued.
    std::lock_guard<std::mutex> hold(lock_);
    queue_.clear();
    setAside_.clear();
    trying_ = false;
    silentAt_ = 0;
}

int PictureProcessor::GetSetAsideCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(setAside_.size());
}

void PictureProcessor::Close() { SendUserEvent(kClose, nullptr); }

void PictureProcessor::StopPictureProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
}

bool PictureProcessor::HasFetchLeft()
{
    std::lock_guard<std::mutex> hold(lock_);
    return busy_ || !queue_.empty();
}

int PictureProcessor::GetQueuedCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(queue_.size());
}

void PictureProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    delete args;
    switch (requestId) {
    case kTake: TakeNext(); break;
    case kClose: CloseSession(); break;
    case kStop:
        CloseSession();
        Stop();
        break;
    default: break;
    }
}

void PictureProcessor::OnStop()
{
    CloseSession();
    timer_.reset();
    nextTurn_ = -1;
}

void PictureProcessor::CloseSession()
{
    // Transactions are closed through the session while both objects still exist; the transaction
    // is then released before its session.
    if (session_) session_->CloseAllTransactions();
    transaction_.reset();
    session_.reset();
    sessionHost_.clear();
}

void PictureProcessor::TakeNext()
{
    std::unique_ptr<AvatarFetchCmd> fetch;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!queue_.empty()) {
            fetch = std::move(queue_.front());
            queue_.pop_front();
        } else {
            // Cleared under the same lock that found the queue empty, so a concurrent Put either
            // has its fetch seen here or finds busy_ false and sends a new kTake.
            busy_ = false;
        }
    }
    if (!fetch) {
        // No fetch left: the round's pictures that came are stored together.
        if (client_ != nullptr && client_->GetResponseProcessor() != nullptr)
            client_->GetResponseProcessor()->Put(new PictureRoundEnd(client_, false));
        return;
    }
    inFlight_ = std::move(fetch);
    // A post that could not be made counts as unanswered. Done empties queue_ before calling
    // TakeNext, so the waiting fetches are not each tried in turn.
    if (!Post(*inFlight_)) Done(false);
}

bool PictureProcessor::Post(AvatarFetchCmd& fetch)
{
    if (client_ == nullptr || client_->GetQuarnSessionId() == 0) return false;
    std::string host = client_->GetCmdServer().ToUtf8();
    if (!session_ || host != sessionHost_) {
        CloseSession();
        auto session = std::make_unique<Qel::Net::Http::HttpSession>();
        if (IsFailed(session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(host.c_str()), nullptr)))
            return false;
        session->SetIdleTimeout(MsnSettings::Get().pictureIdleTimeoutMs);
        session_ = std::move(session);
        sessionHost_ = host;
    }
    session_->CloseAllTransactions();
    transaction_.reset(session_->OpenTransactionN());
    if (!transaction_) return false;
    transaction_->AddHttpTransactionListener(*this);
    int length = 0;
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(fetch.MessageN(length));
    if (!bytes) return false;
    // True means only that the post was submitted; its outcome arrives later through the
    // transaction callbacks.
    return !IsFailed(client_->PreparePost(*transaction_, bytes.get(), length)) && !IsFailed(transaction_->Submit());
}

void PictureProcessor::Done(bool answered)
{
    std::unique_ptr<AvatarFetchCmd> ended = std::move(inFlight_);
    if (answered) {
        std::lock_guard<std::mutex> hold(lock_);
        if (trying_) {
            // The gateway answers again: the fetches set aside follow.
            trying_ = false;
            for (auto& fetch : setAside_) queue_.push_back(std::move(fetch));
            setAside_.clear();
        }
    } else {
        AppLog("picture fetch: no answer from the gateway, pictures wait for the end of a minute");
        long long at = IMSystemTime::Ticks();
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Tick 0 is stored as 1, since 0 would read as no silence.
            silentAt_ = at != 0 ? at : 1;
            trying_ = false;
            // The fetch that met the silence goes first at its end.
            if (ended) setAside_.push_front(std::move(ended));
            // Order is kept: if A fails while B and C are queued, setAside_ becomes A, B, C.
            for (auto& fetch : queue_) setAside_.push_back(std::move(fetch));
            queue_.clear();
        }
        ArmForSilenceEnd(at);
    }
    TakeNext();
}

void PictureProcessor::ArmForSilenceEnd(long long at)
{
    if (!timer_) return;
    // For a silence begun at 5000 and looked at on 5020, the wait is 59980; an end already past
    // gives 0, not a negative wait.
    long long wait = std::max(0LL, at + kSilenceMs - IMSystemTime::Ticks());
    timer_->Start(static_cast<long>(wait));
    nextTurn_ = IMSystemTime::Ticks() + wait;
}

void PictureProcessor::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    nextTurn_ = -1;
    long long laterSilence = 0;
    bool take = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (setAside_.empty()) return;
        if (client_ == nullptr || client_->GetQuarnSessionId() == 0) {
            setAside_.clear();   // signed out: the next sign-in's notices ask again
            return;
        }
        // The silence may have begun after this timer was set; the timer is then started again for
        // the remainder.
        if (silentAt_ != 0 && IMSystemTime::Ticks() - silentAt_ < kSilenceMs) {
            laterSilence = silentAt_;
        } else {
            // One fetch tries the gateway; the others wait for its answer.
            trying_ = true;
            queue_.push_front(std::move(setAside_.front()));
            setAside_.pop_front();
            // If a run is already active it will pick up the trial fetch itself; starting another
            // would replace inFlight_.
            take = !busy_;
            busy_ = true;
        }
    }
    if (laterSilence != 0) ArmForSilenceEnd(laterSilence);
    // Called after the lock is released, because TakeNext takes lock_ itself.
    if (take) TakeNext();
}

void PictureProcessor::OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                                int)
{
    // The answer carries nothing the client uses: the picture comes on the long poll.
    if (Qel::Net::Http::HttpResponse* response = transaction.GetResponse()) delete response->ReadBodyN();
}

void PictureProcessor::OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&)
{
    // Any completed transaction counts as an answer; its status is not looked at.
    Done(true);
}

void PictureProcessor::OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result)
{
    Done(false);
}

void PictureProcessor::OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                              String* cert)
{
    delete cert;   // not resumed: the transfer ends as aborted
}

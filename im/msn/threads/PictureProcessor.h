#pragma once
// The picture thread ("PictureEventThread"): the picture fetches (4049)
// that the gateway's change notices ask for, posted one at a time on a
// command session of its own, never on the command thread, so that no
// chat message waits behind a picture. Each post waits at most the
// settings' picture bound for its answer (the picture itself comes on the
// long poll, 4050). After one got no answer, or could not be made, the
// gateway counts as silent for pictures for a minute: that fetch, those
// queued and those asked for meanwhile are set aside, not posted. When the
// minute ends the first of them is posted; once the gateway answers it the
// others follow, while a gateway still quiet sets them aside for another
// minute. A fetch that never got its picture leaves the picture's stamp as
// it was, so that the next sign-in's notices ask for it again. A sign-in
// drops what waits and the silence with it; a fetch set aside while signed
// out is dropped at the minute's end.
//
// Put, Reset and Close are safe from any thread; the session, its
// transaction and the timer live on the thread.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class AvatarFetchCmd;
class MsnIm;

class PictureProcessor : public Qel::Net::Http::IHttpTransactionEventListener,
                         public Qel::Base::Runtime::Thread,
                         public Qel::Base::Runtime::ITimerEventListener {
public:
    enum Event { kTake = 0, kClose = 1, kStop = 2 };
    static constexpr long long kSilenceMs = 60000;

    PictureProcessor() = default;
    ~PictureProcessor() override;

    result Construct(MsnIm* client);
    // The fetch belongs to the processor from now on.
    void Put(AvatarFetchCmd* fetch);
    // A sign-in: what waits is dropped, the gateway no longer counts as silent.
    void Reset();
    // Closes the session (a sign-out or a lost connection).
    void Close();
    void StopPictureProcessor();
    bool GatewaySilent();
    // Whether a fetch is queued or under way (set aside ones wait for the
    // gateway's silence to end: not counted).
    bool HasFetchLeft();
    // Fetches waiting (not the one in flight), for tests.
    int GetQueuedCount();
    // Fetches set aside for the end of the silence, for tests.
    int GetSetAsideCount();
    // The tick at which the silence's end is looked at, -1 while none is
    // waited for: what a test driving the clock waits for.
    long long NextTurnTicks() const { return nextTurn_.load(); }

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int, bool) override {}
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override;
    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    // On the thread: posts the next fetch, or goes idle.
    void TakeNext();
    // On the thread: the fetch in flight ended, answered or not.
    void Done(bool answered);
    bool Post(AvatarFetchCmd& fetch);
    void CloseSession();
    // On the thread: the timer for the end of the silence that began at `at`.
    void ArmForSilenceEnd(long long at);

    MsnIm* client_ = nullptr;
    std::mutex lock_;   // guards the queue, setAside_, busy_, trying_ and silentAt_
    std::deque<std::unique_ptr<AvatarFetchCmd>> queue_;
    std::deque<std::unique_ptr<AvatarFetchCmd>> setAside_;
    bool busy_ = false;
    // The fetch in flight is the first after a silence: the others wait for its answer.
    bool trying_ = false;
    long long silentAt_ = 0;
    std::unique_ptr<AvatarFetchCmd> inFlight_;   // only on the thread
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    std::atomic<long long> nextTurn_{-1};
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    std::string sessionHost_;
    std::unique_ptr<Qel::Net::Http::HttpTransaction> transaction_;
};

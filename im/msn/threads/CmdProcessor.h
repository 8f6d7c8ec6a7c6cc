#pragma once
// The command thread ("HttpEventThread"): a queue of commands (picture
// fetches go to the picture thread instead), at most one command in
// flight, the HTTP events of the command session routed to that command,
// and the next one taken when the gateway has answered. A sign-in holds
// the processor in its sign-in lock until the secure-session handshake
// lets other commands through.
//
// States: 1 idle, 2 busy, 3 sign-in lock. The queue, the state and the
// current command are guarded by the client's queue monitor; the current
// command runs and is deleted only on the command thread.

#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class BaseCmd;
class IResponseHandler;
class MsnIm;

class CmdProcessor : public Qel::Net::Http::IHttpTransactionEventListener,
                     public Qel::Base::Runtime::ITimerEventListener,
                     public Qel::Base::Runtime::Thread {
public:
    enum State { kIdle = 1, kBusy = 2, kSignInLock = 3 };
    // User events: execute the given command, stop, close the command
    // session, post a message handed over from another thread, release the
    // sign-in lock, end the chat post whose echo came, fail the posts
    // whose echo the long poll cannot bring.
    enum Event {
        kExecute = 0, kStop = 1, kCloseSession = 2, kPost = 3, kReleaseSignInLock = 4, kEchoed = 5, kEchoPathDown = 6
    };

    CmdProcessor() = default;
    ~CmdProcessor() override;

    result Construct(MsnIm* client);
    void Put(BaseCmd* command);
    void SetHandler(IResponseHandler* handler, int type);
    int GetHandlerType() const { return handlerType_; }
    int GetState();
    void SetState(int state);
    // Finishes the current command unless the sign-in lock holds.
    void Processed();
    // Ends the sign-in lock and finishes the sign-in command; from another
    // thread it is handed to the command thread. Nothing once the lock was
    // released (another command is current by then).
    void ReleaseSignInLock();
    // The same, always later on the command thread, for the command current
    // now (a sign-in queued meanwhile keeps its lock).
    void ReleaseSignInLockLater();
    void Reset();
    void StopRequestProcessor();
    // Hands a serialised message to the command thread for posting.
    result PostFromOtherThread(Qel::Base::ByteBuffer* message, int length, bool listened);
    // Commands waiting, for tests.
    int GetQueuedCount();
    // A chat message the gateway accepted (answered: its reply said so) or
    // may have taken (its transfer ended without a reply): its echo on the
    // long poll is waited for up to the settings' bound (from the command
    // thread); one still being sent when the bound passes is reported
    // failed, "may have arrived". One whose transfer ended while the long
    // poll cannot reach the gateway is reported so at once.
    void AwaitEcho(int messageId, bool answered);
    // From the long-poll thread: its poll could not reach the gateway (no
    // connection stood: the network switched off, the gateway down), so no
    // echo can come; the posts waiting for theirs are reported failed, "may
    // have arrived", at once (a later echo still marks one sent). Until the
    // gateway answers again (GatewayAnswered: a reply, or a poll's status
    // line), a post that ends without its reply is reported so at once.
    void EchoesCannotCome();
    // Also asks again for the lists a read of which never reached the
    // gateway while a change's outcome is not known (ChangesInDoubt).
    void GatewayAnswered();
    // The echo (or the gateway's failure report) came: from any thread. A
    // post of that message still waiting for its reply is over (the gateway
    // has it): its transaction is closed and the next command goes.
    void EchoArrived(int messageId);
    // On the command thread: the timer of the changes kept aside until the
    // lists are read (MsnIm::FailHeldChanges at the soonest one's bound).
    void ArmHeldTimer();

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int, bool) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

private:
    void TakeNext();
    void Execute(BaseCmd* command);
    // The current command's post was answered (a post of that type).
    void Answered(int type);
    void Finish();
    void DropQueues();
    void ArmEchoTimer();
    void FailUnechoed(int messageId);
    // On the command thread: ends the command's post when it is still the
    // one in flight and waits for that message's reply.
    void EndEchoedPost(BaseCmd* command, int messageId);

    // The command whose post the HTTP events belong to: the current one
    // once it has executed, else null (events of an earlier post that
    // arrive before the next command went out are ignored).
    BaseCmd* Routed();

    MsnIm* client_ = nullptr;
    BaseCmd* current_ = nullptr;
    BaseCmd* posted_ = nullptr;
    int handlerType_ = 0;
    int state_ = kIdle;
    std::deque<BaseCmd*> queue_;
    // Commands replaced while in flight (a sign-in queued meanwhile),
    // deleted on the command thread.
    std::deque<BaseCmd*> retired_;
    // The reply being received: its announced length and the bytes so far.
    int contentLength_ = 0;
    std::string body_;
    // Messages whose echo is waited for, by id: the tick count by which it
    // is due (under the queue monitor). The timer lives on the thread.
    std::map<int, long long> echoDue_;
    // Echoes that came before their post's end was known (a post held
    // until its bound whose echo came meanwhile), under the queue monitor.
    std::set<int> echoedEarly_;
    std::unique_ptr<Qel::Base::Runtime::Timer> echoTimer_;
    std::unique_ptr<Qel::Base::Runtime::Timer> heldTimer_;
    std::atomic<bool> echoPathDown_{false};
    // On the command thread: every post waiting for its echo fails.
    void FailAllUnechoed();
};

#pragma once
// The long-poll thread ("AsyncEventThread"): owns the long-poll session,
// sends one poll at a time, walks each answer message by message, puts
// chunked bodies back together (also across answers), hands the handshake
// messages to the secure session and every other message, as a response
// object, to the response thread, then polls again.
//
// An answer is walked once it has arrived whole. A poll that fails (aborted,
// or a status other than 200) is followed by the next one at once the first
// time, then after 1 s doubling up to 30 s while failures go on; a
// delivered answer resets that.
//
// A delivery is abandoned (the rest of it dropped, a reassembly in progress
// with it) at a cut message, a negative length, a chunk whose total exceeds
// 32,767 bytes, whose offset and length pass its total or whose offset is
// not the number of bytes collected so far, a chunk of another body while
// one is collected, and a message that does not parse. The sequence of a
// message is acknowledged (the client's lastSequence, sent with the next
// poll) only once the message was dispatched or its chunk stored.

#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class MsnIm;
class QuarnMessage;

class AsyncProcessor : public Qel::Net::Http::IHttpTransactionEventListener,
                       public Qel::Base::Runtime::ITimerEventListener,
                       public Qel::Base::Runtime::Thread {
public:
    enum Event { kOpen = 1, kPoll = 2, kClose = 3, kStop = 4 };
    static constexpr int kMaxTotal = 32767;
    static constexpr long kFirstBackOffMs = 1000;
    static constexpr long kMaxBackOffMs = 30000;

    AsyncProcessor() = default;
    ~AsyncProcessor() override;

    result Construct(MsnIm* client);
    result doOpenAsyncSession(const Qel::Base::String& host);
    void doCloseAsyncSession();
    result doCometRequest(bool unused = false);
    // Walks the body and sends the next poll.
    void HandleAsyncBody(Qel::Base::ByteBuffer* buffer);
    // Walks the body only; false when the delivery was abandoned.
    bool WalkBody(Qel::Base::ByteBuffer* buffer);
    void HandleMSNServiceResponse(QuarnMessage* message);
    void StopAsyncProcessor();
    // The wait before the next poll after one more failure (ms).
    long NextBackOff();
    bool IsCollecting() const { return reassembly_ != nullptr; }

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int, bool) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    bool OnStart() override;
    void OnStop() override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

protected:
    // One whole message: the handshake replies to the secure session,
    // anything else to the response thread. Overridden by tests.
    virtual void Dispatch(QuarnMessage* message);

private:
    void Abandon();
    void PollFailed();

    MsnIm* client_ = nullptr;
    std::unique_ptr<Qel::Base::ByteBuffer> reassembly_;
    short chunkId_ = -1;
    int received_ = 0;
    std::unique_ptr<Qel::Net::Http::HttpTransaction> poll_;
    int status_ = 0;
    std::string body_;
    int failures_ = 0;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
};

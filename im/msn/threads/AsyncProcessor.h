#pragma once
// The long-poll thread ("AsyncEventThread"): owns the long-poll session,
// sends one poll at a time, walks each answer message by message, puts
// chunked bodies back together (also across answers), hands the handshake
// messages to the secure session and every other message, as a response
// object, to the response thread, then polls again.
//
// An answer is walked once it has arrived whole; one that began (its status
// line came) and then stands still for the settings' stall bound (5 s) is
// aborted, as the poll's long bound is for its answer to begin. A poll that
// fails (aborted,
// or a status other than 200) is followed by the next one at once the first
// time, then after 1 s doubling up to 30 s while failures go on; a
// delivered answer resets that.
//
// Every whole message is acknowledged (the client's lastSequence, sent with
// the next poll) once it was dispatched, its chunk stored, or it was
// skipped because it cannot be used (logged): a body that does not parse
// (an avatar without its 0x02), a negative body length (the header's total
// length then says where it ends), a wrong marker, a chunk whose total
// exceeds 32,767 bytes, whose offset and length pass its total, whose offset
// is not the number of bytes collected so far or that belongs to another
// body than the one collected (the body being collected is dropped with
// it). A delivery is abandoned (the rest of it dropped, a reassembly in
// progress with it, nothing after it acknowledged) where a message is cut or
// its lengths cannot say where it ends; a delivery of which nothing could be
// taken is polled for again on the failures' back-off.
//
// A whole message whose sequence is not above the last one acknowledged
// (once one was) came again: the gateway did not take the acknowledgement.
// It is skipped (logged), neither dispatched again nor acknowledged (the
// sequence never goes back), and a delivery that brings nothing new is
// polled for again on the same back-off.
//
// A received chat message is acknowledged only once the response thread
// stored it: the walk waits for its word, and a message the store refused
// ends the walk there, unacknowledged, so that it and the rest come again.

#include <atomic>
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
    // Walks the body and sends the next poll (on the back-off when nothing
    // new could be taken).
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
    // anything else to the response thread. The message is the walk's and
    // is read again for the next one: what outlives the call is copied.
    // Overridden by tests.
    virtual void Dispatch(QuarnMessage* message);
    // Records the sequence for the next poll. Overridden by tests.
    virtual void Acknowledge(int sequence);
    // The sequence the next poll acknowledges (0: none yet). Overridden by tests.
    virtual int LastAcknowledged() const;
    // Sends the next poll now (0) or after the wait. Overridden by tests.
    virtual void PollAfter(long waitMs);

private:
    enum class Chunk { kStored, kWhole, kBad };
    void Abandon();
    void PollFailed();
    // Where the message at b ends, or -1 when it is not whole.
    static int MessageEnd(Qel::Base::ByteBuffer* buffer, int b);
    // Dispatches the whole message at b, read into message (one for the
    // whole walk: a dispatch copies what it keeps), or stores its chunk;
    // false when it cannot be used.
    bool TakeMessage(Qel::Base::ByteBuffer* buffer, int b, QuarnMessage& message);
    Chunk StoreChunk(Qel::Base::ByteBuffer* buffer, int b, int e, int l);

    MsnIm* client_ = nullptr;
    std::unique_ptr<Qel::Base::ByteBuffer> reassembly_;
    short chunkId_ = -1;
    int received_ = 0;
    std::unique_ptr<Qel::Net::Http::HttpTransaction> poll_;
    int status_ = 0;
    std::string body_;
    int failures_ = 0;
    int taken_ = 0;   // new messages acknowledged from the last delivery
    bool refused_ = false;   // the store refused the message just dispatched
    std::atomic<bool> stopping_{false};
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
};

#include "threads/AsyncProcessor.h"

#include <algorithm>
#include <type_traits>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "message/QuarnMessage.h"
#include "net/HttpConnection.h"
#include "message/Util.h"
#include "responses/AvatarUpdateResponse.h"
#include "responses/GenericErrorResponse.h"
#include "responses/ListResponses.h"
#include "responses/MessageReceivedResponse.h"
#include "responses/PresenceResponses.h"
#include "runtime/StoreOutcome.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "threads/CmdProcessor.h"
#include "session/QuarnSession.h"
#include "threads/ResponseProcessor.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

// The big-endian field of width bytes at at, read in place when it lies
// within the limit (the buffer's position then stands after it, as a read
// through the buffer leaves it).
template <typename T>
T FieldAt(ByteBuffer* buffer, int at)
{
    constexpr int kWidth = static_cast<int>(sizeof(T));
    T value = 0;
    if (at >= 0 && at <= buffer->GetLimit() - kWidth) {
        using Unsigned = std::make_unsigned_t<T>;
        Unsigned bits = 0;
        const byte* bytes = buffer->GetPointer() + at;
        for (int i = 0; i < kWidth; ++i) bits = static_cast<Unsigned>((bits << 8) | bytes[i]);
        buffer->SetPosition(at + kWidth);
        return static_cast<T>(bits);
    }
    buffer->SetPosition(at);
    Util::Read(buffer, value);
    return value;
}

int IntAt(ByteBuffer* buffer, int at) { return FieldAt<int>(buffer, at); }

short ShortAt(ByteBuffer* buffer, int at) { return FieldAt<short>(buffer, at); }

BaseResponse* NewResponse(MsnIm* client, int type)
{
    switch (type) {
    case 1002: return new GenericErrorResponse(client);
    case 4002: case 4020: case 4040: return new PresenceUpdateResponse(client);
    case 4004: return new PresenceSubscription(client);
    case 4012: case 4014: return new MessageReceivedResponse(client);
    case 4022: return new ContactListResponse(client);
    case 4024: return new BlockListResponse(client);
    case 4048: case 4050: return new AvatarUpdateResponse(client);
    default: return new BaseResponse(client);
    }
}

}  // namespace

AsyncProcessor::~AsyncProcessor() = default;

result AsyncProcessor::Construct(MsnIm* client)
{
    client_ = client;
    chunkId_ = -1;
    result r = Thread::Construct(String("AsyncEventThread"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                                 Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) return r;
    return Start();
}

bool AsyncProcessor::OnStart()
{
    timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    timer_->Construct(*this);
    return true;
}

void AsyncProcessor::StopAsyncProcessor()
{
    stopping_ = true;
    SendUserEvent(kStop, nullptr);
    Join();
}

void AsyncProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    switch (requestId) {
    case kOpen: {
        String host;
        if (args != nullptr && args->GetCount() > 0) host = *static_cast<String*>(args->GetAt(0));
        doOpenAsyncSession(host);
        if (client_ != nullptr) client_->AsyncSessionOpened();
        break;
    }
    case kPoll:
        doCometRequest();
        break;
    case kClose:
        doCloseAsyncSession();
        break;
    case kStop:
        doCloseAsyncSession();
        timer_.reset();
        Stop();
        break;
    default:
        break;
    }
    if (args != nullptr) args->RemoveAll(true);
    delete args;
}

result AsyncProcessor::doOpenAsyncSession(const String& host)
{
    doCloseAsyncSession();
    auto* session = new Qel::Net::Http::HttpSession();
    result r = session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, host, nullptr);
    if (IsFailed(r)) {
        delete session;
        return r;
    }
    // Long to begin, but once its status line came the answer comes at once
    // or the poll is asked again (from the sequence acknowledged so far).
    session->SetIdleTimeout(MsnSettings::Get().longPollIdleTimeoutMs);
    session->SetAnswerStallTimeout(MsnSettings::Get().answerStallTimeoutMs);
    client_->SetCometSession(session);
    failures_ = 0;
    return E_SUCCESS;
}

void AsyncProcessor::doCloseAsyncSession()
{
    if (timer_) timer_->Cancel();
    if (client_ == nullptr) return;
    Qel::Net::Http::HttpSession* session = client_->GetCometSession();
    if (session != nullptr) session->CloseAllTransactions();
    poll_.reset();
    client_->SetCometSession(nullptr);
    body_.clear();
    Abandon();
}

result AsyncProcessor::doCometRequest(bool)
{
    Qel::Net::Http::HttpSession* session = client_ != nullptr ? client_->GetCometSession() : nullptr;
    if (session == nullptr) return E_SUCCESS;
    session->CloseAllTransactions();
    poll_.reset(session->OpenTransactionN());
    status_ = 0;
    body_.clear();
    result r = E_FAILURE;
    if (poll_) {
        poll_->AddHttpTransactionListener(*this);
        Qel::Net::Http::HttpRequest* request = poll_->GetRequest();
        String url = client_->GetCometServer();
        url.Append("/quarn/cmt?.rand=");
        url.Append(Device::GetSystemTime());
        request->SetUri(url);
        request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_GET);
        Qel::Net::Http::HttpHeader* header = request->GetHeader();
        String ua(MsnIm::kUserAgent);
        header->AddField(String("User-Agent"), ua);
        header->AddField(String("X-CRID"), String("NW_DIRECT"));
        header->AddField(String("X-QuarnSessionID"),
                         String(std::to_string(static_cast<int>(client_->GetQuarnSessionId() & 0xFFFFFFFF)).c_str()));
        header->AddField(String("X-QuarnUserAgent"), ua);
        header->AddField(String("Content-Length"), String("0"));
        header->AddField(String("Content-Type"), String("application/octet-stream"));
        header->AddField(String("X-QuarnSeq"), String(std::to_string(client_->GetLastSequence()).c_str()));
        header->AddField(String("X-QuarnMaxResponseSize"), String(std::to_string(MsnIm::kMaxResponseSize).c_str()));
        r = poll_->Submit();
    }
    if (IsFailed(r)) {
        poll_.reset();
        client_->CloseAllSession();
        if (client_->GetDelegate() != nullptr) client_->GetDelegate()->OnConnectionLost();
    }
    return r;
}

long AsyncProcessor::NextBackOff()
{
    long wait = 0;
    if (failures_ > 0) {
        wait = kFirstBackOffMs;
        for (int i = 1; i < failures_ && wait < kMaxBackOffMs; ++i) wait *= 2;
        wait = std::min(wait, kMaxBackOffMs);
    }
    ++failures_;
    return wait;
}

void AsyncProcessor::PollFailed()
{
    poll_.reset();
    PollAfter(NextBackOff());
}

void AsyncProcessor::PollAfter(long waitMs)
{
    if (waitMs == 0 || !timer_) doCometRequest();
    else timer_->Start(waitMs);
}

void AsyncProcessor::OnTimerExpired(Qel::Base::Runtime::Timer&) { doCometRequest(); }

void AsyncProcessor::OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                                  int, bool)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    status_ = response != nullptr ? static_cast<int>(response->GetHttpStatusCode()) : 0;
    if (CmdProcessor* commands = client_ != nullptr ? client_->GetCmdProcessor() : nullptr) commands->GatewayAnswered();
}

void AsyncProcessor::OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                              int available)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (available <= 0 || response == nullptr) return;
    std::unique_ptr<ByteBuffer> part(response->ReadBodyN());
    if (part && status_ == 200)
        body_.append(reinterpret_cast<const char*>(part->GetPointer()), static_cast<size_t>(part->GetLimit()));
}

void AsyncProcessor::OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&)
{
    if (status_ != 200) {
        PollFailed();
        return;
    }
    std::string body;
    body.swap(body_);
    if (body.empty()) {
        failures_ = 0;
        doCometRequest();
        return;
    }
    ByteBuffer buffer;
    buffer.Construct(static_cast<int>(body.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
    buffer.Flip();
    HandleAsyncBody(&buffer);
}

void AsyncProcessor::OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r)
{
    body_.clear();
    // The gateway out of reach: the echoes waited for cannot come.
    if (HttpConnection::NeverReached(r) && client_ != nullptr && client_->GetCmdProcessor() != nullptr)
        client_->GetCmdProcessor()->EchoesCannotCome();
    PollFailed();
}

void AsyncProcessor::OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                            String* cert)
{
    delete cert;
}

void AsyncProcessor::HandleAsyncBody(ByteBuffer* buffer)
{
    WalkBody(buffer);
    // A delivery of which nothing new could be taken comes back as it was:
    // the next poll waits its back-off instead of asking for it again at once.
    if (taken_ == 0) {
        PollFailed();
        return;
    }
    failures_ = 0;
    PollAfter(0);
}

void AsyncProcessor::Abandon()
{
    reassembly_.reset();
    chunkId_ = -1;
    received_ = 0;
}

void AsyncProcessor::Acknowledge(int sequence)
{
    if (client_ != nullptr) client_->SetLastSequence(sequence);
}

int AsyncProcessor::LastAcknowledged() const { return client_ != nullptr ? client_->GetLastSequence() : 0; }

int AsyncProcessor::MessageEnd(ByteBuffer* buffer, int b)
{
    const int limit = buffer->GetLimit();
    if (limit - b < 25) return -1;
    const int e = ShortAt(buffer, b + 21);
    if (e < 0 || b + 25 + e > limit) return -1;
    const int l = ShortAt(buffer, b + 23 + e);
    if (l >= 0) return b + 25 + e + l <= limit ? b + 25 + e + l : -1;
    // A negative body length: the header's total length says where it ends.
    const int total = IntAt(buffer, b + 4);
    return total >= 25 + e && total <= limit - b ? b + total : -1;
}

AsyncProcessor::Chunk AsyncProcessor::StoreChunk(ByteBuffer* buffer, int b, int e, int l)
{
    if (e < 12) return Chunk::kBad;
    const short id = ShortAt(buffer, b + 23);
    const int total = IntAt(buffer, b + 25);
    const int offset = IntAt(buffer, b + 29);
    const int count = ShortAt(buffer, b + 33);
    if (total < 0 || total > kMaxTotal || offset < 0 || count < 0 || count > l ||
        static_cast<long long>(offset) + count > total)
        return Chunk::kBad;
    // A chunk continues the body being collected, or starts one.
    if (!reassembly_) {
        reassembly_ = std::make_unique<ByteBuffer>();
        reassembly_->Construct(total > 0 ? total : 1);
        chunkId_ = id;
        received_ = 0;
    } else if (id != chunkId_ || reassembly_->GetCapacity() != (total > 0 ? total : 1)) {
        return Chunk::kBad;
    }
    if (offset != received_) return Chunk::kBad;
    if (count > 0) {
        reassembly_->SetLimit(total);
        reassembly_->SetPosition(offset);
        reassembly_->SetArray(buffer->GetPointer(), b + 25 + e, count);
    }
    received_ += count;
    if (received_ < total) return Chunk::kStored;
    reassembly_->SetLimit(total);
    reassembly_->Rewind();
    return Chunk::kWhole;
}

bool AsyncProcessor::TakeMessage(ByteBuffer* buffer, int b, QuarnMessage& message)
{
    byte flags = 0;
    buffer->GetByte(b + 20, flags);
    const int e = ShortAt(buffer, b + 21);
    const int l = ShortAt(buffer, b + 23 + e);
    const bool chunked = (flags & QuarnMessage::kFlagChunked) != 0;
    if (l < 0) {
        if (chunked) Abandon();
        return false;
    }
    if (chunked) {
        Chunk chunk = StoreChunk(buffer, b, e, l);
        if (chunk == Chunk::kStored) return true;
        if (chunk == Chunk::kBad) {
            Abandon();   // the body being collected cannot be completed either
            return false;
        }
    }
    message.Construct();
    result r = message.InternalizeExtSvcHeader(buffer, b, chunked ? reassembly_.get() : nullptr);
    if (chunked) Abandon();
    if (IsFailed(r) || message.GetMarker() != QuarnMessage::kMarker) return false;
    Dispatch(&message);
    return true;
}

bool AsyncProcessor::WalkBody(ByteBuffer* buffer)
{
    const int limit = buffer->GetLimit();
    taken_ = 0;
    QuarnMessage message;
    int b = 0;
    while (b < limit) {
        const int next = MessageEnd(buffer, b);
        if (next < 0) break;
        // A whole message is acknowledged whatever it holds: one that cannot
        // be used would otherwise come back with every poll.
        const int sequence = IntAt(buffer, b);
        const int last = LastAcknowledged();
        if (last > 0 && sequence <= last) {
            AppLog("long poll: message %d came again (%d acknowledged), skipped", sequence, last);
            b = next;
            continue;
        }
        refused_ = false;
        if (!TakeMessage(buffer, b, message))
            AppLog("long poll: message %d (type %d) skipped, it does not parse", sequence, IntAt(buffer, b + 14));
        if (refused_) {
            // Not stored: not taken either; it comes again with the next poll.
            AppLog("long poll: message %d not stored, asked for again", sequence);
            break;
        }
        Acknowledge(sequence);
        ++taken_;
        b = next;
    }
    if (b >= limit) return true;
    Abandon();
    return false;
}

void AsyncProcessor::Dispatch(QuarnMessage* message)
{
    if (client_ == nullptr) return;
    if (message->GetChannel() == QuarnMessage::kChannelSession && message->GetType() == 2001) {
        client_->GetQuarnSession()->HandleSecureSessionResponse(message);
    } else if (message->GetChannel() == QuarnMessage::kChannelService && message->GetType() == 1001) {
        client_->GetQuarnSession()->HandleServiceConnectResponse(message);
    } else {
        HandleMSNServiceResponse(message);
    }
}

void AsyncProcessor::HandleMSNServiceResponse(QuarnMessage* message)
{
    ResponseProcessor* processor = client_ != nullptr ? client_->GetResponseProcessor() : nullptr;
    if (processor == nullptr) return;
    BaseResponse* response = NewResponse(client_, message->GetType());
    response->SetText(message->GetBody());
    response->SetAction(message->GetType());
    if (message->GetType() == 4050 && message->GetBinaryPart() != nullptr)
        static_cast<AvatarUpdateResponse*>(response)->CopyByteBuffer(message->GetBinaryPart());
    std::shared_ptr<StoreOutcome> outcome;
    if (message->GetType() == 4014) {
        outcome = std::make_shared<StoreOutcome>();
        response->SetStoreOutcome(outcome);
    }
    processor->Put(response);
    if (outcome && !outcome->Wait([this] { return stopping_.load(); })) refused_ = true;
}

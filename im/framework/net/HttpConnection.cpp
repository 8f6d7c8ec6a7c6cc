#include "net/HttpConnection.h"

#include <string>

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "runtime/IMThread.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Net::Http;

const int HttpConnection::HTTP_OK = 200;

namespace {

std::atomic<int> gMaxBodySize{HttpConnection::kDefaultMaxBodySize};

void Report(unsigned long* out, unsigned long value)
{
    if (out != nullptr) *out = value;
}

// State values.
constexpr signed char kCreated = -1, kConstructing = 0, kOpen = 1, kCompleted = 3, kConsumed = 4, kReading = 5,
                      kFailed = 7;

}  // namespace

void HttpConnection::SetMaxBodySize(int bytes) { gMaxBodySize = bytes > 0 ? bytes : kDefaultMaxBodySize; }

int HttpConnection::GetMaxBodySize() { return gMaxBodySize.load(); }

HttpConnection::HttpConnection(IMString url)
    : monitor_(std::make_unique<Qel::Base::Runtime::Monitor>()), maxBodySize_(GetMaxBodySize()), url_(url)
{
    eventThread_ = std::make_unique<HttpEventListenerThread>(*this);
}

HttpConnection::~HttpConnection()
{
    close();
    delete currentChunk_;
    for (ByteBuffer* chunk : chunks_) delete chunk;
}

// ---- Caller side ----

bool HttpConnection::Post(int code)
{
    if (IsFailed(monitor_->Enter())) return false;
    unsigned long before = handled_;
    if (IsFailed(eventThread_->SendUserEvent(code, nullptr))) {
        monitor_->Exit();
        return false;
    }
    while (handled_ == before) {
        if (IsFailed(monitor_->Wait())) {
            monitor_->Exit();
            return false;
        }
    }
    monitor_->Exit();
    return true;
}

void HttpConnection::construct(unsigned long* result)
{
    if (state_ != kCreated || IsFailed(monitor_->Construct())) {
        Report(result, IM_FAILURE);
        return;
    }
    state_ = kConstructing;
    if (IsFailed(eventThread_->Construct(String(" HTTP EVENT LISTENER THREAD "), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN,
                                         0x10000, Qel::Base::Runtime::THREAD_PRIORITY_MID))) {
        Report(result, IM_FAILURE);
        return;
    }
    // The thread's OnStart counts as one handled event.
    if (IsFailed(monitor_->Enter())) {
        Report(result, IM_FAILURE);
        return;
    }
    unsigned long before = handled_;
    if (IsFailed(eventThread_->Start())) {
        monitor_->Exit();
        Report(result, IM_FAILURE);
        return;
    }
    threadStarted_ = true;
    while (handled_ == before && !IsFailed(monitor_->Wait())) {
    }
    monitor_->Exit();
    bool posted = Post(HttpEventListenerThread::CONSTRUCT);
    Report(result, posted && constructResult_ ? 0 : IM_FAILURE);
}

void HttpConnection::setRequestMethod(IMString method, unsigned long* result)
{
    if (state_ != kOpen || request_ == nullptr) {
        Report(result, IM_FAILURE);
        return;
    }
    struct Name { const char* text; NetHttpMethod method; };
    const Name names[] = {{"options", NET_HTTP_METHOD_OPTIONS}, {"head", NET_HTTP_METHOD_HEAD},
                          {"delete", NET_HTTP_METHOD_DELETE},   {"trace", NET_HTTP_METHOD_TRACE},
                          {"post", NET_HTTP_METHOD_POST},       {"put", NET_HTTP_METHOD_PUT},
                          {"connect", NET_HTTP_METHOD_CONNECT}};
    bool known = false;
    NetHttpMethod chosen = NET_HTTP_METHOD_GET;
    if (method.Equals("get", true)) {
        known = true;
    } else {
        for (const Name& name : names) {
            if (method.Equals(name.text, false)) {
                chosen = name.method;
                known = true;
            }
        }
    }
    Report(result, known && !IsFailed(request_->SetMethod(chosen)) ? 0 : IM_FAILURE);
}

void HttpConnection::setRequestBody(IMString body, unsigned long* result)
{
    if (state_ != kOpen || request_ == nullptr) {
        Report(result, IM_FAILURE);
        return;
    }
    std::string utf8 = body.ToUtf8();
    ByteBuffer buffer;
    if (IsFailed(buffer.Construct(static_cast<int>(utf8.size()) + 1))) {
        Report(result, IM_FAILURE);
        return;
    }
    if (!utf8.empty()) buffer.SetArray(reinterpret_cast<const byte*>(utf8.data()), 0, static_cast<int>(utf8.size()));
    buffer.Flip();
    bodyLengthAdjustment_ = static_cast<int>(utf8.size()) - body.GetLength();
    Report(result, IsFailed(request_->WriteBody(buffer)) ? IM_FAILURE : 0);
}

void HttpConnection::setRequestProperty(IMString name, IMString value, unsigned long* result)
{
    if (bodyLengthAdjustment_ > 0) {
        // The caller gave the body's length in characters; the header
        // carries its UTF-8 byte count.
        int declared = 0;
        Qel::Base::Integer::Parse(value, declared);
        String adjusted;
        adjusted.Append(declared + bodyLengthAdjustment_);
        value = IMString(adjusted);
        bodyLengthAdjustment_ = 0;
    }
    if (name.IsEmpty() || value.IsEmpty() || state_ != kOpen || request_ == nullptr || request_->GetHeader() == nullptr) {
        Report(result, IM_FAILURE);
        return;
    }
    Report(result, IsFailed(request_->GetHeader()->AddField(name, value)) ? IM_FAILURE : 0);
}

void HttpConnection::submitRequest(unsigned long* result)
{
    if (state_ != kOpen) {
        Report(result, IM_FAILURE);
        return;
    }
    bool posted = Post(HttpEventListenerThread::SUBMIT);
    Report(result, posted && submitResult_ ? 0 : IM_FAILURE);
}

HttpResponse* HttpConnection::Response()
{
    if (response_ == nullptr && transaction_ != nullptr) response_ = transaction_->GetResponse();
    return response_;
}

int HttpConnection::getResponseCode(unsigned long* result)
{
    if (state_ == kFailed || state_ < kOpen || IsFailed(monitor_->Enter())) {
        Report(result, IM_FAILURE);
        return -1;
    }
    while (state_ < kCompleted) {
        if (IsFailed(monitor_->Wait())) {
            monitor_->Exit();
            Report(result, IM_FAILURE);
            return -1;
        }
    }
    monitor_->Exit();
    HttpResponse* response = state_ == kFailed ? nullptr : Response();
    if (response == nullptr) {
        Report(result, IM_FAILURE);
        return -1;
    }
    Report(result, 0);
    return static_cast<int>(response->GetHttpStatusCode());
}

ByteBuffer* HttpConnection::TakeChunk()
{
    monitor_->Enter();
    ByteBuffer* chunk = nullptr;
    if (!chunks_.empty()) {
        chunk = chunks_.front();
        chunks_.pop_front();
    }
    monitor_->Exit();
    return chunk;
}

IMByteBuffer* HttpConnection::getResponseBuffer(unsigned long* result)
{
    if (state_ != kCompleted) {
        Report(result, IM_FAILURE);
        return nullptr;
    }
    state_ = kConsumed;
    ByteBuffer* joined = TakeChunk();
    if (joined == nullptr) {
        Report(result, IM_FAILURE);
        return nullptr;
    }
    // One buffer of the whole body.
    monitor_->Enter();
    long long total = joined->GetLimit();
    for (ByteBuffer* chunk : chunks_) total += chunk->GetLimit();
    monitor_->Exit();
    auto* body = new IMByteBuffer();
    if (IsFailed(body->Construct(static_cast<int>(total > 0 ? total : 1)))) {
        delete joined;
        delete body;
        Report(result, IM_FAILURE);
        return nullptr;
    }
    for (ByteBuffer* chunk = joined; chunk != nullptr; chunk = TakeChunk()) {
        if (chunk->GetLimit() > 0) body->SetArray(chunk->GetPointer(), 0, chunk->GetLimit());
        delete chunk;
    }
    body->Flip();
    Report(result, 0);
    return body;
}

IMString HttpConnection::getResponseMessage(unsigned long* result)
{
    unsigned long r = 0;
    std::unique_ptr<IMByteBuffer> body(getResponseBuffer(&r));
    if (!body) {
        Report(result, IM_FAILURE);
        return IMString();
    }
    std::string utf8(reinterpret_cast<const char*>(body->GetPointer()), static_cast<size_t>(body->GetLimit()));
    Report(result, 0);
    return IMString(String::FromUtf8(utf8));
}

int HttpConnection::read(unsigned long* result)
{
    signed char state = state_;
    if (state == kConsumed) {
        Report(result, 0);
        return -1;
    }
    if (state == kCompleted) {
        state_ = kReading;
        currentChunk_ = TakeChunk();
        if (currentChunk_ == nullptr) {
            Report(result, IM_FAILURE);
            return -1;
        }
        currentChunk_->SetPosition(0);
    } else if (state != kReading || currentChunk_ == nullptr) {
        Report(result, IM_FAILURE);
        return -1;
    }
    while (!currentChunk_->HasRemaining()) {
        delete currentChunk_;
        currentChunk_ = TakeChunk();
        if (currentChunk_ == nullptr) {
            Report(result, IM_FAILURE);
            return -1;
        }
        currentChunk_->SetPosition(0);
    }
    byte value = 0;
    currentChunk_->GetByte(value);
    Report(result, 0);
    return value;
}

IMString HttpConnection::getHeaderFieldKey(int index, unsigned long* result)
{
    HttpResponse* response = state_ >= kCompleted && state_ != kFailed ? Response() : nullptr;
    if (index < 0 || response == nullptr || response->GetHeader() == nullptr) {
        Report(result, IM_FAILURE);
        return IMString();
    }
    std::unique_ptr<Qel::Base::Collection::IList> names(response->GetHeader()->GetFieldNamesN());
    if (!names || index >= names->GetCount()) {
        if (names) names->RemoveAll(true);
        Report(result, IM_FAILURE);
        return IMString();
    }
    IMString name(*static_cast<String*>(names->GetAt(index)));
    names->RemoveAll(true);
    Report(result, 0);
    return name;
}

IMString HttpConnection::getHeaderField(int index, unsigned long* result)
{
    unsigned long r = 0;
    IMString name = getHeaderFieldKey(index, &r);
    if (r != 0) {
        Report(result, IM_FAILURE);
        return IMString();
    }
    return getHeaderField(name, result);
}

IMString HttpConnection::getHeaderField(IMString name, unsigned long* result)
{
    HttpResponse* response = state_ >= kCompleted && state_ != kFailed ? Response() : nullptr;
    if (name.IsEmpty() || response == nullptr || response->GetHeader() == nullptr) {
        Report(result, IM_FAILURE);
        return IMString();
    }
    std::unique_ptr<Qel::Base::Collection::IEnumerator> values(response->GetHeader()->GetFieldValuesN(name));
    if (!values || IsFailed(values->MoveNext())) {
        Report(result, IM_FAILURE);
        return IMString();
    }
    auto* value = dynamic_cast<String*>(values->GetCurrent());
    Report(result, value ? 0 : IM_FAILURE);
    return value ? IMString(*value) : IMString();
}

void HttpConnection::getHeaderFields(IMString name, int&, HttpHeaderFieldValues& values, unsigned long* result)
{
    HttpResponse* response = state_ >= kCompleted && state_ != kFailed ? Response() : nullptr;
    Qel::Base::Collection::IEnumerator* all =
        response && response->GetHeader() && !name.IsEmpty() ? response->GetHeader()->GetFieldValuesN(name) : nullptr;
    if (all == nullptr) {
        Report(result, IM_FAILURE);
        return;
    }
    values.Take(all);
    Report(result, 0);
}

bool HttpConnection::NeverReachedServer() const { return NeverReached(static_cast<result>(abortResult_.load())); }

bool HttpConnection::NeverReached(result abort)
{
    switch (abort) {
    case E_CONNECTION_FAILED:
    case E_DNS:
    case E_TIMEOUT:
    case E_HOST_UNREACHABLE:
    case E_NETWORK_UNAVAILABLE:
    case E_NETWORK_FAILED: return true;
    default: return false;
    }
}

void HttpConnection::CancelRequest()
{
    if (state_ == kOpen && threadStarted_) eventThread_->SendUserEvent(HttpEventListenerThread::CANCEL, nullptr);
}

void HttpConnection::close()
{
    if (!threadStarted_) return;
    threadStarted_ = false;
    eventThread_->SendUserEvent(HttpEventListenerThread::CLOSE, nullptr);
    eventThread_->Join();
}

IMByteBuffer* HttpConnection::combineByteBuffer(ByteBuffer* first, ByteBuffer* second)
{
    int a = first ? first->GetLimit() : 0, b = second ? second->GetLimit() : 0;
    auto* both = new IMByteBuffer();
    if (IsFailed(both->Construct(a + b > 0 ? a + b : 1))) {
        delete both;
        return nullptr;
    }
    if (a > 0) both->SetArray(first->GetPointer(), 0, a);
    if (b > 0) both->SetArray(second->GetPointer(), 0, b);
    both->Flip();
    return both;
}

// ---- Event thread side ----

void HttpConnection::Signal()
{
    monitor_->Enter();
    ++handled_;
    monitor_->NotifyAll();
    monitor_->Exit();
}

void HttpConnection::doConstruct()
{
    auto session = std::make_unique<HttpSession>();
    if (IsFailed(session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url_, nullptr, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)))
        return;
    if (idleTimeoutMs_ > 0) session->SetIdleTimeout(idleTimeoutMs_);
    // An answer under way (from its status line on) may stand still only
    // this long: the platform aborts it then.
    if (stallTimeoutMs_ > 0) session->SetAnswerStallTimeout(stallTimeoutMs_);
    session_ = std::move(session);
    transaction_ = session_->OpenTransactionN();
    if (transaction_ == nullptr) {
        state_ = kFailed;
        return;
    }
    transaction_->AddHttpTransactionListener(*eventThread_);
    request_ = transaction_->GetRequest();
    state_ = kOpen;
    constructResult_ = request_ != nullptr && !IsFailed(request_->SetUri(url_));
}

void HttpConnection::doSubmitRequest()
{
    submitResult_ = state_ == kOpen && transaction_ != nullptr && !IsFailed(transaction_->Submit());
}

void HttpConnection::doCancelRequest()
{
    if (transaction_ != nullptr && session_) session_->CloseTransaction(*transaction_);
    Finished(kFailed);
}

void HttpConnection::doClose()
{
    if (session_) session_->CloseAllTransactions();
    delete transaction_;
    transaction_ = nullptr;
    request_ = nullptr;
    response_ = nullptr;
    session_.reset();
}

void HttpConnection::Received(ByteBuffer* chunk)
{
    if (chunk == nullptr) return;
    monitor_->Enter();
    receivedBytes_ += chunk->GetLimit();
    bool over = receivedBytes_ > maxBodySize_;
    if (!over) chunks_.push_back(chunk);
    monitor_->Exit();
    if (over) {
        // Too large to keep whole: the exchange fails rather than return a
        // cut body.
        delete chunk;
        if (transaction_ != nullptr && session_) session_->CloseTransaction(*transaction_);
        Finished(kFailed);
    }
}

void HttpConnection::Finished(signed char state)
{
    monitor_->Enter();
    if (state_ != kFailed) state_ = state;
    monitor_->NotifyAll();
    monitor_->Exit();
}

bool HttpEventListenerThread::OnStart()
{
    connection_.Signal();
    return true;
}

void HttpEventListenerThread::OnStop() {}

void HttpEventListenerThread::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) {}

void HttpEventListenerThread::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    delete args;
    switch (requestId) {
    case CONSTRUCT: connection_.doConstruct(); break;
    case SUBMIT: connection_.doSubmitRequest(); break;
    case CANCEL: connection_.doCancelRequest(); break;
    case CLOSE:
        connection_.doClose();
        Stop();
        return;
    default: break;
    }
    connection_.Signal();
}

void HttpEventListenerThread::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    HttpResponse* response = transaction.GetResponse();
    if (response != nullptr) connection_.Received(response->ReadBodyN());
}

void HttpEventListenerThread::OnTransactionAborted(HttpSession&, HttpTransaction&, result r)
{
    connection_.abortResult_ = static_cast<unsigned long>(r);
    connection_.Finished(kFailed);
}

void HttpEventListenerThread::OnTransactionCompleted(HttpSession&, HttpTransaction&)
{
    connection_.Finished(kCompleted);
}

void HttpEventListenerThread::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* certificate)
{
    // Not resumed: the platform aborts the transaction.
    delete certificate;
}

// ---- Header values ----

HttpHeaderFieldValues::~HttpHeaderFieldValues() { delete values_; }

void HttpHeaderFieldValues::Take(Qel::Base::Collection::IEnumerator* values)
{
    delete values_;
    values_ = values;
}

unsigned long HttpHeaderFieldValues::MoveNext()
{
    return values_ != nullptr && !IsFailed(values_->MoveNext()) ? 0 : IM_FAILURE;
}

void HttpHeaderFieldValues::ReSet()
{
    if (values_ != nullptr) values_->Reset();
}

IMString HttpHeaderFieldValues::GetCurrentString(unsigned long* result)
{
    auto* value = values_ ? dynamic_cast<String*>(values_->GetCurrent()) : nullptr;
    Report(result, value ? 0 : IM_FAILURE);
    return value ? IMString(*value) : IMString();
}

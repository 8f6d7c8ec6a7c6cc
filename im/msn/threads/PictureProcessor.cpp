#include "threads/PictureProcessor.h"

#include "Qel/Base/Log.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "commands/ContactCommands.h"
#include "runtime/IMSystemTime.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"

using Qel::Base::String;

PictureProcessor::~PictureProcessor()
{
    transaction_.reset();
    session_.reset();
}

result PictureProcessor::Construct(MsnIm* client)
{
    client_ = client;
    result r = Thread::Construct(String("PictureEventThread"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                                 Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) return r;
    return Start();
}

bool PictureProcessor::GatewaySilent()
{
    std::lock_guard<std::mutex> hold(lock_);
    return silentAt_ != 0 && IMSystemTime::Ticks() - silentAt_ < kSilenceMs;
}

void PictureProcessor::Put(AvatarFetchCmd* fetch)
{
    std::unique_ptr<AvatarFetchCmd> owned(fetch);
    if (!owned || GatewaySilent()) return;   // asked again at the next sign-in
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(std::move(owned));
    if (busy_) return;
    busy_ = true;
    if (IsFailed(SendUserEvent(kTake, nullptr))) busy_ = false;
}

void PictureProcessor::Reset()
{
    std::lock_guard<std::mutex> hold(lock_);
    queue_.clear();
    silentAt_ = 0;
}

void PictureProcessor::Close() { SendUserEvent(kClose, nullptr); }

void PictureProcessor::StopPictureProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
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

void PictureProcessor::OnStop() { CloseSession(); }

void PictureProcessor::CloseSession()
{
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
        if (queue_.empty()) {
            busy_ = false;
            return;
        }
        fetch = std::move(queue_.front());
        queue_.pop_front();
    }
    if (!Post(*fetch)) Done(false);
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
    return !IsFailed(client_->PreparePost(*transaction_, bytes.get(), length)) && !IsFailed(transaction_->Submit());
}

void PictureProcessor::Done(bool answered)
{
    if (!answered) {
        AppLog("picture fetch: no answer from the gateway, pictures wait for the next sign-in");
        std::lock_guard<std::mutex> hold(lock_);
        silentAt_ = IMSystemTime::Ticks();
        if (silentAt_ == 0) silentAt_ = 1;
        queue_.clear();
    }
    TakeNext();
}

void PictureProcessor::OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                                int)
{
    // The answer carries nothing the client uses: the picture comes on the long poll.
    if (Qel::Net::Http::HttpResponse* response = transaction.GetResponse()) delete response->ReadBodyN();
}

void PictureProcessor::OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&)
{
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

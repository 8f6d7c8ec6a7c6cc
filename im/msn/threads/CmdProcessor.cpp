#include "threads/CmdProcessor.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "commands/BaseCmd.h"
#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "store/DataAccess.h"
#include "store/Message.h"

using Qel::Base::String;
using Qel::Base::Runtime::Monitor;

namespace {

constexpr int kSignInType = 2000;
constexpr int kSignOutType = 2004;
constexpr int kNotificationEnableType = 1011;

// Holds the client's queue monitor for a scope.
class Hold {
public:
    explicit Hold(Monitor& monitor) : monitor_(monitor) { monitor_.Enter(); }
    ~Hold() { monitor_.Exit(); }

private:
    Monitor& monitor_;
};

// Names the command an event is for (and, for an echo, its message).
class CommandRef : public Qel::Base::Object {
public:
    explicit CommandRef(BaseCmd* c, int id = 0) : command(c), messageId(id) {}
    BaseCmd* command;
    int messageId;
};

// A message handed to the command thread.
class PendingPost : public Qel::Base::Object {
public:
    Qel::Base::ByteBuffer bytes;
    int length = 0;
    bool listened = true;
};

}  // namespace

CmdProcessor::~CmdProcessor()
{
    delete current_;
    DropQueues();
    for (BaseCmd* command : retired_) delete command;
}

result CmdProcessor::Construct(MsnIm* client)
{
    client_ = client;
    state_ = kIdle;
    result r = Thread::Construct(String("HttpEventThread"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                                 Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) return r;
    return Start();
}

void CmdProcessor::Put(BaseCmd* command)
{
    if (command == nullptr) return;
    Hold hold(client_->GetQueueMonitor());
    if (client_->GetCmdProcessor() == nullptr || client_->GetSignOutQueued()) {
        delete command;
        return;
    }
    if (command->GetType() == kSignInType) Reset();
    if (command->GetType() == kSignOutType) {
        client_->SetSignOutQueued(true);
        queue_.push_back(command);
    } else {
        queue_.push_back(command);
    }
    if (state_ == kIdle) TakeNext();
}

void CmdProcessor::TakeNext()
{
    Hold hold(client_->GetQueueMonitor());
    if (queue_.empty()) return;
    BaseCmd* command = queue_.front();
    queue_.pop_front();
    if (current_ != nullptr) retired_.push_back(current_);
    current_ = command;
    state_ = command->GetType() == kSignInType ? kSignInLock : kBusy;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(new CommandRef(command));
    if (IsFailed(SendUserEvent(kExecute, args))) {
        args->RemoveAll(true);
        delete args;
        delete current_;
        current_ = nullptr;
        state_ = kIdle;
    }
}

void CmdProcessor::SetHandler(IResponseHandler*, int type) { handlerType_ = type; }

int CmdProcessor::GetState()
{
    Hold hold(client_->GetQueueMonitor());
    return state_;
}

void CmdProcessor::SetState(int state)
{
    Hold hold(client_->GetQueueMonitor());
    state_ = state;
}

int CmdProcessor::GetQueuedCount()
{
    Hold hold(client_->GetQueueMonitor());
    return static_cast<int>(queue_.size());
}

BaseCmd* CmdProcessor::Routed()
{
    Hold hold(client_->GetQueueMonitor());
    return current_ != nullptr && current_ == posted_ ? current_ : nullptr;
}

void CmdProcessor::Finish()
{
    BaseCmd* done = nullptr;
    {
        Hold hold(client_->GetQueueMonitor());
        done = current_;
        current_ = nullptr;
        posted_ = nullptr;
        state_ = kIdle;
    }
    delete done;
    TakeNext();
}

void CmdProcessor::Processed()
{
    if (GetState() == kSignInLock) return;
    Finish();
}

void CmdProcessor::ReleaseSignInLockLater()
{
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    {
        Hold hold(client_->GetQueueMonitor());
        // Released already (its notification enabling was answered): the
        // command current now is another one, which ends by its own answer.
        if (state_ != kSignInLock) {
            delete args;
            return;
        }
        args->Add(new CommandRef(current_));
    }
    if (IsFailed(SendUserEvent(kReleaseSignInLock, args))) {
        args->RemoveAll(true);
        delete args;
    }
}

void CmdProcessor::ReleaseSignInLock()
{
    if (GetCurrentThread() != this) {
        ReleaseSignInLockLater();
        return;
    }
    // Only a sign-in holds the lock, and it is released once: a release
    // that comes after it (the long poll's word of the sign-in, after its
    // notification enabling was answered) finishes no later command.
    // A release handed over from another thread names its command.
    if (GetState() != kSignInLock || Routed() == nullptr) return;
    SetState(kBusy);
    Processed();
}

void CmdProcessor::Answered(int type)
{
    // The notification enabling's answer ends the sign-in that sent it.
    if (type == kNotificationEnableType && GetState() == kSignInLock) SetState(kBusy);
    Processed();
}

void CmdProcessor::DropQueues()
{
    for (BaseCmd* command : queue_) delete command;
    queue_.clear();
}

void CmdProcessor::Reset()
{
    Hold hold(client_->GetQueueMonitor());
    DropQueues();
    state_ = kIdle;
}

void CmdProcessor::StopRequestProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
}

result CmdProcessor::PostFromOtherThread(Qel::Base::ByteBuffer* message, int length, bool listened)
{
    auto* post = new PendingPost();
    post->bytes.Construct(*message);
    post->length = length;
    post->listened = listened;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(post);
    result r = SendUserEvent(kPost, args);
    if (IsFailed(r)) {
        args->RemoveAll(true);
        delete args;
    }
    return r;
}

void CmdProcessor::Execute(BaseCmd* command)
{
    if (command == nullptr) return;
    contentLength_ = 0;
    body_.clear();
    std::deque<BaseCmd*> retired;
    {
        Hold hold(client_->GetQueueMonitor());
        posted_ = command;
        retired.swap(retired_);
    }
    for (BaseCmd* old : retired) delete old;
    // A command that could not be posted (or had nothing to send) ends
    // here, and the next one waiting goes out; one that a sign-in replaced
    // meanwhile is already retired.
    if (!IsFailed(command->Execute())) return;
    bool current = false;
    {
        Hold hold(client_->GetQueueMonitor());
        current = current_ == command;
    }
    if (current) Finish();
}

void CmdProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    switch (requestId) {
    case kExecute: {
        // An event for a command that a sign-in replaced meanwhile is stale.
        BaseCmd* command = nullptr;
        if (args != nullptr && args->GetCount() > 0) {
            Hold hold(client_->GetQueueMonitor());
            auto* ref = static_cast<CommandRef*>(args->GetAt(0));
            if (ref->command == current_ && posted_ != current_) command = current_;
        }
        Execute(command);
        break;
    }
    case kStop:
        Stop();
        break;
    case kCloseSession:
        client_->CloseSession();
        break;
    case kPost:
        if (args != nullptr && args->GetCount() > 0) {
            auto* post = static_cast<PendingPost*>(args->GetAt(0));
            client_->DoHttpPost(&post->bytes, post->length, post->listened);
        }
        break;
    case kEchoPathDown:
        FailAllUnechoed();
        break;
    case kEchoed:
        if (args != nullptr && args->GetCount() > 0) {
            auto* ref = static_cast<CommandRef*>(args->GetAt(0));
            EndEchoedPost(ref->command, ref->messageId);
        }
        break;
    case kReleaseSignInLock: {
        bool same = false;
        if (args != nullptr && args->GetCount() > 0) {
            Hold hold(client_->GetQueueMonitor());
            same = static_cast<CommandRef*>(args->GetAt(0))->command == current_;
        }
        if (same) ReleaseSignInLock();
        break;
    }
    default:
        break;
    }
    if (args != nullptr) args->RemoveAll(true);
    delete args;
}

void CmdProcessor::OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                                int, bool)
{
    GatewayAnswered();
    long long length = 0;
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    MsnIm::GetHeaderFieldInt(response != nullptr ? response->GetHeader() : nullptr, String("Content-Length"), length);
    contentLength_ = static_cast<int>(length);
    body_.clear();
    int type = handlerType_;
    BaseCmd* current = Routed();
    if (current == nullptr) return;
    // The command may close or replace the session from here: the
    // transaction is not touched afterwards.
    current->HandleHeader(type, transaction);
    if (contentLength_ != 0) return;
    Answered(type);
}

void CmdProcessor::OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& transaction,
                                            int available)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (available <= 0 || response == nullptr) return;
    std::unique_ptr<Qel::Base::ByteBuffer> part(response->ReadBodyN());
    if (part) body_.append(reinterpret_cast<const char*>(part->GetPointer()), static_cast<size_t>(part->GetLimit()));
}

void CmdProcessor::OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&)
{
    if (contentLength_ == 0 && body_.empty()) return;   // finished at its header
    int type = handlerType_;
    std::string body;
    body.swap(body_);
    BaseCmd* current = Routed();
    if (current == nullptr) return;
    if (!body.empty()) {
        Qel::Base::ByteBuffer bytes;
        bytes.Construct(static_cast<int>(body.size()));
        bytes.SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
        bytes.Flip();
        current->HandleBody(type, &bytes);
    }
    // A reply with a body finishes its command once it has arrived whole.
    if (contentLength_ != 0) {
        contentLength_ = 0;
        Answered(type);
    }
}

void CmdProcessor::OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r)
{
    int type = handlerType_;
    body_.clear();
    contentLength_ = 0;
    BaseCmd* current = Routed();
    if (current == nullptr) return;
    current->HandleAbort(type, static_cast<unsigned long>(r));
    // The command is over: the next one may go.
    Processed();
}

bool CmdProcessor::OnStart()
{
    echoTimer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    if (IsFailed(echoTimer_->Construct(*this))) echoTimer_.reset();
    heldTimer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    if (IsFailed(heldTimer_->Construct(*this))) heldTimer_.reset();
    return true;
}

void CmdProcessor::OnStop()
{
    echoTimer_.reset();
    heldTimer_.reset();
}

void CmdProcessor::GatewayAnswered()
{
    echoPathDown_ = false;
    if (client_->GetChangesInDoubt().TakeReadMissed()) client_->RefreshLists(false);
}

void CmdProcessor::ArmHeldTimer()
{
    if (!heldTimer_) return;
    long long soonest = client_->GetChangesInDoubt().SoonestDue();
    if (soonest < 0) return;
    long long wait = soonest - IMSystemTime::Ticks();
    heldTimer_->Start(static_cast<long>(wait > 0 ? wait : 0));
}

void CmdProcessor::AwaitEcho(int messageId, bool answered)
{
    if (answered) GatewayAnswered();
    {
        Hold hold(client_->GetQueueMonitor());
        if (echoedEarly_.erase(messageId) > 0) return;   // its echo came already
        if (!echoPathDown_) {
            echoDue_[messageId] = IMSystemTime::Ticks() + MsnSettings::Get().echoTimeoutMs;
            messageId = 0;
        }
    }
    if (messageId != 0) FailUnechoed(messageId);   // no echo can come now
    else ArmEchoTimer();
}

void CmdProcessor::EchoesCannotCome()
{
    if (echoPathDown_.exchange(true)) return;
    SendUserEvent(kEchoPathDown, nullptr);
}

void CmdProcessor::FailAllUnechoed()
{
    std::vector<int> waiting;
    {
        Hold hold(client_->GetQueueMonitor());
        for (const auto& [id, due] : echoDue_) waiting.push_back(id);
        echoDue_.clear();
    }
    for (int id : waiting) FailUnechoed(id);
}

void CmdProcessor::EchoArrived(int messageId)
{
    Hold hold(client_->GetQueueMonitor());
    if (echoDue_.erase(messageId) > 0) return;
    // The post it answers may still be waiting for its reply.
    if (echoedEarly_.size() >= 256) echoedEarly_.clear();
    echoedEarly_.insert(messageId);
    // A reply the gateway holds back would keep the next message waiting
    // for the whole command bound: the echo is its word that it took it.
    if (messageId == 0 || current_ == nullptr || current_ != posted_ || current_->EchoedBy() != messageId) return;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(new CommandRef(current_, messageId));
    if (IsFailed(SendUserEvent(kEchoed, args))) {
        args->RemoveAll(true);
        delete args;
    }
}

void CmdProcessor::EndEchoedPost(BaseCmd* command, int messageId)
{
    {
        Hold hold(client_->GetQueueMonitor());
        // Its reply came meanwhile (and the next command may be out).
        if (command == nullptr || command != current_ || current_ != posted_ || command->EchoedBy() != messageId)
            return;
        echoedEarly_.erase(messageId);
    }
    client_->CloseCmdTransactions();
    Processed();
}

void CmdProcessor::ArmEchoTimer()
{
    if (!echoTimer_) return;
    long long soonest = -1;
    {
        Hold hold(client_->GetQueueMonitor());
        for (const auto& [id, due] : echoDue_) soonest = soonest < 0 || due < soonest ? due : soonest;
    }
    if (soonest < 0) return;
    long long wait = soonest - IMSystemTime::Ticks();
    echoTimer_->Start(static_cast<long>(wait > 0 ? wait : 0));
}

void CmdProcessor::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer == heldTimer_.get()) {
        client_->FailHeldChanges(IMSystemTime::Ticks());
        ArmHeldTimer();
        return;
    }
    std::vector<int> late;
    {
        Hold hold(client_->GetQueueMonitor());
        long long now = IMSystemTime::Ticks();
        for (auto it = echoDue_.begin(); it != echoDue_.end();) {
            if (it->second > now) {
                ++it;
                continue;
            }
            late.push_back(it->first);
            it = echoDue_.erase(it);
        }
    }
    for (int id : late) FailUnechoed(id);
    ArmEchoTimer();
}

void CmdProcessor::FailUnechoed(int messageId)
{
    MessageDAO* messages = client_->GetMsgDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (messages == nullptr || delegate == nullptr) return;
    Message* message = messages->FindMessageById(messageId);
    if (message == nullptr) return;
    // Only one still being sent: an echo that came meanwhile has marked it.
    if (message->GetMessageType() != 1) {
        delete message;
        return;
    }
    IMString text("MessageSending Failed");
    // Taken by the gateway or not, it was never echoed: it may have arrived.
    delegate->OnMessageSentToChatFailed(message, &text, kMayHaveArrived);
}

void CmdProcessor::OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                          String* cert)
{
    delete cert;   // not resumed: the transfer ends as aborted
}

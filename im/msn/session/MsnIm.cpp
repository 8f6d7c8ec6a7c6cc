#include "session/MsnIm.h"

#include <sys/stat.h>

#include <cctype>

#include <random>
#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Security/KeyStore.h"
#include "Qel/System/SettingInfo.h"
#include "commands/ContactCommands.h"
#include "commands/SessionCommands.h"
#include "commands/SignInCmd.h"
#include "message/QuarnMessage.h"
#include "message/Util.h"
#include "responses/BaseResponse.h"
#include "seam/RequestController.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnSettings.h"
#include "session/QuarnSession.h"
#include "store/Contact.h"
#include "threads/AsyncProcessor.h"
#include "threads/CmdProcessor.h"
#include "threads/PictureProcessor.h"
#include "threads/ResponseProcessor.h"

using Qel::Base::String;

const char* const MsnIm::kUserAgent = "Windows Live Messenger/1.0.0 (NorwendDevice;norwend;generic; LUMORA 2.0.0a);";

namespace {

const char kSettingsPath[] = "/Home/MSNTestClient.ini";
const char kAccount[] = "account";
const char kPinAlias[] = "im.msn.quarnpin";
const char kFlightMode[] = "FlightModeEnabled";

class Hold {
public:
    explicit Hold(Qel::Base::Runtime::Monitor& monitor) : monitor_(monitor) { monitor_.Enter(); }
    ~Hold() { monitor_.Exit(); }

private:
    Qel::Base::Runtime::Monitor& monitor_;
};

String Text(IMString* text) { return text != nullptr ? String(*text) : String(); }

}  // namespace

MsnIm::MsnIm() = default;

MsnIm::~MsnIm()
{
    if (settingListener_) Qel::System::SettingInfo::RemoveSettingEventListener(*this);
    uninitThreads();
    cmdTransaction_.reset();
    cmdSession_.reset();
    cometSession_.reset();
    delete quarnSession_;
}

result MsnIm::Construct()
{
    sessionId_ = 0;
    lastSequence_ = 0;
    connectState_ = 0;
    signOutQueued_ = false;
    disconnectRequested_ = false;
    GetProperty();
    asyncMonitor_ = std::make_unique<Qel::Base::Runtime::Monitor>();
    result r = asyncMonitor_->Construct();
    if (!IsFailed(r)) r = queueMonitor_.Construct();
    if (IsFailed(r)) return r;
    cmdProcessor_ = new CmdProcessor();
    r = cmdProcessor_->Construct(this);
    if (IsFailed(r)) return r;
    pictureProcessor_ = new PictureProcessor();
    r = pictureProcessor_->Construct(this);
    if (IsFailed(r)) return r;
    asyncProcessor_ = new AsyncProcessor();
    r = asyncProcessor_->Construct(this);
    if (IsFailed(r)) return r;
    responseProcessor_ = new ResponseProcessor();
    r = responseProcessor_->Construct(this);
    if (IsFailed(r)) return r;
    wantedPresence_ = PresenceStatus();
    SetLastBlockId(String());
    settingListener_ = !IsFailed(Qel::System::SettingInfo::AddSettingEventListener(*this));
    return E_SUCCESS;
}

Qel::Io::Registry* MsnIm::GetProperty()
{
    if (registry_) return registry_.get();
    auto registry = std::make_unique<Qel::Io::Registry>();
    if (IsFailed(registry->Construct(String(kSettingsPath), Qel::Io::REG_OPEN_READ_WRITE_CREATE))) return nullptr;
    String section(kAccount);
    if (!IsFailed(registry->AddSection(section))) {
        const MsnSettings& s = MsnSettings::Get();
        const char* blankKeys[] = {"quarnid", "quarnpin", "prov_mdn", "prov_imsi"};
        for (const char* key : blankKeys) registry->AddValue(section, String(key), String(" "));
        registry->AddValue(section, String("timeoffset"), 0);
        registry->AddValue(section, String("lang"), String("en"));
        registry->AddValue(section, String("country"), String("US"));
        registry->AddValue(section, String("upgrade_reqired"), 0);
        registry->AddValue(section, String("upgrade_last"), 0);
        registry->AddValue(section, String("upgrade_ver"), 0);
        registry->AddValue(section, String("upgrade_url"), String(" "));
        registry->AddValue(section, String("upgrade_info"), String(" "));
        registry->AddValue(section, String("failcount"), 0);
        registry->AddValue(section, String("session_key"), String());
        registry->AddValue(section, String("last_server"), String(s.commandHost.c_str()));
        registry->AddValue(section, String("last_server_port"), 80);
        registry->AddValue(section, String("last_comet"), String(s.cometHost.c_str()));
        registry->AddValue(section, String("last_comet_port"), 80);
        registry_ = std::move(registry);
        FlushProperty();
    } else {
        registry_ = std::move(registry);
    }
    return registry_.get();
}

result MsnIm::FlushProperty()
{
    if (!registry_) return E_INVALID_STATE;
    result r = registry_->Flush();
    std::string host;
    if (!IsFailed(Qel::Host::MapPath(String(kSettingsPath), host))) chmod(host.c_str(), S_IRUSR | S_IWUSR);
    return r;
}

String MsnIm::GetSetting(const char* section, const char* key)
{
    String value;
    Qel::Io::Registry* registry = GetProperty();
    if (registry == nullptr || IsFailed(registry->GetValue(String(section), String(key), value))) return String();
    return value;
}

String MsnIm::ReadQuarnPin()
{
    String stored = GetSetting(kAccount, "quarnpin");
    if (stored.IsEmpty() || stored == String(" ")) return stored;
    String plain;
    if (stored.StartsWith(String("QK1:"))) {
        if (IsFailed(Qel::Security::KeyStore::DecryptText(String(kPinAlias), stored, plain))) return String(" ");
        return plain;
    }
    // A plain value of an older file: accepted once, kept encrypted.
    StoreQuarnPin(stored);
    FlushProperty();
    return stored;
}

result MsnIm::StoreQuarnPin(const String& pin)
{
    Qel::Io::Registry* registry = GetProperty();
    if (registry == nullptr) return E_INVALID_STATE;
    String cipher;
    result r = Qel::Security::KeyStore::EncryptText(String(kPinAlias), pin, cipher);
    if (IsFailed(r)) return r;
    return registry->SetValue(String(kAccount), String("quarnpin"), cipher);
}

void MsnIm::ResetQuarnInfo()
{
    Qel::Io::Registry* registry = GetProperty();
    if (registry == nullptr) return;
    const char* keys[] = {"quarnid", "quarnpin", "prov_mdn", "prov_imsi"};
    for (const char* key : keys) registry->SetValue(String(kAccount), String(key), String(" "));
    FlushProperty();
}

void MsnIm::SetQuarnCredential(const String& id, const String& pin)
{
    std::lock_guard<std::mutex> hold(textLock_);
    quarnId_ = id;
    quarnPin_ = pin;
}

String MsnIm::GetQuarnId()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return quarnId_;
}

String MsnIm::GetQuarnPin()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return quarnPin_;
}

void MsnIm::SetCmdServer(const String& host)
{
    std::lock_guard<std::mutex> hold(textLock_);
    cmdServer_ = String("http://") + host;
}

void MsnIm::SetCometServer(const String& host)
{
    std::lock_guard<std::mutex> hold(textLock_);
    cometServer_ = String("http://") + host;
}

String MsnIm::GetCmdServer()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return cmdServer_;
}

String MsnIm::GetCometServer()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return cometServer_;
}

String MsnIm::GetLastBlockId()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return lastBlockId_;
}

void MsnIm::SetLastBlockId(const String& id)
{
    std::lock_guard<std::mutex> hold(textLock_);
    lastBlockId_ = id;
}

PresenceStatus MsnIm::GetWantedPresence()
{
    std::lock_guard<std::mutex> hold(textLock_);
    return wantedPresence_;
}

void MsnIm::SetWantedPresence(const PresenceStatus& presence)
{
    std::lock_guard<std::mutex> hold(textLock_);
    wantedPresence_ = presence;
}

void MsnIm::ResetSequence()
{
    std::random_device random;
    sequenceCounter_ = static_cast<int>(random() % 0x3FFFFFFF) + 1;
}

int MsnIm::GetNextSequence()
{
    if (sequenceCounter_ == 0) ResetSequence();
    return sequenceCounter_++;
}

QuarnSession* MsnIm::GetQuarnSession()
{
    if (quarnSession_ == nullptr) {
        quarnSession_ = new QuarnSession();
        quarnSession_->Construct(this);
    }
    return quarnSession_;
}

ContactDAO* MsnIm::GetConDAO() { return controller_ != nullptr ? controller_->GetContactDAO() : nullptr; }
ContactIconDAO* MsnIm::GetConIconDAO() { return controller_ != nullptr ? controller_->GetContactIconDAO() : nullptr; }
GroupDAO* MsnIm::GetGrpDAO() { return controller_ != nullptr ? controller_->GetGroupDAO() : nullptr; }
MessageDAO* MsnIm::GetMsgDAO() { return controller_ != nullptr ? controller_->GetMessageDAO() : nullptr; }
String MsnIm::GetPushToken() { return controller_ != nullptr ? String(controller_->GetPushToken()) : String(); }
bool MsnIm::IsPushRegistered() { return controller_ != nullptr && controller_->IsPushRegistered(); }
String MsnIm::GetUserName() { return controller_ != nullptr ? Text(controller_->GetUsername()) : String(); }
String MsnIm::GetPassword() { return controller_ != nullptr ? Text(controller_->GetPassword()) : String(); }

bool MsnIm::CancelIfSignInCancelled()
{
    if (controller_ == nullptr) return false;
    Qel::Base::Runtime::Mutex* mutex = controller_->GetMutex();
    if (mutex != nullptr) mutex->Acquire();
    bool cancelled = controller_->GetSignInCancel();
    if (mutex != nullptr) mutex->Release();
    if (cancelled) FailSignIn(String());
    return cancelled;
}

void MsnIm::FailSignIn(const String& text)
{
    CloseCmdSession();
    CloseAsyncSession();
    // Later, on the command thread: the sign-in command may be the caller.
    if (cmdProcessor_ != nullptr) cmdProcessor_->ReleaseSignInLockLater();
    if (delegate_ != nullptr) {
        IMString report(text);
        delegate_->OnSignInError(0, &report);
    }
}

String MsnIm::GetHeaderFieldString(const Qel::Net::Http::HttpHeader* header, const String& name)
{
    if (header == nullptr) return String();
    std::string wanted = name.ToUtf8();
    for (const auto& field : header->Fields()) {
        if (field.first.size() != wanted.size()) continue;
        bool same = true;
        for (size_t i = 0; i < wanted.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(field.first[i])) == std::tolower(static_cast<unsigned char>(wanted[i]));
        if (same) return String(field.second.c_str());
    }
    return String();
}

result MsnIm::GetHeaderFieldInt(const Qel::Net::Http::HttpHeader* header, const String& name, long long& value)
{
    std::string text = GetHeaderFieldString(header, name).ToUtf8();
    if (text.empty()) return E_OBJ_NOT_FOUND;
    size_t used = 0;
    long long parsed = 0;
    try {
        parsed = std::stoll(text, &used, 10);
    } catch (...) {
        return E_INVALID_FORMAT;
    }
    if (used != text.size()) return E_INVALID_FORMAT;
    value = parsed;
    return E_SUCCESS;
}

bool MsnIm::OnCommandThread() const
{
    return cmdProcessor_ != nullptr && Qel::Base::Runtime::Thread::GetCurrentThread() == cmdProcessor_;
}

result MsnIm::OpenSession(String host)
{
    if (host.IsEmpty()) host = GetCmdServer();
    CloseSession();
    auto session = std::make_unique<Qel::Net::Http::HttpSession>();
    result r = session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, host, nullptr);
    if (IsFailed(r)) return r;
    session->SetIdleTimeout(MsnSettings::Get().commandIdleTimeoutMs);
    session->SetAnswerStallTimeout(MsnSettings::Get().answerStallTimeoutMs);
    cmdSession_ = std::move(session);
    return E_SUCCESS;
}

void MsnIm::CloseSession()
{
    CloseCmdTransactions();
    cmdSession_.reset();
}

void MsnIm::CloseCmdTransactions()
{
    if (cmdSession_) cmdSession_->CloseAllTransactions();
    cmdTransaction_.reset();
}

Qel::Net::Http::HttpTransaction* MsnIm::NewCmdTransaction(bool listened)
{
    if (!cmdSession_) return nullptr;
    CloseCmdTransactions();
    cmdTransaction_.reset(cmdSession_->OpenTransactionN());
    if (cmdTransaction_ && listened && cmdProcessor_ != nullptr) cmdTransaction_->AddHttpTransactionListener(*cmdProcessor_);
    return cmdTransaction_.get();
}

void MsnIm::OpenAsyncSession(String host)
{
    if (host.IsEmpty()) host = GetCometServer();
    if (asyncProcessor_ == nullptr) return;
    Hold hold(*asyncMonitor_);
    asyncOpened_ = false;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(new String(host));
    if (IsFailed(asyncProcessor_->SendUserEvent(AsyncProcessor::kOpen, args))) {
        args->RemoveAll(true);
        delete args;
        return;
    }
    while (!asyncOpened_) asyncMonitor_->Wait();
}

void MsnIm::AsyncSessionOpened()
{
    Hold hold(*asyncMonitor_);
    asyncOpened_ = true;
    asyncMonitor_->NotifyAll();
}

void MsnIm::CometRequest(bool)
{
    if (asyncProcessor_ == nullptr) return;
    Hold hold(*asyncMonitor_);
    asyncProcessor_->SendUserEvent(AsyncProcessor::kPoll, nullptr);
}

void MsnIm::CloseAsyncSession()
{
    if (asyncProcessor_ != nullptr) asyncProcessor_->SendUserEvent(AsyncProcessor::kClose, nullptr);
}

void MsnIm::CloseCmdSession()
{
    if (cmdProcessor_ != nullptr) cmdProcessor_->SendUserEvent(CmdProcessor::kCloseSession, nullptr);
}

void MsnIm::CloseAllSession()
{
    CloseCmdSession();
    CloseAsyncSession();
    if (pictureProcessor_ != nullptr) pictureProcessor_->Close();
    connectState_ = 0;
}

result MsnIm::HttpPost(Qel::Base::ByteBuffer* message, int length)
{
    if (OnCommandThread()) return DoHttpPost(message, length, true);
    if (cmdProcessor_ == nullptr) return E_FAILURE;
    return cmdProcessor_->PostFromOtherThread(message, length, true);
}

result MsnIm::HttpPostDisconnect(Qel::Base::ByteBuffer* message, int length)
{
    if (OnCommandThread()) return DoHttpPost(message, length, false);
    if (cmdProcessor_ == nullptr) return E_FAILURE;
    return cmdProcessor_->PostFromOtherThread(message, length, false);
}

result MsnIm::DoHttpPost(Qel::Base::ByteBuffer* message, int length, bool listened)
{
    if (message == nullptr || length < QuarnMessage::kHeaderLength) return E_INVALID_ARG;
    Qel::Net::Http::HttpTransaction* transaction = NewCmdTransaction(listened);
    if (transaction == nullptr) return E_FAILURE;
    result r = PreparePost(*transaction, message, length);
    if (IsFailed(r)) return r;
    return transaction->Submit();
}

result MsnIm::PreparePost(Qel::Net::Http::HttpTransaction& transaction, Qel::Base::ByteBuffer* message, int length)
{
    if (message == nullptr || length < QuarnMessage::kHeaderLength) return E_INVALID_ARG;
    String url = GetCmdServer();
    url.Append("/quarn/cmd?.rand=");
    url.Append(Device::GetSystemTime());
    Qel::Net::Http::HttpRequest* request = transaction.GetRequest();
    request->SetUri(url);
    request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_POST);
    if (sessionId_ == 0) lastSequence_ = 0;
    Qel::Net::Http::HttpHeader* header = request->GetHeader();
    String ua(kUserAgent);
    header->AddField(String("Content-Length"), String(std::to_string(length).c_str()));
    header->AddField(String("User-Agent"), ua);
    header->AddField(String("X-CRID"), String("NW_DIRECT"));
    header->AddField(String("Content-Type"), String("application/octet-stream"));
    header->AddField(String("X-QuarnSessionID"), String(std::to_string(static_cast<int>(sessionId_ & 0xFFFFFFFF)).c_str()));
    header->AddField(String("X-QuarnSeq"), String(std::to_string(lastSequence_.load()).c_str()));
    header->AddField(String("X-QuarnUserAgent"), ua);
    message->SetPosition(4);
    Util::Write(message, length);
    message->Rewind();
    message->SetLimit(length);
    return request->WriteBody(*message);
}

void MsnIm::uninitThreads()
{
    if (asyncProcessor_ != nullptr) {
        CloseAsyncSession();
        asyncProcessor_->StopAsyncProcessor();
        delete asyncProcessor_;
        asyncProcessor_ = nullptr;
    }
    if (pictureProcessor_ != nullptr) {
        pictureProcessor_->StopPictureProcessor();
        PictureProcessor* processor = pictureProcessor_;
        {
            Hold hold(queueMonitor_);   // a response putting a fetch holds it
            pictureProcessor_ = nullptr;
        }
        delete processor;
    }
    if (cmdProcessor_ != nullptr) {
        // A disconnect or sign-out request is given time to leave (closing
        // the session at once would cut off a sign-out queued at the end).
        if (disconnectRequested_ || signOutQueued_) Qel::Base::Runtime::Thread::Sleep(2000);
        else CloseCmdSession();
        cmdProcessor_->StopRequestProcessor();
        CmdProcessor* processor = cmdProcessor_;
        {
            Hold hold(queueMonitor_);
            cmdProcessor_ = nullptr;
        }
        delete processor;
    }
    if (responseProcessor_ != nullptr) {
        responseProcessor_->Put(new PictureRoundEnd(this, true));   // the pictures of the last round
        responseProcessor_->StopResponseProcessor();
        delete responseProcessor_;
        responseProcessor_ = nullptr;
    }
}

void MsnIm::Queue(BaseCmd* command)
{
    Hold hold(queueMonitor_);
    if (cmdProcessor_ == nullptr) {
        delete command;
        return;
    }
    cmdProcessor_->Put(command);
}

bool MsnIm::SignIn(PresenceStatus* status)
{
    if (GetUserName().IsEmpty() || GetPassword().IsEmpty()) return false;
    signOutQueued_ = false;
    SetWantedPresence(status != nullptr ? PresenceStatus(*status) : PresenceStatus());
    // Pictures a silent gateway made miss are asked for again at this sign-in.
    if (pictureProcessor_ != nullptr) pictureProcessor_->Reset();
    // A new session reads its lists anew: nothing is in doubt.
    changesInDoubt_.EndSession();
    Queue(new SignInCmd(this));
    return true;
}

void MsnIm::SignOut()
{
    for (auto& change : changesInDoubt_.EndSession()) change->Report(kNeverReached);
    Queue(new SignOutCmd(this));
}

void MsnIm::SettleHeldChanges(ChangesInDoubt::List list)
{
    ContactDAO* contacts = GetConDAO();
    for (auto& change : changesInDoubt_.ListRead(list)) {
        // Done already (by the change in doubt): nothing to tell, the list shows it.
        if (contacts != nullptr && change->ListShowsIt(*contacts)) continue;
        Queue(change.release());
    }
}

void MsnIm::FailHeldChanges(long long now)
{
    for (auto& change : changesInDoubt_.TakeHeld(now)) change->Report(kNeverReached);
}

void MsnIm::SendMessage(Message* message)
{
    if (message != nullptr) Queue(new SendMessageCmd(this, message));
}

void MsnIm::SetClientPresence(PresenceStatus* status)
{
    if (status != nullptr) Queue(new SetClientPresenceCmd(this, *status));
}

void MsnIm::RefreshLists(bool) { Queue(new RefreshListCmd(this)); }

void MsnIm::AddContact(String* id, String* nickName, String* text)
{
    if (id == nullptr) return;
    Queue(new AddContactCmd(this, *id, nickName != nullptr ? *nickName : String(), text != nullptr ? *text : String()));
}

void MsnIm::DeleteContact(Contact* contact)
{
    if (contact != nullptr) Queue(new DeleteContactCmd(this, contact->GetUserName(), contact->GetGroupName()));
}

void MsnIm::BlockUnblockContact(String* id, bool block)
{
    if (id == nullptr) return;
    SetLastBlockId(*id);
    Queue(new BlockContactCmd(this, *id, block));
}

void MsnIm::AllowPresenceSubscription(String* id, String*)
{
    if (id != nullptr) Queue(new PresenceSubscriptionReplyCmd(this, *id, false));
}

void MsnIm::DenyPresenceSubscription(String* id, String*)
{
    if (id != nullptr) Queue(new PresenceSubscriptionReplyCmd(this, *id, true));
}

void MsnIm::DisconnectCommand()
{
    disconnectRequested_ = true;
    Queue(new DisconnectCmd(this));
}

void MsnIm::SendOfflineNotificationCommand(String token) { Queue(new SendOfflineNotificationCmd(this, token)); }

void MsnIm::OnSettingChanged(String& key)
{
    if (key != String(kFlightMode)) return;
    bool on = false;
    if (IsFailed(Qel::System::SettingInfo::GetValue(key, on)) || !on) return;
    CloseAllSession();
    if (delegate_ != nullptr) delegate_->OnConnectionLost();
}

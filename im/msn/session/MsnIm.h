#pragma once
// The MSN build's client of the Quarn gateway. One per application, made
// and driven by the request controller: it owns the settings registry
// ("/Home/MSNTestClient.ini"), the device identity, the command session
// (one command posted at a time) and the long-poll session, the gateway
// session id and sequence counters, the gateway credentials, the presence
// wanted at sign-in and the four worker threads: the command processor
// ("HttpEventThread"), the picture processor ("PictureEventThread"), the
// long-poll processor ("AsyncEventThread") and the response processor
// ("ResponseEventThread").
//
// Framework operations arrive on the UI thread and only queue commands.
// Each HTTP session is used only on the thread that opened it: the command
// session on the command thread (a post asked for on another thread is
// handed to it), the long-poll session on the long-poll thread.

#include <atomic>
#include <memory>
#include <mutex>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/String.h"
#include "Qel/Io/Registry.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/System/ISettingEventListener.h"
#include "responses/PictureRound.h"
#include "runtime/IMString.h"
#include "seam/PresenceStatus.h"
#include "session/ChangesInDoubt.h"
#include "session/Device.h"

class AsyncProcessor;
class BaseCmd;
class CmdProcessor;
class Contact;
class ContactDAO;
class ContactIconDAO;
class GroupDAO;
class Message;
class MessageDAO;
class PictureProcessor;
class QuarnSession;
class RequestController;
class ResponseDelegate;
class ResponseProcessor;

class MsnIm : public Qel::System::ISettingEventListener {
public:
    static constexpr int kMaxResponseSize = 15000;
    static const char* const kUserAgent;

    MsnIm();
    ~MsnIm() override;
    MsnIm(const MsnIm&) = delete;
    MsnIm& operator=(const MsnIm&) = delete;

    // Settings, monitors and the three threads; registers for the flight
    // mode setting.
    result Construct();
    void SetClient(RequestController* controller) { controller_ = controller; }
    void SetDelegate(ResponseDelegate* delegate) { delegate_ = delegate; }
    RequestController* GetClient() const { return controller_; }
    ResponseDelegate* GetDelegate() const { return delegate_; }

    // The settings file, opened (and given its "account" defaults) on the
    // first call. Null when the file cannot be opened.
    Qel::Io::Registry* GetProperty();
    // Writes the registry to disk, owner-only.
    result FlushProperty();
    // "quarnpin" is kept encrypted under a device-bound key; a plain value
    // found in the file is accepted once and rewritten encrypted.
    Qel::Base::String ReadQuarnPin();
    result StoreQuarnPin(const Qel::Base::String& pin);
    // A string value of a section; empty when missing, one blank kept.
    Qel::Base::String GetSetting(const char* section, const char* key);
    void ResetQuarnInfo();
    void SetQuarnCredential(const Qel::Base::String& id, const Qel::Base::String& pin);
    Qel::Base::String GetQuarnId();
    Qel::Base::String GetQuarnPin();
    void SetQuarnSessionId(long long id) { sessionId_ = id; }
    long long GetQuarnSessionId() const { return sessionId_; }
    void SetCmdServer(const Qel::Base::String& host);
    void SetCometServer(const Qel::Base::String& host);
    Qel::Base::String GetCmdServer();
    Qel::Base::String GetCometServer();
    void ResetSequence();
    int GetNextSequence();
    int GetLastSequence() const { return lastSequence_; }
    void SetLastSequence(int sequence) { lastSequence_ = sequence; }
    int GetConnectState() const { return connectState_; }
    void SetConnectState(int state) { connectState_ = state; }
    bool GetNotificationsEnabled() const { return notificationsEnabled_; }
    bool GetNsFlag() const { return nsFlag_; }
    void SetNsFlag(bool value) { nsFlag_ = value; }
    bool GetSignOutQueued() const { return signOutQueued_; }
    void SetSignOutQueued(bool value) { signOutQueued_ = value; }
    Qel::Base::String GetLastBlockId();
    void SetLastBlockId(const Qel::Base::String& id);
    // A copy of the presence wanted at sign-in.
    PresenceStatus GetWantedPresence();
    void SetWantedPresence(const PresenceStatus& presence);
    Device& GetDevice() { return device_; }
    QuarnSession* GetQuarnSession();
    CmdProcessor* GetCmdProcessor() const { return cmdProcessor_; }
    PictureProcessor* GetPictureProcessor() const { return pictureProcessor_; }
    // The pictures of the round of fetches under way (response thread only).
    PictureRound& GetPictureRound() { return pictureRound_; }
    AsyncProcessor* GetAsyncProcessor() const { return asyncProcessor_; }
    ResponseProcessor* GetResponseProcessor() const { return responseProcessor_; }
    Qel::Base::Runtime::Monitor& GetQueueMonitor() { return queueMonitor_; }
    Qel::Base::Runtime::Monitor& GetAsyncMonitor() { return *asyncMonitor_; }

    ContactDAO* GetConDAO();
    ContactIconDAO* GetConIconDAO();
    GroupDAO* GetGrpDAO();
    MessageDAO* GetMsgDAO();
    Qel::Base::String GetPushToken();
    bool IsPushRegistered();
    // The controller's user name and password (empty when unset).
    Qel::Base::String GetUserName();
    Qel::Base::String GetPassword();
    // Reads the request controller's cancel flag under its mutex; when the
    // sign-in was cancelled closes both sessions and reports
    // OnSignInError(0, empty text). True when it was cancelled.
    bool CancelIfSignInCancelled();
    // Ends a sign-in that cannot go on: closes both sessions, reports
    // OnSignInError(0, text) and releases the command processor's lock.
    void FailSignIn(const Qel::Base::String& text);

    static Qel::Base::String GetHeaderFieldString(const Qel::Net::Http::HttpHeader* header, const Qel::Base::String& name);
    static result GetHeaderFieldInt(const Qel::Net::Http::HttpHeader* header, const Qel::Base::String& name, long long& value);

    // The command session (command thread only).
    result OpenSession(Qel::Base::String host);
    void CloseSession();
    Qel::Net::Http::HttpSession* GetCmdSession() const { return cmdSession_.get(); }
    // Opens a transaction on the command session whose earlier ones are
    // closed and deleted; null without a session.
    Qel::Net::Http::HttpTransaction* NewCmdTransaction(bool listened);
    // Closes and deletes the command session's transactions (the session
    // and its kept-alive link stay); no event of theirs comes afterwards.
    void CloseCmdTransactions();
    // The long-poll session (long-poll thread only).
    void SetCometSession(Qel::Net::Http::HttpSession* session) { cometSession_.reset(session); }
    Qel::Net::Http::HttpSession* GetCometSession() const { return cometSession_.get(); }
    void OpenAsyncSession(Qel::Base::String host);
    // Called by the long-poll thread once its session is open.
    void AsyncSessionOpened();
    void CometRequest(bool unused = false);
    void CloseAsyncSession();
    void CloseCmdSession();
    void CloseAllSession();
    // Posts a serialised message on the command session (the buffer stays
    // the caller's). From another thread the post is handed to the command
    // thread and E_SUCCESS returned.
    result HttpPost(Qel::Base::ByteBuffer* message, int length);
    result HttpPostDisconnect(Qel::Base::ByteBuffer* message, int length);
    // The post itself, on the command thread.
    result DoHttpPost(Qel::Base::ByteBuffer* message, int length, bool listened);
    // Makes the transaction's request the post of a serialised message to
    // the command server (URL, the gateway's header fields, the body), on
    // the thread of the transaction's session; the buffer stays the caller's.
    result PreparePost(Qel::Net::Http::HttpTransaction& transaction, Qel::Base::ByteBuffer* message, int length);
    void uninitThreads();

    // Framework operations.
    bool SignIn(PresenceStatus* status);
    void SignOut();
    void SendMessage(Message* message);
    void SetClientPresence(PresenceStatus* status);
    void RefreshLists(bool unused);
    void AddContact(Qel::Base::String* id, Qel::Base::String* nickName, Qel::Base::String* text);
    void DeleteContact(Contact* contact);
    void BlockUnblockContact(Qel::Base::String* id, bool block);
    void AllowPresenceSubscription(Qel::Base::String* id, Qel::Base::String* text);
    void DenyPresenceSubscription(Qel::Base::String* id, Qel::Base::String* text);
    void DisconnectCommand();
    void SendOfflineNotificationCommand(Qel::Base::String token);
    void EnableOrDisableNotifications(bool enable) { notificationsEnabled_ = enable; }
    void Suspend() {}
    bool GetDisconnectRequested() const { return disconnectRequested_; }

    // The changes whose outcome is not known and those waiting for the
    // lists' read (ContactCommands' ListChangeCmd).
    ChangesInDoubt& GetChangesInDoubt() { return changesInDoubt_; }
    // A list came (response thread): the changes that waited for it go
    // where it does not show what they ask; the others are done.
    void SettleHeldChanges(ChangesInDoubt::List list);
    // The changes waiting for a read that cannot come (never sent, refused)
    // or whose bound has come by the tick count (all for -1) fail unsent.
    void FailHeldChanges(long long now = -1);

    void OnSettingChanged(Qel::Base::String& key) override;

private:
    void Queue(BaseCmd* command);
    bool OnCommandThread() const;

    ResponseDelegate* delegate_ = nullptr;
    RequestController* controller_ = nullptr;
    std::unique_ptr<Qel::Io::Registry> registry_;
    ResponseProcessor* responseProcessor_ = nullptr;
    CmdProcessor* cmdProcessor_ = nullptr;
    PictureProcessor* pictureProcessor_ = nullptr;
    AsyncProcessor* asyncProcessor_ = nullptr;
    QuarnSession* quarnSession_ = nullptr;
    std::atomic<bool> disconnectRequested_{false};
    std::mutex textLock_;   // the texts below are read on several threads
    Qel::Base::String cmdServer_;
    Qel::Base::String cometServer_;
    Qel::Base::String quarnId_;
    Qel::Base::String quarnPin_;
    Qel::Base::String lastBlockId_;
    std::unique_ptr<Qel::Net::Http::HttpSession> cmdSession_;
    std::unique_ptr<Qel::Net::Http::HttpTransaction> cmdTransaction_;
    std::unique_ptr<Qel::Net::Http::HttpSession> cometSession_;
    PresenceStatus wantedPresence_;
    std::unique_ptr<Qel::Base::Runtime::Monitor> asyncMonitor_;
    bool asyncOpened_ = false;
    Qel::Base::Runtime::Monitor queueMonitor_;
    Device device_;
    std::atomic<long long> sessionId_{0};
    std::atomic<int> lastSequence_{0};
    std::atomic<int> connectState_{0};
    std::atomic<bool> notificationsEnabled_{false};
    std::atomic<bool> nsFlag_{false};
    std::atomic<bool> signOutQueued_{false};
    std::atomic<int> sequenceCounter_{0};
    bool settingListener_ = false;
    PictureRound pictureRound_{*this};
    ChangesInDoubt changesInDoubt_;
};

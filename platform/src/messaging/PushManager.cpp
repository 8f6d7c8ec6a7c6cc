// Push on this host: a generated registration id, live delivery on the main
// loop, a spool folder for messages that arrive while nobody listens, and
// the "push" control command.

#include "Qel/Messaging/PushManager.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "io/HostFile.h"
#include "messaging/MessageStore.h"
#include "messaging/ScriptedOutcome.h"
#include "security/SecretBytes.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace Messaging {

namespace {

constexpr const char* kUnreadFolder = "Push/Unread";
// A push being handed to the running application: to its listener, until
// the listener returned, or by GetUnreadMessagesN, until the loop turn that
// took it ended. A kill before that leaves it for the next start, which
// moves it to the unread ones.
constexpr const char* kDeliveringFolder = "Push/Delivering";

std::mutex& ManagersLock() {
    static std::mutex lock;
    return lock;
}
std::vector<PushManager*>& Managers() {
    static std::vector<PushManager*> managers;
    return managers;
}
// The event listeners of the constructed managers, by manager.
std::vector<std::pair<PushManager*, IPushEventListener*>>& EventListeners() {
    static std::vector<std::pair<PushManager*, IPushEventListener*>> listeners;
    return listeners;
}

Base::RequestId NextRequestId() {
    static std::atomic<long> next{1};
    return next++;
}

std::string RegistrationPath() { return MessagingPath("Push/registration-id"); }

// The registration id of this host root, made on first use.
std::string RegistrationId() {
    std::string path = RegistrationPath();
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && id.size() > 10) return id;
    std::string random = Security::RandomHex(16);
    if (random.empty()) return std::string();
    id = "qelhost-" + random;
    // Kept where unregistration and the next start find it.
    WriteMessagingFile("Push/registration-id", id + "\n");
    return id;
}

// Spool file: first line the received time in DateTime milliseconds, then the text.
std::string SpoolContent(const Base::String& text, const Base::DateTime& when) {
    return std::to_string(when.GetTicks()) + "\n" + text.ToUtf8();
}

result Spool(const Base::String& text, const Base::DateTime& when) {
    return WriteRecord(kUnreadFolder, "push", SpoolContent(text, when));
}

// Moves a record between the push folders under its own name (so the
// order of arrival stays); false when it could not move, and it stays.
bool MoveRecord(const std::string& path, const char* folder) {
    std::string to = MessagingPath(folder);
    if (to.empty()) return false;
    Io::Internal::CreateParentFolders(to + "/x");
    std::size_t slash = path.rfind('/');
    return std::rename(path.c_str(), (to + path.substr(slash)).c_str()) == 0;
}

// Moves a push no listener took to the unread ones. One that cannot move
// stays where it is, which the next start's recovery moves.
void MoveToUnread(const std::string& path) { MoveRecord(path, kUnreadFolder); }

// Unread pushes GetUnreadMessagesN handed out: their records wait in the
// delivering folder until the loop turn that took them has ended.
struct HandedOut {
    std::string path;
    Base::String text;
    long long ticks;
};
std::mutex& HandedLock() {
    static std::mutex lock;
    return lock;
}
std::vector<HandedOut>& Handed() {
    static std::vector<HandedOut> handed;
    return handed;
}

// The handed-out records go: the application had the turn to keep them.
void RemoveHandedOut() {
    std::vector<HandedOut> done;
    {
        std::lock_guard<std::mutex> guard(HandedLock());
        done.swap(Handed());
    }
    for (const HandedOut& record : done) std::remove(record.path.c_str());
}

// Removes the handed-out records once this turn has ended: the posted task
// runs in a later turn, or is dropped when the loop ends first (a stop in
// the same turn), and either way its guard removes them. Without a loop
// there is no turn to wait for.
void RemoveHandedOutAfterThisTurn() {
    struct Remover {
        ~Remover() { RemoveHandedOut(); }
    };
    Host::EventLoop* loop = Host::EventLoop::Current();
    auto remover = std::make_shared<Remover>();
    if (loop == nullptr || !loop->Post([remover] {})) remover.reset();
}

// Takes the handed-out record of `message` back to the unread ones, in its
// place among them; false when none waits for it (its turn has ended).
bool PutBackHandedOut(const PushMessage& message) {
    std::lock_guard<std::mutex> guard(HandedLock());
    auto& handed = Handed();
    long long ticks = message.GetReceivedTime().GetTicks();
    for (auto it = handed.begin(); it != handed.end(); ++it) {
        if (it->ticks != ticks || it->text != message.GetText()) continue;
        if (!MoveRecord(it->path, kUnreadFolder)) return false;
        handed.erase(it);
        return true;
    }
    return false;
}

// The push being handed to the listeners (main loop only), and whether one
// of them left it unread; an outer one is kept while a listener's nested
// loop hands another.
struct Handing {
    const PushMessage* message;
    bool leftUnread;
};
Handing* g_handing = nullptr;

// Pushes a killed run was handing over go back to the unread ones; once
// per run, before this run's first delivery.
void RecoverUndelivered() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const std::string& path : ListRecords(kDeliveringFolder)) MoveToUnread(path);
    });
}

bool HasListeners() {
    std::lock_guard<std::mutex> guard(ManagersLock());
    return !EventListeners().empty();
}

// Hands the push kept at `kept` to the listeners on this (the main) loop;
// the record goes once they returned, or to the unread ones when none
// listens any more or one left it unread. True when a listener left it.
bool Deliver(const Base::String& text, const Base::DateTime& when, const std::string& kept) {
    std::vector<std::pair<PushManager*, IPushEventListener*>> targets;
    {
        std::lock_guard<std::mutex> guard(ManagersLock());
        targets = EventListeners();
    }
    if (targets.empty()) {
        MoveToUnread(kept);   // the manager went away before delivery: spooled as for no manager
        return false;
    }
    PushMessage message(text, when);
    Handing handing{&message, false};
    Handing* outer = g_handing;
    g_handing = &handing;
    for (const auto& [manager, listener] : targets) {
        bool live;
        {
            std::lock_guard<std::mutex> guard(ManagersLock());
            auto& list = Managers();
            live = std::find(list.begin(), list.end(), manager) != list.end();
        }
        if (live) listener->OnPushMessageReceived(message);
    }
    g_handing = outer;
    if (handing.leftUnread) {
        MoveToUnread(kept);
        return true;
    }
    std::remove(kept.c_str());
    return false;
}

// Keeps the push in the root before anything else: spooled when nobody
// listens, else in the delivering folder for Deliver.
result Keep(const Base::String& text, const Base::DateTime& when, bool& listening, std::string& kept) {
    listening = HasListeners();
    if (!listening) return Spool(text, when);
    return WriteRecord(kDeliveringFolder, "push", SpoolContent(text, when), &kept);
}

std::string Joined(const std::vector<std::string>& args, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
    return text;
}

// The reply to a push the root had no room for: what the write met.
std::string NoRoomFor(const char* folder, int error) {
    const char* met = error == EFBIG    ? "the file-size limit"
                      : error == EDQUOT ? "the disk quota"
                                        : "a full disk";
    return std::string("error E_STORAGE_FULL the push was not kept (nor delivered): writing it to Messaging/") + folder +
           " met " + met + " (" + std::strerror(error) + ")";
}

std::string PushCommand(const std::vector<std::string>& args) {
    const char* usage = "error usage: push <text> | push register|unregister ok|silent|fail <result> [code [message]]";
    if (args.size() >= 2 && (args[0] == "register" || args[0] == "unregister")) {
        std::string outcome = Joined(args, 1);
        result r = args[0] == "register" ? PushManager::SetRegistrationOutcome(outcome)
                                         : PushManager::SetUnregistrationOutcome(outcome);
        return r == E_SUCCESS ? std::string("ok") : std::string(usage);
    }
    if (args.size() != 1) return usage;
    // Answered once the push is the application's: its listener returned,
    // or (nobody listening) it is spooled for GetUnreadMessagesN; "ok unread"
    // when a listener left it unread.
    Base::String text = Base::String::FromUtf8(args[0]);
    Base::DateTime when = NowUtc();
    bool listening = false;
    std::string kept;
    result r = Keep(text, when, listening, kept);
    if (r == E_STORAGE_FULL) return NoRoomFor(listening ? kDeliveringFolder : kUnreadFolder, errno);
    if (r != E_SUCCESS) return std::string("error ") + GetErrorMessage(r);
    if (listening && Deliver(text, when, kept)) return "ok unread";
    return "ok";
}

const bool registered = [] {
    Host::ControlChannel::Register("push", PushCommand);
    return true;
}();

}  // namespace

PushManager::~PushManager() {
    std::lock_guard<std::mutex> guard(ManagersLock());
    auto& list = Managers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto& listeners = EventListeners();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [this](const auto& entry) { return entry.first == this; }),
                    listeners.end());
}

result PushManager::Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener) {
    if (managerListener_ != nullptr) return E_INVALID_STATE;
    managerListener_ = &managerListener;
    eventListener_ = &eventListener;
    alive_ = std::make_shared<bool>(true);
    RecoverUndelivered();
    std::lock_guard<std::mutex> guard(ManagersLock());
    Managers().push_back(this);
    EventListeners().emplace_back(this, &eventListener);
    return E_SUCCESS;
}

result PushManager::RegisterPushService(Base::RequestId& reqId) {
    if (managerListener_ == nullptr) return E_INVALID_STATE;
    if (!Host::DeviceProfile::GetBool("push.available", true)) return E_SERVICE_UNAVAILABLE;
    std::string id = RegistrationId();
    if (id.empty()) return E_SYSTEM;
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    IPushManagerListener* listener = managerListener_;
    Base::String token(id.c_str());
    ScriptedOutcome outcome = ReadScriptedOutcome("push.register");
    if (outcome.kind == ScriptedOutcome::Silent) {   // accepted, never answered
        if (Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
        reqId = request;
        return E_SUCCESS;
    }
    if (!RunLater([alive, listener, request, token, outcome] {
            if (alive.expired()) return;
            if (outcome.kind == ScriptedOutcome::Fail)
                listener->OnPushServiceRegistered(request, Base::String(), outcome.failure,
                                                  Base::String(outcome.errorCode.c_str()),
                                                  Base::String(outcome.errorMessage.c_str()));
            else
                listener->OnPushServiceRegistered(request, token, E_SUCCESS, Base::String(), Base::String());
        })) {
        return E_INVALID_STATE;
    }
    reqId = request;
    return E_SUCCESS;
}

result PushManager::UnregisterPushService(Base::RequestId& reqId) {
    if (managerListener_ == nullptr) return E_INVALID_STATE;
    if (!Host::DeviceProfile::GetBool("push.available", true)) return E_SERVICE_UNAVAILABLE;
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    IPushManagerListener* listener = managerListener_;
    ScriptedOutcome outcome = ReadScriptedOutcome("push.unregister");
    if (outcome.kind == ScriptedOutcome::Silent) {   // accepted, never answered; still registered
        if (Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
        reqId = request;
        return E_SUCCESS;
    }
    if (!RunLater([alive, listener, request, outcome] {
            if (outcome.kind == ScriptedOutcome::Fail) {
                if (!alive.expired())
                    listener->OnPushServiceUnregistered(request, outcome.failure,
                                                        Base::String(outcome.errorCode.c_str()),
                                                        Base::String(outcome.errorMessage.c_str()));
                return;
            }
            std::remove(RegistrationPath().c_str());
            if (!alive.expired()) listener->OnPushServiceUnregistered(request, E_SUCCESS, Base::String(), Base::String());
        })) {
        return E_INVALID_STATE;
    }
    reqId = request;
    return E_SUCCESS;
}

Base::Collection::IList* PushManager::GetUnreadMessagesN() { return GetUnreadMessagesN(-1); }

Base::Collection::IList* PushManager::GetUnreadMessagesN(int count) {
    RecoverUndelivered();
    auto* list = new Base::Collection::ArrayList();
    list->Construct();
    std::vector<HandedOut> taken;
    for (const std::string& path : ListRecords(kUnreadFolder)) {
        if (count >= 0 && list->GetCount() >= count) break;
        std::ifstream in(path, std::ios::binary);
        std::string stamp;
        if (!in || !std::getline(in, stamp)) continue;
        std::ostringstream rest;
        rest << in.rdbuf();
        in.close();
        long long ticks = 0;
        Base::DateTime when;
        if (System::ParseInteger(stamp, ticks)) when.SetValue(Base::TimeSpan(ticks));
        // Handed out once: out of the unread ones now, gone once this turn
        // has ended; a kill before that hands it again at the next start.
        // (One that cannot move goes at once.)
        std::string handing = MessagingPath(kDeliveringFolder) + path.substr(path.rfind('/'));
        Base::String text(rest.str().c_str());
        list->Add(new PushMessage(text, when));
        if (MoveRecord(path, kDeliveringFolder))
            taken.push_back(HandedOut{handing, text, when.GetTicks()});
        else
            std::remove(path.c_str());
    }
    if (!taken.empty()) {
        {
            std::lock_guard<std::mutex> guard(HandedLock());
            auto& handed = Handed();
            handed.insert(handed.end(), taken.begin(), taken.end());
        }
        RemoveHandedOutAfterThisTurn();
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result PushManager::LeaveUnread(const PushMessage& message) {
    if (managerListener_ == nullptr) return E_INVALID_STATE;
    if (g_handing != nullptr && g_handing->message == &message) {
        g_handing->leftUnread = true;
        return E_SUCCESS;
    }
    if (PutBackHandedOut(message)) return E_SUCCESS;
    return Spool(message.GetText(), message.GetReceivedTime());
}

result PushManager::InjectPushMessage(const Base::String& text) {
    Base::DateTime when = NowUtc();
    bool listening = false;
    std::string kept;
    result r = Keep(text, when, listening, kept);
    if (r != E_SUCCESS || !listening) return r;
    if (System::PostToMainLoop([text, when, kept] { Deliver(text, when, kept); })) return E_SUCCESS;
    MoveToUnread(kept);
    return E_SUCCESS;
}

result PushManager::SetRegistrationOutcome(const std::string& outcome) {
    return StoreScriptedOutcome("push.register", outcome);
}

result PushManager::SetUnregistrationOutcome(const std::string& outcome) {
    return StoreScriptedOutcome("push.unregister", outcome);
}

}}  // namespace Qel::Messaging

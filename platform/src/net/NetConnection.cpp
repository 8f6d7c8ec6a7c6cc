/*
 * Runs a connection as a state machine whose changes are reported through the event loop it was
 * constructed on. Start and Stop only set an intermediate state and post a task; the task goes on
 * only if that state still holds, and Deliver then sets the final state and calls the listeners.
 * Host events such as a lost network enter through an observer and end in the same Deliver.
 * Construct must succeed before Start, Stop or Close.
 */
#include "Qel/Net/NetConnection.h"

#include <algorithm>

#include "Qel/Host/EventLoop.h"
#include "Qel/Net/INetConnectionEventListener.h"
#include "net/NetHostState.h"

namespace Qel { namespace Net {

namespace {
enum Event { kStarted, kStopped, kSuspended, kResumed };
}

// What outlives the connection for a moment: its loop and its observer id.
// Posted events hold a weak reference and drop out once the connection is gone.
struct NetConnection::Shared {
    Host::EventLoop* loop = nullptr;
    int observer = 0;
    NetConnection* owner = nullptr;
};

NetConnection::NetConnection() = default;

NetConnection::~NetConnection() {
    // Without a successful Construct there is no shared_ and no observer to remove.
    if (shared_) NetHostState::Get().RemoveObserver(shared_->observer);
}

result NetConnection::Construct(NetAccountId accountId) {
    if (shared_) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return E_INVALID_STATE;
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Checked before any member is set, so after an unknown account Construct can be tried
        // again.
        if (!state.FindAccountLocked(accountId)) return E_INVALID_ARG;
    }
    account_ = accountId;
    shared_ = std::make_shared<Shared>();
    shared_->loop = loop;
    shared_->owner = this;
    std::weak_ptr<Shared> weak = shared_;
    // The observer captures a weak pointer because the connection itself owns the shared part; a
    // strong one would keep that part alive for as long as the observer is registered.
    shared_->observer = state.AddObserver(*loop, [weak](const NetHostEvent& event) {
        auto shared = weak.lock();
        if (!shared) return;
        NetConnection& self = *shared->owner;
        // STARTING counts as up, so losing the network before the start task has run stops the
        // connection, and that task then finds another state and drops out. STOPPING does not
        // count, so a stop under way is not reported twice.
        bool up = self.state_ == NET_CONNECTION_STATE_STARTED || self.state_ == NET_CONNECTION_STATE_STARTING ||
                  self.state_ == NET_CONNECTION_STATE_SUSPENDED || self.state_ == NET_CONNECTION_STATE_RESUMED;
        // info_ exists only after a successful start. A Wi-Fi loss during STARTING is therefore
        // ignored here and noticed by the start task, which checks wifiConnected itself.
        bool wifiLink = self.info_ && self.info_->GetBearerType() == NET_BEARER_WIFI;
        if (up && (event.kind == NetHostEvent::NetworkDown || (wifiLink && event.kind == NetHostEvent::WifiDisconnected)))
            self.Deliver(kStopped, E_NETWORK_UNAVAILABLE);
        else if (event.kind == NetHostEvent::Suspended && up)
            self.Deliver(kSuspended, E_SUCCESS);
        else if (event.kind == NetHostEvent::Resumed && self.state_ == NET_CONNECTION_STATE_SUSPENDED)
            self.Deliver(kResumed, E_SUCCESS);
    });
    state_ = NET_CONNECTION_STATE_NONE;
    return E_SUCCESS;
}

result NetConnection::AddNetConnectionListener(INetConnectionEventListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return E_OBJ_ALREADY_EXIST;
    listeners_.push_back(&listener);
    return E_SUCCESS;
}

result NetConnection::RemoveNetConnectionListener(INetConnectionEventListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (it == listeners_.end()) return E_OBJ_NOT_FOUND;
    listeners_.erase(it);
    return E_SUCCESS;
}

result NetConnection::Start() {
    if (!shared_) return E_INVALID_STATE;
    if (state_ == NET_CONNECTION_STATE_STARTING || state_ == NET_CONNECTION_STATE_STARTED) return E_INVALID_STATE;
    // Set before posting, so a second Start is refused while the first is pending.
    state_ = NET_CONNECTION_STATE_STARTING;
    std::weak_ptr<Shared> weak = shared_;
    shared_->loop->Post([weak] {
        auto shared = weak.lock();
        // A Stop or Close made after Start has changed the state by now, and the start is then not
        // reported at all.
        if (!shared || shared->owner->state_ != NET_CONNECTION_STATE_STARTING) return;
        NetHostState& state = NetHostState::Get();
        bool up = state.available.load();
        bool wifi = false;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            const NetAccount* account = state.FindAccountLocked(shared->owner->account_);
            wifi = account && account->bearer == NET_BEARER_WIFI;
            // A Wi-Fi account needs both the network and the Wi-Fi link; other accounts need only
            // the network.
            if (wifi) up = up && state.wifiConnected;
        }
        shared->owner->Deliver(kStarted, up ? E_SUCCESS : E_NETWORK_UNAVAILABLE);
    });
    return E_SUCCESS;
}

result NetConnection::Stop() {
    if (!shared_) return E_INVALID_STATE;
    if (state_ == NET_CONNECTION_STATE_NONE || state_ == NET_CONNECTION_STATE_STOPPED ||
        state_ == NET_CONNECTION_STATE_STOPPING)
        return E_INVALID_STATE;
    // Also overtakes a pending start: its task no longer finds STARTING, so listeners hear only of
    // the stop.
    state_ = NET_CONNECTION_STATE_STOPPING;
    std::weak_ptr<Shared> weak = shared_;
    shared_->loop->Post([weak] {
        auto shared = weak.lock();
        if (shared && shared->owner->state_ == NET_CONNECTION_STATE_STOPPING) shared->owner->Deliver(kStopped, E_SUCCESS);
    });
    return E_SUCCESS;
}

// Takes effect at once and tells no listener. Pending start and stop tasks find the state changed
// and do nothing. The observer stays registered until destruction, and the connection can be
// started again.
result NetConnection::Close() {
    if (!shared_) return E_INVALID_STATE;
    state_ = NET_CONNECTION_STATE_STOPPED;
    info_.reset();
    return E_SUCCESS;
}

// Applies the event to the state, then tells every listener; a listener may
// delete the connection, after which nothing more is touched.
void NetConnection::Deliver(int event, result r) {
    switch (event) {
        case kStarted:
            if (r == E_SUCCESS) {
                state_ = NET_CONNECTION_STATE_STARTED;
                // Packet data is the fallback if the account has disappeared since Construct.
                NetBearerType bearer = NET_BEARER_PS;
                {
                    NetHostState& state = NetHostState::Get();
                    // The lock ends with this block and is not held when the listeners are called.
                    // A listener that queries NetAccountManager takes the same mutex and would
                    // otherwise deadlock.
                    std::lock_guard<std::mutex> lock(state.mutex);
                    if (const NetAccount* account = state.FindAccountLocked(account_)) bearer = account->bearer;
                }
                Ip4Address local(HostLocalIpv4());
                // Only a Wi-Fi connection is given the local address; for any other bearer null is
                // passed.
                info_ = std::make_unique<NetConnectionInfo>(bearer, bearer == NET_BEARER_WIFI ? &local : nullptr);
            } else {
                // A failed start ends in STOPPED, from which Start may be tried again. Listeners
                // still get OnNetConnectionStarted, with the failure as its result.
                state_ = NET_CONNECTION_STATE_STOPPED;
            }
            break;
        case kStopped:
            state_ = NET_CONNECTION_STATE_STOPPED;
            info_.reset();
            break;
        case kSuspended: state_ = NET_CONNECTION_STATE_SUSPENDED; break;
        case kResumed: state_ = NET_CONNECTION_STATE_RESUMED; break;
    }
    std::weak_ptr<Shared> alive = shared_;
    // A copy, since listeners may add or remove entries during the calls. One added meanwhile does
    // not hear of this event.
    std::vector<INetConnectionEventListener*> listeners = listeners_;
    for (INetConnectionEventListener* listener : listeners) {
        if (alive.expired()) return;
        // Skips a listener that an earlier one removed during this round, as it may no longer
        // exist.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        switch (event) {
            case kStarted: listener->OnNetConnectionStarted(*this, r); break;
            case kStopped: listener->OnNetConnectionStopped(*this, r); break;
            case kSuspended: listener->OnNetConnectionSuspended(*this); break;
            case kResumed: listener->OnNetConnectionResumed(*this); break;
        }
    }
}

}}  // namespace Qel::Net

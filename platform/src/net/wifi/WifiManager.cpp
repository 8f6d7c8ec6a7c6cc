#include "Qel/Net/Wifi/WifiManager.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "net/NetHostState.h"

namespace Qel { namespace Net { namespace Wifi {

struct WifiManager::Shared {
    Host::EventLoop* loop = nullptr;
    IWifiManagerEventListener* listener = nullptr;
};

namespace {

// Applies a change to the shared state and tells every manager.
void Change(NetHostEvent event, bool activated, bool connected, const std::string& ssid) {
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.wifiActivated = activated;
        state.wifiConnected = connected;
        state.wifiSsid = connected ? ssid : "";
        if (event.kind == NetHostEvent::WifiRssi) state.wifiRssi = event.rssi;
    }
    state.Broadcast(event);
}

void Deliver(IWifiManagerEventListener& listener, const NetHostEvent& event) {
    switch (event.kind) {
        case NetHostEvent::WifiActivated: listener.OnWifiActivated(E_SUCCESS); break;
        case NetHostEvent::WifiDeactivated: listener.OnWifiDeactivated(E_SUCCESS); break;
        case NetHostEvent::WifiConnected: listener.OnWifiConnected(Base::String(event.ssid.c_str()), E_SUCCESS); break;
        case NetHostEvent::WifiDisconnected: listener.OnWifiDisconnected(); break;
        case NetHostEvent::WifiRssi: listener.OnWifiRssiChanged(event.rssi); break;
        default: break;
    }
}

}  // namespace

WifiManager::WifiManager() = default;

WifiManager::~WifiManager() {
    if (observer_) NetHostState::Get().RemoveObserver(observer_);
}

result WifiManager::Construct(IWifiManagerEventListener& listener) {
    if (shared_) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return E_INVALID_STATE;
    shared_ = std::make_shared<Shared>();
    shared_->loop = loop;
    shared_->listener = &listener;
    std::weak_ptr<Shared> weak = shared_;
    observer_ = NetHostState::Get().AddObserver(*loop, [weak](const NetHostEvent& event) {
        if (auto shared = weak.lock()) Deliver(*shared->listener, event);
    });
    return E_SUCCESS;
}

result WifiManager::Activate() {
    if (!shared_) return E_INVALID_STATE;
    if (IsActivated()) return E_INVALID_STATE;
    WifiHost::SetActivated(true);
    return E_SUCCESS;
}

result WifiManager::Deactivate() {
    if (!shared_) return E_INVALID_STATE;
    if (!IsActivated()) return E_INVALID_STATE;
    WifiHost::SetActivated(false);
    return E_SUCCESS;
}

bool WifiManager::IsActivated() const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.wifiActivated;
}

bool WifiManager::IsConnected() const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.wifiConnected;
}

WifiBssInfo* WifiManager::GetConnectionTargetInfoN() const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.wifiConnected) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new WifiBssInfo(Base::String(state.wifiSsid.c_str()), state.wifiRssi);
}

result WifiManager::Scan() {
    if (!shared_) return E_INVALID_STATE;
    if (!IsActivated()) return E_INVALID_STATE;
    // What is visible now; the answer arrives through the loop.
    std::string ssid;
    long rssi = 0;
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.wifiConnected) ssid = state.wifiSsid;
        rssi = state.wifiRssi;
    }
    std::weak_ptr<Shared> weak = shared_;
    shared_->loop->Post([weak, ssid, rssi] {
        auto shared = weak.lock();
        if (!shared) return;
        auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
        list->Construct();
        if (!ssid.empty()) list->Add(new WifiBssInfo(Base::String(ssid.c_str()), rssi));
        shared->listener->OnWifiScanCompletedN(list, E_SUCCESS);
    });
    return E_SUCCESS;
}

void WifiHost::SetActivated(bool activated) {
    NetHostState& state = NetHostState::Get();
    bool wasConnected;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.wifiActivated == activated) return;
        wasConnected = state.wifiConnected;
    }
    if (!activated && wasConnected) Change({NetHostEvent::WifiDisconnected}, true, false, "");
    Change({activated ? NetHostEvent::WifiActivated : NetHostEvent::WifiDeactivated}, activated, false, "");
}

void WifiHost::SetConnected(const Base::String& ssid) {
    if (ssid.IsEmpty()) return SetDisconnected();
    SetActivated(true);
    NetHostEvent event{NetHostEvent::WifiConnected};
    event.ssid = ssid.ToUtf8();
    Change(event, true, true, event.ssid);
}

void WifiHost::SetDisconnected() {
    NetHostState& state = NetHostState::Get();
    bool activated;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.wifiConnected) return;
        activated = state.wifiActivated;
    }
    Change({NetHostEvent::WifiDisconnected}, activated, false, "");
}

void WifiHost::SetRssi(long rssi) {
    NetHostState& state = NetHostState::Get();
    bool activated, connected;
    std::string ssid;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        activated = state.wifiActivated;
        connected = state.wifiConnected;
        ssid = state.wifiSsid;
    }
    NetHostEvent event{NetHostEvent::WifiRssi};
    event.rssi = rssi;
    Change(event, activated, connected, ssid);
}

}}}  // namespace Qel::Net::Wifi

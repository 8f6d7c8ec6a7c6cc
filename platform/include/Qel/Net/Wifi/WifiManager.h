#pragma once
// The device's Wi-Fi as seen by an application. This host has no Wi-Fi of
// its own: a stand-in keeps the state (switched off and not connected at
// start), and tests change it with WifiHost; each change reaches every
// constructed manager as an event on its owning thread's loop. Activate,
// Deactivate and Scan answer through the listener as well. No callback
// reaches a deleted manager.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Wifi/WifiBssInfo.h"

namespace Qel { namespace Net { namespace Wifi {

class IWifiManagerEventListener;

class WifiManager : public Base::Object {
public:
    WifiManager();
    ~WifiManager() override;
    WifiManager(const WifiManager&) = delete;
    WifiManager& operator=(const WifiManager&) = delete;

    // E_INVALID_STATE when already constructed or the thread has no event loop.
    result Construct(IWifiManagerEventListener& listener);
    result Activate();
    result Deactivate();
    bool IsActivated() const;
    bool IsConnected() const;
    // The connected access point, or null with E_INVALID_STATE when none.
    WifiBssInfo* GetConnectionTargetInfoN() const;
    // Reports the visible access points (the connected one, if any).
    result Scan();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    int observer_ = 0;
};

// Test controls of the host's Wi-Fi stand-in (any thread).
class WifiHost {
public:
    static void SetActivated(bool activated);
    // Connecting also activates; an empty ssid disconnects.
    static void SetConnected(const Base::String& ssid);
    static void SetDisconnected();
    static void SetRssi(long rssi);
};

}}}  // namespace Qel::Net::Wifi

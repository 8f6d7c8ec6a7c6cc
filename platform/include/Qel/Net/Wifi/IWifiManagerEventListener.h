#pragma once
// Wi-Fi events, delivered on the thread that constructed the WifiManager.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Wifi {

class IWifiManagerEventListener {
public:
    virtual ~IWifiManagerEventListener() = default;
    virtual void OnWifiActivated(result r) = 0;
    virtual void OnWifiDeactivated(result r) = 0;
    virtual void OnWifiConnected(const Base::String& ssid, result r) = 0;
    virtual void OnWifiDisconnected() = 0;
    virtual void OnWifiRssiChanged(long rssi) = 0;
    // The listener owns the list and its WifiBssInfo elements.
    virtual void OnWifiScanCompletedN(const Base::Collection::IList* pWifiBssInfoList, result r) = 0;
};

}}}  // namespace Qel::Net::Wifi

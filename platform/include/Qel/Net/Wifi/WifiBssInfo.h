#pragma once
// One access point: its SSID and signal strength (dBm). Value object.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Wifi {

class WifiBssInfo : public Base::Object {
public:
    WifiBssInfo(const Base::String& ssid, long rssi) : ssid_(ssid), rssi_(rssi) {}
    Base::String GetSsid() const { return ssid_; }
    long GetRssi() const { return rssi_; }

private:
    Base::String ssid_;
    long rssi_;
};

}}}  // namespace Qel::Net::Wifi

#pragma once
// Told by the Wi-Fi manager when the connected access point has proved
// routable. Implemented by the HTTP connection; main thread.

class IMirelNetWifiMgrNotifier {
public:
    virtual void NotifyRoutableWifiConnected() = 0;

protected:
    ~IMirelNetWifiMgrNotifier() = default;
};

#pragma once
// The mobile network's service state, from the device profile
// ("network.call_service", "network.data_service", "network.roaming").
// Changes reach the listener on the main loop. Created and deleted on the
// main thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Telephony/ITelephonyNetworkEventListener.h"
#include "Qel/Telephony/NetworkStatus.h"

namespace Qel { namespace Telephony {

class NetworkManager : public Base::Object {
public:
    NetworkManager() = default;
    ~NetworkManager() override;
    // E_INVALID_STATE when already constructed.
    result Construct(ITelephonyNetworkEventListener& listener);
    // E_INVALID_STATE before Construct.
    result GetNetworkStatus(NetworkStatus& networkStatus) const;

private:
    void OnProfileChanged();

    ITelephonyNetworkEventListener* listener_ = nullptr;
    int observerId_ = 0;
    NetworkStatus last_;
};

}}  // namespace Qel::Telephony

#pragma once
// Told when the mobile network's service state changes; main loop.

#include "Qel/Telephony/NetworkStatus.h"

namespace Qel { namespace Telephony {

class ITelephonyNetworkEventListener {
public:
    virtual ~ITelephonyNetworkEventListener() = default;
    virtual void OnTelephonyNetworkStatusChanged(const NetworkStatus& networkStatus) = 0;
};

}}  // namespace Qel::Telephony

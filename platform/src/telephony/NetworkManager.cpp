// Mobile network status from the device profile.

#include "Qel/Telephony/NetworkManager.h"

#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace Telephony {

namespace {

NetworkStatus CurrentStatus() {
    return NetworkStatus(Host::DeviceProfile::GetBool("network.call_service", true),
                         Host::DeviceProfile::GetBool("network.data_service", true),
                         Host::DeviceProfile::GetBool("network.roaming", false));
}

}  // namespace

NetworkManager::~NetworkManager() {
    if (observerId_ != 0) Host::DeviceProfile::RemoveObserver(observerId_);
}

result NetworkManager::Construct(ITelephonyNetworkEventListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    last_ = CurrentStatus();
    observerId_ = Host::DeviceProfile::AddObserver([this](const std::string& key) {
        if (key.compare(0, 8, "network.") == 0) OnProfileChanged();
    });
    return E_SUCCESS;
}

result NetworkManager::GetNetworkStatus(NetworkStatus& networkStatus) const {
    if (listener_ == nullptr) return E_INVALID_STATE;
    networkStatus = CurrentStatus();
    return E_SUCCESS;
}

void NetworkManager::OnProfileChanged() {
    NetworkStatus status = CurrentStatus();
    if (status.Equals(last_)) return;
    last_ = status;
    listener_->OnTelephonyNetworkStatusChanged(status);
}

}}  // namespace Qel::Telephony

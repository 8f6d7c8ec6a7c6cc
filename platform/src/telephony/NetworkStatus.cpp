// Network status values.

#include "Qel/Telephony/NetworkStatus.h"

namespace Qel { namespace Telephony {

bool NetworkStatus::Equals(const Base::Object& other) const {
    const NetworkStatus* status = dynamic_cast<const NetworkStatus*>(&other);
    return status != nullptr && status->call_ == call_ && status->data_ == data_ && status->roaming_ == roaming_;
}

}}  // namespace Qel::Telephony

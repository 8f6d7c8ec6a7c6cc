#pragma once
// The mobile network's service state as NetworkManager reports it. A value.

#include "Qel/Base/Object.h"

namespace Qel { namespace Telephony {

class NetworkStatus : public Base::Object {
public:
    NetworkStatus() = default;
    NetworkStatus(bool callService, bool dataService, bool roaming)
        : call_(callService), data_(dataService), roaming_(roaming) {}
    ~NetworkStatus() override = default;
    bool IsCallServiceAvailable() const { return call_; }
    bool IsDataServiceAvailable() const { return data_; }
    bool IsRoaming() const { return roaming_; }
    bool Equals(const Base::Object& other) const override;

private:
    bool call_ = false;
    bool data_ = false;
    bool roaming_ = false;
};

}}  // namespace Qel::Telephony

#include "Qel/Net/NetEndPoint.h"

namespace Qel { namespace Net {

NetEndPoint::NetEndPoint(const IpAddress& address, unsigned short port) : address_(address.CloneN()), port_(port) {}

NetEndPoint::NetEndPoint(const NetEndPoint& other) : address_(other.address_->CloneN()), port_(other.port_) {}

NetEndPoint& NetEndPoint::operator=(const NetEndPoint& other) {
    if (this != &other) {
        address_.reset(other.address_->CloneN());
        port_ = other.port_;
    }
    return *this;
}

NetEndPoint::~NetEndPoint() = default;

NetAddressFamily NetEndPoint::GetNetAddressFamily() const { return address_->GetNetAddressFamily(); }

bool NetEndPoint::Equals(const Base::Object& other) const {
    const auto* end = dynamic_cast<const NetEndPoint*>(&other);
    return end && end->port_ == port_ && end->address_->Equals(*address_);
}

int NetEndPoint::GetHashCode() const { return address_->GetHashCode() * 31 + port_; }

}}  // namespace Qel::Net

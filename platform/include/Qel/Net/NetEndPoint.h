/*
 * Joins an IP address, held through its abstract base so either family fits, to a port number.
 */
#pragma once
// An address and port pair (value object). The address is copied.

#include <memory>

#include "Qel/Net/IpAddress.h"

namespace Qel { namespace Net {

class NetEndPoint : public Base::Object {
public:
    NetEndPoint(const IpAddress& address, unsigned short port);
    NetEndPoint(const NetEndPoint& other);
    NetEndPoint& operator=(const NetEndPoint& other);
    ~NetEndPoint() override;

    // Still owned by this object; the caller must not delete it.
    const IpAddress* GetAddress() const { return address_.get(); }
    unsigned short GetPort() const { return port_; }
    NetAddressFamily GetNetAddressFamily() const;
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

private:
    // A unique_ptr cannot be copied, so the class declares its own copy constructor and
    // assignment.
    std::unique_ptr<IpAddress> address_;
    unsigned short port_;
};

}}  // namespace Qel::Net

#pragma once
// An IPv4 address. Built from dotted text ("127.0.0.1") or from a 32-bit
// value in host byte order; text that is not a dotted IPv4 address leaves
// the address 0.0.0.0 and sets the last result to E_INVALID_ARG.

#include <cstdint>

#include "Qel/Net/IpAddress.h"

namespace Qel { namespace Net {

class Ip4Address : public IpAddress {
public:
    explicit Ip4Address(const Base::String& text);
    explicit Ip4Address(unsigned long hostOrderAddress);
    Ip4Address(const Ip4Address& other) = default;
    Ip4Address& operator=(const Ip4Address& other) = default;
    ~Ip4Address() override = default;

    NetAddressFamily GetNetAddressFamily() const override { return NET_AF_IPV4; }
    result GetAddress(Base::ByteBuffer& address) const override;
    // The address in host byte order.
    result GetAddress(unsigned long& hostOrderAddress) const;
    Base::String ToString() const override;
    IpAddress* CloneN() const override;
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    // Host byte order.
    std::uint32_t GetValue() const { return value_; }

private:
    std::uint32_t value_ = 0;
};

}}  // namespace Qel::Net

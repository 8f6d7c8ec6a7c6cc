/*
 * Keeps an IPv4 address as one 32-bit number in host byte order and converts it to and from text
 * and bytes. Network order appears only around the inet_pton and inet_ntop calls.
 */
#include "Qel/Net/Ip4Address.h"

#include <arpa/inet.h>

namespace Qel { namespace Net {

// A constructor returns no result, so callers must read the last result to learn whether the text
// was an address.
Ip4Address::Ip4Address(const Base::String& text) {
    in_addr addr{};
    if (inet_pton(AF_INET, text.ToUtf8().c_str(), &addr) == 1) {
        value_ = ntohl(addr.s_addr);
        SetLastResult(E_SUCCESS);
    } else {
        SetLastResult(E_INVALID_ARG);
    }
}

Ip4Address::Ip4Address(unsigned long hostOrderAddress) : value_(static_cast<std::uint32_t>(hostOrderAddress)) {}

result Ip4Address::GetAddress(Base::ByteBuffer& address) const {
    // Highest byte first, whatever the host's byte order: 0x01020304 gives 1, 2, 3, 4.
    const byte bytes[4] = {static_cast<byte>(value_ >> 24), static_cast<byte>(value_ >> 16),
                           static_cast<byte>(value_ >> 8), static_cast<byte>(value_)};
    return address.SetArray(bytes, 0, 4);
}

result Ip4Address::GetAddress(unsigned long& hostOrderAddress) const {
    hostOrderAddress = value_;
    return E_SUCCESS;
}

Base::String Ip4Address::ToString() const {
    in_addr addr{htonl(value_)};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return Base::String(text);
}

IpAddress* Ip4Address::CloneN() const { return new Ip4Address(*this); }

bool Ip4Address::Equals(const Base::Object& other) const {
    // The cast gives null for an object of another type, which then compares unequal.
    const auto* ip = dynamic_cast<const Ip4Address*>(&other);
    return ip && ip->value_ == value_;
}

int Ip4Address::GetHashCode() const { return static_cast<int>(value_); }

}}  // namespace Qel::Net

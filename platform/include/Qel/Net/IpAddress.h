#pragma once
// Base of the IP address classes (value objects, any thread). Equality is
// by family and address bytes.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Net {

class IpAddress : public Base::Object {
public:
    ~IpAddress() override = default;
    virtual NetAddressFamily GetNetAddressFamily() const = 0;
    // The address bytes in network order, written at the buffer's position.
    virtual result GetAddress(Base::ByteBuffer& address) const = 0;
    // Dotted (IPv4) or colon (IPv6) text.
    virtual Base::String ToString() const = 0;
    virtual IpAddress* CloneN() const = 0;
};

}}  // namespace Qel::Net

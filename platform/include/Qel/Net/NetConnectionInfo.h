#pragma once
// What a started connection runs over: its bearer and, on Wi-Fi only, the
// local IPv4 address (the host's address on its default route). Owned by
// the NetConnection that hands it out.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Net {

class NetConnectionInfo : public Base::Object {
public:
    NetConnectionInfo(NetBearerType bearer, const Ip4Address* localAddress);
    ~NetConnectionInfo() override;

    NetBearerType GetBearerType() const { return bearer_; }
    // Null unless the bearer is Wi-Fi.
    const IpAddress* GetLocalAddress() const { return local_.get(); }

private:
    NetBearerType bearer_;
    std::unique_ptr<Ip4Address> local_;
};

}}  // namespace Qel::Net

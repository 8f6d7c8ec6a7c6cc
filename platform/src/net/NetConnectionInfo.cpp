#include "Qel/Net/NetConnectionInfo.h"

namespace Qel { namespace Net {

NetConnectionInfo::NetConnectionInfo(NetBearerType bearer, const Ip4Address* localAddress)
    : bearer_(bearer), local_(localAddress ? new Ip4Address(*localAddress) : nullptr) {}

NetConnectionInfo::~NetConnectionInfo() = default;

}}  // namespace Qel::Net

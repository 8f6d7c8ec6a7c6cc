#pragma once
// Values shared by the network classes: data-account ids, bearers,
// connection states and address families, numbered as the handset does.

namespace Qel { namespace Net {

// A data account; -1 (INVALID_HANDLE) is no account.
typedef int NetAccountId;
constexpr NetAccountId INVALID_HANDLE = -1;

enum NetBearerType {
    NET_BEARER_NONE = 0,
    NET_BEARER_PS = 1,    // packet data
    NET_BEARER_CS = 2,    // circuit switched
    NET_BEARER_WIFI = 3,
};

// 2, 6 and 7 all mean the link is up.
enum NetConnectionState {
    NET_CONNECTION_STATE_NONE = 0,
    NET_CONNECTION_STATE_STARTING = 1,
    NET_CONNECTION_STATE_STARTED = 2,
    NET_CONNECTION_STATE_STOPPING = 3,
    NET_CONNECTION_STATE_STOPPED = 4,
    NET_CONNECTION_STATE_SUSPENDED = 5,
    NET_CONNECTION_STATE_RESUMED = 6,
    NET_CONNECTION_STATE_ACTIVE = 7,
};

enum NetAddressFamily {
    NET_AF_NONE = 0,
    NET_AF_IPV4 = 1,
    NET_AF_IPV6 = 2,
};

}}  // namespace Qel::Net

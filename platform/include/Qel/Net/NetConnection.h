#pragma once
// A data link on one account. On this host the link is the host's own
// network: Start() posts OnNetConnectionStarted(E_SUCCESS) to the owning
// thread's event loop (the thread that constructed the connection), or
// OnNetConnectionStarted(E_NETWORK_UNAVAILABLE) while a test has switched
// the network off (NetConnectionHost), or, for the Wi-Fi account, while the
// host Wi-Fi stand-in is not connected. Switching the network off stops
// every started connection (OnNetConnectionStopped(E_NETWORK_UNAVAILABLE));
// tests can also inject suspend and resume. No callback reaches a deleted
// connection; destroying a started connection does not report a stop.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Net/NetConnectionInfo.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Net {

class INetConnectionEventListener;

class NetConnection : public Base::Object {
public:
    NetConnection();
    ~NetConnection() override;
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // E_INVALID_ARG for an unknown account, E_INVALID_STATE without an event
    // loop on the calling thread or when already constructed.
    result Construct(NetAccountId accountId);
    result AddNetConnectionListener(INetConnectionEventListener& listener);
    result RemoveNetConnectionListener(INetConnectionEventListener& listener);
    result Start();
    result Stop();
    // Drops the link at once, without an event.
    result Close();

    NetConnectionState GetConnectionState() const { return state_; }
    NetAccountId GetNetAccountId() const { return account_; }
    // Null until the connection has started.
    const NetConnectionInfo* GetNetConnectionInfo() const { return info_.get(); }

private:
    struct Shared;
    void Deliver(int event, result r);

    std::shared_ptr<Shared> shared_;
    NetAccountId account_ = INVALID_HANDLE;
    NetConnectionState state_ = NET_CONNECTION_STATE_NONE;
    std::unique_ptr<NetConnectionInfo> info_;
    std::vector<INetConnectionEventListener*> listeners_;
};

}}  // namespace Qel::Net

#pragma once
// Asynchronous host name lookup. GetHostByName returns at once; the lookup
// runs off the calling thread and its answer is delivered to the listener
// on the owning thread's event loop (the thread that constructed the Dns).
// Deleting the Dns cancels delivery: no callback reaches a deleted Dns.
// Several lookups may be pending; each gets its own callback, in the order
// their answers arrive. Failures: E_DNS (name unknown), E_NETWORK_UNAVAILABLE
// (the host connection is switched off), E_INVALID_ARG (empty name).

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net {

class IDnsEventListener;
class NetConnection;

class Dns : public Base::Object {
public:
    Dns();
    ~Dns() override;
    Dns(const Dns&) = delete;
    Dns& operator=(const Dns&) = delete;

    // E_INVALID_STATE when the calling thread has no event loop.
    result Construct(IDnsEventListener& listener);
    result Construct(const NetConnection& netConnection, IDnsEventListener& listener);
    result GetHostByName(const Base::String& hostName);

    struct Shared;  // host side: what a pending lookup reaches

private:
    std::shared_ptr<Shared> shared_;
};

}}  // namespace Qel::Net

#pragma once
// Root of every listener interface: a class that receives platform callbacks
// implements one or more interfaces derived from it. Registering a listener
// never hands over ownership.

namespace Qel { namespace Base { namespace Runtime {

class IEventListener {
public:
    virtual ~IEventListener() = default;
};

}}}  // namespace Qel::Base::Runtime

#pragma once
// Screen on and off; application classes implement it beside Application
// (whose own OnScreenOn/OnScreenOff the one override serves). Main loop.

namespace Qel { namespace System {

class IScreenEventListener {
public:
    virtual ~IScreenEventListener() = default;
    virtual void OnScreenOn() {}
    virtual void OnScreenOff() {}
};

}}  // namespace Qel::System

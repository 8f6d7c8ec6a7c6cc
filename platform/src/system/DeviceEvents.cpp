// Main-loop delivery of device events (see DeviceEvents.h).

#include "system/DeviceEvents.h"

#include <cstdlib>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace System {

bool PostToMainLoop(std::function<void()> task) {
    Host::EventLoop* loop = Host::EventLoop::Main();
    return loop != nullptr && loop->Post(std::move(task));
}

bool ParseInteger(const std::string& text, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

}}  // namespace Qel::System

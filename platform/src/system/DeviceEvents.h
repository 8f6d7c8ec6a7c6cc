#pragma once
// Internal: delivery of device events (profile changes, injected SMS, push,
// accessory events) to platform listeners. Listeners of the device areas
// live on the main thread, so every event is posted to the application's
// main loop; without a running application the event is dropped (and the
// caller may spool it, as push does).

#include <functional>
#include <string>

namespace Qel { namespace System {

// True when the task was queued on the main loop.
bool PostToMainLoop(std::function<void()> task);

// Tells the charging listener (PowerManager); called on the main loop.
void DeliverChargingChange(bool charging);

// Parses a decimal integer argument of a control command.
bool ParseInteger(const std::string& text, long long& value);

}}  // namespace Qel::System

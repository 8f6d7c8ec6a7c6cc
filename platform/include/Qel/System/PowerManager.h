#pragma once
// Power: the charging listener (one per process, called on the main loop)
// and the switches that keep the processor or screen awake, which this host
// only records (nothing here sleeps). Static, any thread.

#include "Qel/Base/Result.h"

namespace Qel { namespace System {

class IChargingEventListener;

class PowerManager {
public:
    // Replaces the listener; null removes it. Not owned.
    static void SetChargingEventListener(IChargingEventListener* pListener);
    static result KeepCpuAwake();
    static result RestoreCpuSleep();
    static result KeepScreenOnState(bool keepOn, bool dimming = true);
    static result RestoreScreenState();
    // Host: whether KeepCpuAwake is in force.
    static bool IsCpuKeptAwake();
};

}}  // namespace Qel::System

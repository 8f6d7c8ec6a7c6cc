#pragma once
// Told when a phone setting changes (SettingInfo::SetSettingEventListener);
// called on the main loop with the setting's key ("FlightModeEnabled").

#include "Qel/Base/String.h"

namespace Qel { namespace System {

class ISettingEventListener {
public:
    virtual ~ISettingEventListener() = default;
    virtual void OnSettingChanged(Base::String& key) = 0;
};

}}  // namespace Qel::System

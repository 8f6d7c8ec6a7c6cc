#pragma once
// Incoming SMS addressed to a port (SmsManager::AddSmsEventListener); main loop.

#include "Qel/Base/DateTime.h"
#include "Qel/Messaging/SmsMessage.h"

namespace Qel { namespace Messaging {

class ISmsEventListener {
public:
    virtual ~ISmsEventListener() = default;
    virtual void OnSmsMessageReceived(int port, const Base::DateTime& receivedTime, const SmsMessage& message) = 0;
};

}}  // namespace Qel::Messaging

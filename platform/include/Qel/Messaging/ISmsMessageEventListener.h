#pragma once
// Every incoming SMS without a port (SmsManager::AddSmsMessageEventListener);
// main loop. The callee owns and deletes pMessage.

#include "Qel/Messaging/SmsMessage.h"

namespace Qel { namespace Messaging {

class ISmsMessageEventListener {
public:
    virtual ~ISmsMessageEventListener() = default;
    virtual void OnSmsMessageReceived(SmsMessage* pMessage) = 0;
};

}}  // namespace Qel::Messaging

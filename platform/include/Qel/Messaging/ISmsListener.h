#pragma once
// The answer to SmsManager::Send, on the sender's loop.

#include "Qel/Base/Result.h"

namespace Qel { namespace Messaging {

class ISmsListener {
public:
    virtual ~ISmsListener() = default;
    virtual void OnSmsMessageSent(result r) = 0;
};

}}  // namespace Qel::Messaging

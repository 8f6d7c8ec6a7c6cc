#pragma once
// The answer to EmailManager::Send, on the sender's loop.

#include "Qel/Base/Result.h"

namespace Qel { namespace Messaging {

class IEmailListener {
public:
    virtual ~IEmailListener() = default;
    virtual void OnEmailMessageSent(result r) = 0;
};

}}  // namespace Qel::Messaging

#pragma once
// Receivers of the push manager's registration results and of push
// messages. Main thread; no base and no virtual destructor: the push
// manager never owns or deletes them.

#include "MirelTypes.h"

#include "Qel/Base/Types.h"
#include "Qel/Messaging/PushMessage.h"

class IMirelPushManagerObserver {
public:
    virtual void OnPushServiceRegistered(Qel::Base::RequestId reqId, MIString& registrationId, result r,
                                         MIString& errorCode, MIString& errorMsg) = 0;
    virtual void OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, MIString& errorCode,
                                           MIString& errorMsg) = 0;

protected:
    ~IMirelPushManagerObserver() = default;
};

class IMirelPushEventObserver {
public:
    virtual void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) = 0;

protected:
    ~IMirelPushEventObserver() = default;
};

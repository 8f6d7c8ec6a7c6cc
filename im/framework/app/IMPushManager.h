#pragma once
// The framework's contact with the platform's push service: registration,
// the token for the binding, the unread messages at start-up and the badge.

#include <memory>

#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"

class IMPushManager : public Qel::Messaging::IPushManagerListener, public Qel::Messaging::IPushEventListener {
public:
    // The instance, made and constructed on first use; none in a build
    // without push.
    static IMPushManager* GetInstance();
    static void DestroyInstance();

    result Construct();
    result RegisterPushService();
    result UnregisterPushService();
    // The unread push messages (the caller deletes the list with its
    // elements), or null.
    Qel::Base::Collection::IList* GetUnreadPushMessages();
    result ClearBadge();

    void OnPushServiceRegistered(Qel::Base::RequestId requestId, const Qel::Base::String& token, result r,
                                 const Qel::Base::String& errorCode, const Qel::Base::String& errorMessage) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId requestId, result r, const Qel::Base::String& errorCode,
                                   const Qel::Base::String& errorMessage) override;
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override {}

private:
    IMPushManager() = default;

    static IMPushManager* pIMPushManager;
    std::unique_ptr<Qel::Messaging::PushManager> pushManager_;
    Qel::Base::RequestId requestId_ = 0;
};

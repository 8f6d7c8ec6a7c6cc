/*
 * Keeps one object around the platform's push manager and turns its registration answers into
 * state of the request controller. A register or unregister call only hands the request over; the
 * outcome comes in through the two listener callbacks, which look the controller up anew and do
 * nothing without one. The other methods depend on pushManager_, which stays null until Construct
 * has succeeded.
 */
#include "app/IMPushManager.h"

#include "Qel/App/NotificationManager.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"
#include "seam/RequestController.h"

IMPushManager* IMPushManager::pIMPushManager = nullptr;

IMPushManager* IMPushManager::GetInstance()
{
    if (!ImBuild().hasPush) return nullptr;
    if (pIMPushManager == nullptr) {
        pIMPushManager = new IMPushManager();
        // The result is not looked at here: after a failure the instance is still returned, its
        // register calls give E_INVALID_STATE and its unread list is null.
        pIMPushManager->Construct();
    }
    return pIMPushManager;
}

void IMPushManager::DestroyInstance()
{
    delete pIMPushManager;
    // Without this the next GetInstance would hand out the freed object instead of making a new
    // one.
    pIMPushManager = nullptr;
}

result IMPushManager::Construct()
{
    auto manager = std::make_unique<Qel::Messaging::PushManager>();
    result r = manager->Construct(*this, *this);
    if (!IsFailed(r)) pushManager_ = std::move(manager);
    return r;
}

result IMPushManager::RegisterPushService()
{
    if (!pushManager_) return E_INVALID_STATE;
    Qel::Base::RequestId id = 0;
    result r = pushManager_->RegisterPushService(id);
    if (!IsFailed(r)) requestId_ = id;
    return r;
}

result IMPushManager::UnregisterPushService()
{
    if (!pushManager_) return E_INVALID_STATE;
    // A copy goes into the call, so requestId_ keeps the id of the last accepted registration.
    Qel::Base::RequestId id = requestId_;
    return pushManager_->UnregisterPushService(id);
}

Qel::Base::Collection::IList* IMPushManager::GetUnreadPushMessages()
{
    return pushManager_ ? pushManager_->GetUnreadMessagesN() : nullptr;
}

result IMPushManager::ClearBadge()
{
    Qel::App::NotificationManager notifications;
    result r = notifications.Construct();
    return IsFailed(r) ? r : notifications.Notify(0);
}

void IMPushManager::OnPushServiceRegistered(Qel::Base::RequestId, const Qel::Base::String& token, result r,
                                            const Qel::Base::String&, const Qel::Base::String&)
{
    RequestController* controller = IMManager::GetRequestController();
    if (controller == nullptr) return;
    if (IsFailed(r)) {
        controller->SetIsPushRegistered(false);
        return;
    }
    controller->SetPushToken(IMString(token));
    controller->SetIsPushRegistered(true);
    // The command goes out only while the controller has none requested, so a repeated
    // registration renews the token without sending it again.
    if (!controller->IsOfflineNotificationRequested()) controller->sendOfflineNotificationRegistrationCommand(IMString(token));
}

void IMPushManager::OnPushServiceUnregistered(Qel::Base::RequestId, result r, const Qel::Base::String&,
                                              const Qel::Base::String&)
{
    // A failed unregistration leaves the service registered, hence the flag takes IsFailed(r)
    // itself: true on failure, false on success.
    if (RequestController* controller = IMManager::GetRequestController()) controller->SetIsPushRegistered(IsFailed(r));
}

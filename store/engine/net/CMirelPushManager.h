#pragma once
// The store client's one access point to the platform push service: it
// registers and unregisters the client, keeps the registration id, fetches
// the messages that arrived while the client was not running and hands every
// message and every registration result to its observers, in the order they
// were added. It reads no message itself. A process-wide singleton created
// on first use (RemoveInstance ends it, for the application's teardown and
// tests). Main thread. Push texts and registration ids are never logged in
// the clear.

#include <memory>
#include <vector>

#include "MirelTypes.h"
#include "net/IMirelPushObservers.h"

#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"

class CMirelPushManager : public Qel::Messaging::IPushManagerListener, public Qel::Messaging::IPushEventListener {
public:
    static CMirelPushManager* GetInstance();
    static void RemoveInstance();

    ~CMirelPushManager() override;
    CMirelPushManager(const CMirelPushManager&) = delete;
    CMirelPushManager& operator=(const CMirelPushManager&) = delete;

    MIResult Construct();
    void EnablePush();
    void DisablePush();
    MIString GetPushRegisterId() const { return registrationId_; }

    MIResult AddPushManagerObserver(IMirelPushManagerObserver& observer);
    MIResult RemovePushManagerObserver(IMirelPushManagerObserver& observer);
    MIResult AddPushEventObserver(IMirelPushEventObserver& observer);
    MIResult RemovePushEventObserver(IMirelPushEventObserver& observer);

    void CheckUnreadPushMessages();
    int GetUnreadPushMessageCount() const { return unreadCount_; }

    void OnPushServiceRegistered(Qel::Base::RequestId reqId, const Qel::Base::String& registrationId, result r,
                                 const Qel::Base::String& errorCode, const Qel::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const Qel::Base::String& errorCode,
                                   const Qel::Base::String& errorMsg) override;
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override;

private:
    CMirelPushManager() = default;

    std::unique_ptr<Qel::Messaging::PushManager> push_;
    std::vector<IMirelPushManagerObserver*> managerObservers_;
    std::vector<IMirelPushEventObserver*> eventObservers_;
    MIString registrationId_;
    int unreadCount_ = 0;
};

#include "net/CMirelPushManager.h"

#include <algorithm>

#include "util/MirelLog.h"

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"

namespace {

CMirelPushManager* gInstance = nullptr;

// Calls `call` on each observer in order; observers may remove themselves
// (or others) meanwhile, and each still registered is called once.
template <typename T, typename F>
void ForEach(std::vector<T*>& observers, F call) {
    std::vector<T*> called;
    for (;;) {
        auto next = std::find_if(observers.begin(), observers.end(), [&](T* o) {
            return std::find(called.begin(), called.end(), o) == called.end();
        });
        if (next == observers.end()) return;
        called.push_back(*next);
        call(**next);
    }
}

template <typename T>
MIResult AddOnce(std::vector<T*>& observers, T& observer) {
    if (std::find(observers.begin(), observers.end(), &observer) != observers.end()) return E_FAILURE;
    observers.push_back(&observer);
    return E_SUCCESS;
}

template <typename T>
MIResult RemoveOne(std::vector<T*>& observers, T& observer) {
    auto it = std::find(observers.begin(), observers.end(), &observer);
    if (it == observers.end()) return E_OBJ_NOT_FOUND;
    observers.erase(it);
    return E_SUCCESS;
}

}  // namespace

CMirelPushManager* CMirelPushManager::GetInstance() {
    if (gInstance == nullptr) {
        auto* manager = new CMirelPushManager();
        MIResult r = manager->Construct();
        if (r != E_SUCCESS) {
            MIREL_LOG("[PUSHC][GetInstance] %s", GetErrorMessage(r));
            delete manager;
            return nullptr;
        }
        gInstance = manager;
    }
    return gInstance;
}

void CMirelPushManager::RemoveInstance() {
    delete gInstance;
    gInstance = nullptr;
}

CMirelPushManager::~CMirelPushManager() = default;

MIResult CMirelPushManager::Construct() {
    managerObservers_.reserve(10);
    eventObservers_.reserve(10);
    push_.reset(new Qel::Messaging::PushManager());
    return push_->Construct(*this, *this);
}

void CMirelPushManager::EnablePush() {
    Qel::Base::RequestId reqId = 0;
    MIResult r = push_->RegisterPushService(reqId);
    if (r == E_SUCCESS) {
        MIREL_LOG("[PUSHC][EnablePush] request id %d", static_cast<int>(reqId));
    } else {
        MIREL_LOG("[PUSHC][EnablePush] %s", GetErrorMessage(r));
    }
}

void CMirelPushManager::DisablePush() {
    Qel::Base::RequestId reqId = 0;
    MIResult r = push_->UnregisterPushService(reqId);
    if (r == E_SUCCESS) {
        MIREL_LOG("[PUSHC][DisablePush] request id %d", static_cast<int>(reqId));
    } else {
        MIREL_LOG("[PUSHC][DisablePush] %s", GetErrorMessage(r));
    }
}

MIResult CMirelPushManager::AddPushManagerObserver(IMirelPushManagerObserver& o) { return AddOnce(managerObservers_, o); }
MIResult CMirelPushManager::RemovePushManagerObserver(IMirelPushManagerObserver& o) { return RemoveOne(managerObservers_, o); }
MIResult CMirelPushManager::AddPushEventObserver(IMirelPushEventObserver& o) { return AddOnce(eventObservers_, o); }
MIResult CMirelPushManager::RemovePushEventObserver(IMirelPushEventObserver& o) { return RemoveOne(eventObservers_, o); }

void CMirelPushManager::OnPushServiceRegistered(Qel::Base::RequestId reqId, const Qel::Base::String& registrationId,
                                                result r, const Qel::Base::String& errorCode,
                                                const Qel::Base::String& errorMsg) {
    registrationId_ = MIString();
    if (r == E_SUCCESS) {
        registrationId_ = registrationId;
        // The id identifies the device to the push service: only its length.
        MIREL_LOG("[PUSHC][OnPushServiceRegistered] registered, id of %d characters", registrationId.GetLength());
    } else {
        MIREL_LOG("[PUSHC][OnPushServiceRegistered] failed: %s", GetErrorMessage(r));
    }
    MIString id = registrationId, code = errorCode, message = errorMsg;
    ForEach(managerObservers_, [&](IMirelPushManagerObserver& o) { o.OnPushServiceRegistered(reqId, id, r, code, message); });
}

void CMirelPushManager::OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r,
                                                  const Qel::Base::String& errorCode,
                                                  const Qel::Base::String& errorMsg) {
    if (r == E_SUCCESS) registrationId_ = MIString();
    MIREL_LOG("[PUSHC][OnPushServiceUnregistered] %s", GetErrorMessage(r));
    MIString code = errorCode, message = errorMsg;
    ForEach(managerObservers_, [&](IMirelPushManagerObserver& o) { o.OnPushServiceUnregistered(reqId, r, code, message); });
}

void CMirelPushManager::OnPushMessageReceived(const Qel::Messaging::PushMessage& message) {
    // The text may carry account names: logged by length only.
    MIREL_LOG("[PUSHC][OnPushMessageReceived] message of %d characters", message.GetText().GetLength());
    ForEach(eventObservers_, [&](IMirelPushEventObserver& o) { o.OnPushMessageReceived(message); });
}

void CMirelPushManager::CheckUnreadPushMessages() {
    Qel::Base::Collection::IList* messages = push_->GetUnreadMessagesN();
    unreadCount_ = messages ? messages->GetCount() : 0;
    if (unreadCount_ == 0) {
        MIREL_LOG("[PUSHC][CheckUnreadPushMessages] no unread message");
        delete messages;
        return;
    }
    for (int i = 0; i < messages->GetCount(); ++i) {
        auto* message = dynamic_cast<Qel::Messaging::PushMessage*>(messages->GetAt(i));
        --unreadCount_;
        if (message) OnPushMessageReceived(*message);
    }
    messages->RemoveAll(true);
    delete messages;
}

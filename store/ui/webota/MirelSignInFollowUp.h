#pragma once
// What a sign-in leads to in the background: the platform push service is
// switched as the store's answer says and, once it has given its
// registration id, the device is registered with the store for downloads
// of what was bought on the web (registerWebOTAService). The user started
// none of it and waits for none of it: whatever becomes of the
// registration (a lost answer, a refusal, no answer) is logged and never
// shown, and the next sign-in registers again. The action the user signed
// in for goes on meanwhile. Used by the manual and the automatic sign-in
// alike; owned by the view manager. Main thread.

#include <set>

#include "IMirelEngInterfaceCb.h"
#include "net/IMirelPushObservers.h"

class CMirelEngInterface;
class CMirelReqXmlRegisterWebOTAService;

class MirelSignInFollowUp : public IMirelEngInterfaceCb, public IMirelPushManagerObserver {
public:
    MirelSignInFollowUp() = default;
    virtual ~MirelSignInFollowUp();
    MirelSignInFollowUp(const MirelSignInFollowUp&) = delete;
    MirelSignInFollowUp& operator=(const MirelSignInFollowUp&) = delete;

    MIResult Construct(CMirelEngInterface* engine);
    // After a sign-in the store took: pushService as its answer gives it (0
    // push off; 1 on, web downloads on; 2 on, web downloads off).
    void Start(int pushService);
    // The registration request for the push id the service gave; false
    // while there is none.
    static bool MakeRegisterRequest(CMirelReqXmlRegisterWebOTAService& request);
    // Registrations sent and not yet ended.
    int Pending() const { return static_cast<int>(sent_.size()); }

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void OnPushServiceRegistered(Qel::Base::RequestId reqId, MIString& registrationId, result r, MIString& errorCode,
                                 MIString& errorMsg) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, MIString&, MIString&) override {}

private:
    void SendRegistration();
    void StopWatchingPush();

    CMirelEngInterface* engine_ = nullptr;
    std::set<int> sent_;
    bool pushObserver_ = false;
};

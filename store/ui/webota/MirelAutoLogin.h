#pragma once
// Automatic sign-in with the device account: sends the store login, on the
// two handset models that need it registers an unknown account
// (joinRegister) and logs in again, applies the login result to the
// settings, and hands what follows the sign-in (push, the web-purchase
// registration) to the view manager's MirelSignInFollowUp. It acts only
// on completions of requests it sent itself, so a manual sign-in's answer
// never changes what it decided. The device password is read for each
// request and wiped as soon as the request is built. Owned by the view
// manager; main thread.

#include <set>

#include "IMirelEngInterfaceCb.h"

class CMirelEngInterface;

class MirelAutoLogin : public IMirelEngInterfaceCb {
public:
    static constexpr int MAX_LOGIN_ATTEMPTS = 2;

    MirelAutoLogin() = default;
    virtual ~MirelAutoLogin();
    MirelAutoLogin(const MirelAutoLogin&) = delete;
    MirelAutoLogin& operator=(const MirelAutoLogin&) = delete;

    MIResult Construct(CMirelEngInterface* engine);
    MIResult SignIn();
    MIResult SendLoginRequest();
    MIResult SendJoinRegisterRequest(const MIString& userId);
    bool IsSigned() const { return signed_; }
    void SetSignInStatus(bool signedIn) { signed_ = signedIn; }
    MIString GetRetrievedEmail() const { return signed_ ? email_ : MIString(); }
    // Read from the device account again: the password is not kept.
    MIString GetRetrievedPassword() const;
    MIResult SignOut() { return E_SUCCESS; }
    int LoginAttempts() const { return attempts_; }

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}

    // Overwrites the characters of a secret before the text is dropped.
    static void Wipe(MIString& secret);

private:
    MIResult Send(class CMirelReqXmlBase& request);
    void SwitchAutoLoginOff();
    void HandleLogin(class CMirelRespXmlLogin& response);

    bool signed_ = false;
    MIString email_;
    CMirelEngInterface* engine_ = nullptr;
    int attempts_ = 0;
    std::set<int> sent_;
};

// The SNS gateway and Facebook sign-in: the account a sign-in is asked for,
// the log-in and log-out that the job worker runs, and their effects on the
// stored account, which run on the main thread when the outcome arrives.

#include "app/Pelago.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "app/AmbrelJobWorker.h"
#include "app/PelagoEvents.h"
#include "buddy/BuddyManager.h"
#include "buddy/BuddyServiceAdapter.h"
#include "profile/AmbrelProfileManager.h"

using namespace PelagoEvent;

using Qel::Base::String;

namespace {

void Wipe(String& text) { Pelago::WipeText(text); }

}  // namespace

void Pelago::WipeText(String& text)
{
    for (int i = 0; i < text.GetLength(); ++i) text.SetCharAt(u'\0', i);
    text.Clear();
}

result Pelago::CreateSnsGateway()
{
    auto gateway = std::make_unique<Qel::Social::Services::SnsGateway>();
    result r = gateway->Construct(*this, nullptr, &facebookImporter_, nullptr, &facebookPublisher_);
    if (!IsFailed(r)) snsGateway_ = std::move(gateway);
    return r;
}

void Pelago::SetSignInRequestedFacebookIdPwd(const String& id, const String& password)
{
    std::lock_guard<std::mutex> lock(facebookMutex_);
    signInFacebookId_ = id;
    Wipe(signInFacebookPassword_);
    signInFacebookPassword_ = password;
    // What a successful sign-in stores: the password only in protected form.
    if (!AmbrelProfileManager::ProtectPassword(password, facebookPasswordToStore_)) facebookPasswordToStore_.Clear();
}

void Pelago::GetSignInRequestedFacebookIdPwd(String& id, String& password)
{
    std::lock_guard<std::mutex> lock(facebookMutex_);
    id = signInFacebookId_;
    password = signInFacebookPassword_;
}

result Pelago::GetFacebookCredentials(String& id, String& password)
{
    if (!profileManager_) return E_INVALID_STATE;
    return profileManager_->GetFacebookAccountFromReg(id, password);
}

result Pelago::SignInFacebook()
{
    String id, password;
    GetSignInRequestedFacebookIdPwd(id, password);
    result r = snsGateway_ ? snsGateway_->LogIn(String(Qel::Social::Services::FACEBOOK_NAME), id, password)
                           : E_INVALID_STATE;
    Wipe(password);
    {
        std::lock_guard<std::mutex> lock(facebookMutex_);
        Wipe(signInFacebookPassword_);
    }
    facebookSignedIn_ = !IsFailed(r);
    return r;
}

result Pelago::SignOutFacebook()
{
    result r = snsGateway_ ? snsGateway_->LogOut(String(Qel::Social::Services::FACEBOOK_NAME)) : E_INVALID_STATE;
    if (!IsFailed(r)) facebookSignedIn_ = false;
    return r;
}

bool Pelago::DispatchFacebookEvent(long id, IList* args)
{
    switch (id) {
    case RequestSignInFacebook: OnHandleRequestSignInFacebook(); return true;
    case SuccessSignInFacebook: {
        String account, stored;
        {
            std::lock_guard<std::mutex> lock(facebookMutex_);
            account = signInFacebookId_;
            stored = facebookPasswordToStore_;
            facebookPasswordToStore_.Clear();
        }
        if (!stored.IsEmpty() && profileManager_) profileManager_->SetFacebookAccountToReg(account, stored);
        Forward(id, args);
        return true;
    }
    case SuccessSignOutFacebook:
        if (profileManager_) profileManager_->ClearFacebookAccountFromReg();
        ForgetFacebookFriends();
        Forward(id, args);
        return true;
    case FailureSignInFacebook:
    case FailureSignOutFacebook:
        {
            std::lock_guard<std::mutex> lock(facebookMutex_);
            facebookPasswordToStore_.Clear();
        }
        Forward(id, args);
        return true;
    default: return false;
    }
}

void Pelago::ForgetFacebookFriends()
{
    if (buddyManager_) {
        buddyManager_->DelFacebookBuddiesFromDB();
        if (BuddyServiceAdapter* adapter = buddyManager_->GetRecommendationAdapter()) adapter->RemoveBuddyRecommendationList();
    }
    facebookImporter_.Clear();
    facebookImporter_.SetDirtyFacebookBuddyList(true);
}

void Pelago::OnHandleRequestSignInFacebook()
{
    if (facebookSignedIn_) return;
    String id, password;
    GetFacebookCredentials(id, password);
    // Without a stored account nothing is asked for, and the account a
    // sign-in form may have just requested is left as it is.
    if (IsNone(id) || IsNone(password)) return;
    {
        std::lock_guard<std::mutex> lock(facebookMutex_);
        signInFacebookId_ = id;
        Wipe(signInFacebookPassword_);
        signInFacebookPassword_ = password;
        facebookPasswordToStore_.Clear();   // the stored account is already there
    }
    Wipe(password);
    if (jobWorker_) jobWorker_->SendUserEvent(RequestSignInFacebook, nullptr);
}

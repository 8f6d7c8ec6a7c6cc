#include "profile/AmbrelProfileManager.h"

#include "Qel/App/AppRegistry.h"
#include "Qel/Security/KeyStore.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/PrivacyManager.h"
#include "Qel/Social/Services/ProfileService.h"
#include "app/Pelago.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

namespace {

const wchar_t* const kPasswordKeyAlias = L"Pelago.FACEBOOK_PWD";
constexpr result kPending = static_cast<result>(-1);
constexpr int kBasicAndContact = PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT;

Qel::App::AppRegistry* Registry() { return pApp ? pApp->GetAppRegistry() : nullptr; }

result Put(Qel::App::AppRegistry& registry, const wchar_t* key, const String& value)
{
    result r = registry.Set(String(key), value);
    if (r == E_KEY_NOT_FOUND) r = registry.Add(String(key), value);
    return r;
}

// Reads a key, adding it with "-" when it is missing.
result ReadOrAdd(Qel::App::AppRegistry& registry, const wchar_t* key, String& value)
{
    result r = registry.Get(String(key), value);
    if (r != E_KEY_NOT_FOUND) return r;
    value = String(L"-");
    return registry.Add(String(key), value);
}

void Post(long id)
{
    if (pApp) pApp->SendUserEvent(id, nullptr);
}

}  // namespace

AmbrelProfileManager::AmbrelProfileManager()
{
    auto privacy = std::make_unique<PrivacyManager>();
    if (!IsFailed(privacy->Construct(*this))) {
        privacy->UseAllUserInfoTypes();
        privacy_ = std::move(privacy);
    }
    auto profiles = std::make_unique<ProfileService>();
    if (!IsFailed(profiles->Construct(*this))) profiles_ = std::move(profiles);
}

AmbrelProfileManager::~AmbrelProfileManager() = default;

bool AmbrelProfileManager::IsProgressingLoadOrUpdateMyProfileRelated() const
{
    return IsProgressingLoadMyProfile() || IsProgressingUpdateMyProfile() || IsProgressingLoadSearchable() ||
           IsProgressingUpdateSearchable();
}

void AmbrelProfileManager::GetMyUserName(String& name) const
{
    name = basic_.GetValue(BASIC_PROFILE_NAME);
    if (name == String(L"N/A N/A")) name.Clear();
    name.Trim();
}

result AmbrelProfileManager::SetMyUserName(const String& name)
{
    if (!profiles_) return E_FAILURE;
    return basic_.SetValue(BASIC_PROFILE_NAME, name);
}

String AmbrelProfileManager::GetMyPhoneNumber() const
{
    const auto& phones = contact_.GetPhoneNumbers();
    return phones.empty() ? String() : phones.front().GetPhoneNumber();
}

result AmbrelProfileManager::SetMyPhoneNumber(String number)
{
    number.Trim();
    bool hasOne = !contact_.GetPhoneNumbers().empty();
    if (number.IsEmpty()) return hasOne ? contact_.RemoveValueAt(CONTACT_PROFILE_PHONE_NUMBER, 0) : E_SUCCESS;
    if (!Qel::Social::PhoneNumber::IsAcceptable(number)) return E_INVALID_ARG;
    Qel::Social::PhoneNumber phone(Qel::Social::PHONENUMBER_TYPE_MOBILE, number);
    return hasOne ? contact_.SetValueAt(CONTACT_PROFILE_PHONE_NUMBER, phone, 0)
                  : contact_.AddValue(CONTACT_PROFILE_PHONE_NUMBER, phone);
}

String AmbrelProfileManager::GetMyEmail() const
{
    const auto& emails = contact_.GetEmails();
    return emails.empty() ? String() : emails.front();
}

result AmbrelProfileManager::SetMyEmail(String email)
{
    email.Trim();
    if (!contact_.GetEmails().empty()) return contact_.SetValueAt(CONTACT_PROFILE_EMAIL, email, 0);
    if (email.IsEmpty()) return E_FAILURE;
    return contact_.AddValue(CONTACT_PROFILE_EMAIL, email);
}

result AmbrelProfileManager::SetSearchable(bool searchable)
{
    if (!privacy_) return E_FAILURE;
    exposureLevel_ = searchable ? 2 : 1;
    return E_SUCCESS;
}

result AmbrelProfileManager::LoadMyProfile()
{
    if (IsProgressingLoadMyProfile()) {
        Post(9985);
        return E_SUCCESS;
    }
    result r = profiles_ ? profiles_->GetMyProfile(kBasicAndContact, loadProfileRequest_) : E_FAILURE;
    if (IsFailed(r)) {
        profileLoadNeeded_ = true;
        loadProfileRequest_ = -1;
        Post(9986);
        return r;
    }
    Post(9985);
    return E_SUCCESS;
}

void AmbrelProfileManager::OnMyProfileReceived(RequestId, int, BasicProfile* basic, PersonalProfile* personal,
                                               ContactProfile* contact, SocialProfile* social, CustomProfile* custom,
                                               result r, const String&, const String& errorMsg)
{
    std::unique_ptr<BasicProfile> ownedBasic(basic);
    std::unique_ptr<ContactProfile> ownedContact(contact);
    delete personal;
    delete social;
    delete custom;
    loadProfileRequest_ = -1;
    if (IsFailed(r)) {
        if (pApp && pApp->IsDebugMode()) {
            String userId, text;
            pApp->GetNorwendAccountUserId(userId);
            text.Format(512, L"Error:%ls, userId;%ls", errorMsg.GetPointer(), Pelago::MaskForLog(userId).GetPointer());
            pApp->DebugLog("AmbrelProfileManager::OnMyProfileReceived", String(L"OnMyProfileReceived failed"), text);
        }
        profileLoadNeeded_ = true;
        Post(9986);
        return;
    }
    if (ownedBasic) basic_ = *ownedBasic;
    if (ownedContact) contact_ = *ownedContact;
    profileLoadNeeded_ = false;
    Post(9987);
}

result AmbrelProfileManager::UpdateMyProfile()
{
    if (IsProgressingUpdateMyProfile()) {
        Post(9989);
        return E_SUCCESS;
    }
    basicUpdateResult_ = kPending;
    contactUpdateResult_ = kPending;
    result r = profiles_ ? profiles_->UpdateMyProfiles(updateProfileRequest_, &basic_, nullptr, &contact_, nullptr, nullptr)
                         : E_FAILURE;
    if (IsFailed(r)) {
        profileLoadNeeded_ = true;
        basicUpdateResult_ = contactUpdateResult_ = E_FAILURE;
        updateProfileRequest_ = -1;
        Post(9990);
        return r;
    }
    Post(9989);
    return E_SUCCESS;
}

void AmbrelProfileManager::OnMyProfileUpdated(RequestId, ProfileType type, Profile* profile, result r, const String&,
                                              const String&)
{
    std::unique_ptr<Profile> owned(profile);
    if (type == PROFILE_TYPE_BASIC) {
        basicUpdateResult_ = r;
        if (auto* basic = dynamic_cast<BasicProfile*>(owned.get())) basic_ = *basic;
    } else if (type == PROFILE_TYPE_CONTACT) {
        contactUpdateResult_ = r;
        if (auto* contact = dynamic_cast<ContactProfile*>(owned.get())) contact_ = *contact;
    }
    if (basicUpdateResult_ == kPending || contactUpdateResult_ == kPending) return;
    updateProfileRequest_ = -1;
    bool done = !IsFailed(basicUpdateResult_) && !IsFailed(contactUpdateResult_);
    profileLoadNeeded_ = !done;
    Post(done ? 9991 : 9990);
}

result AmbrelProfileManager::LoadSearchable()
{
    if (IsProgressingLoadSearchable()) {
        Post(9993);
        return E_SUCCESS;
    }
    result r = privacy_ ? privacy_->GetProfilesExposureLevel(loadSearchableRequest_) : E_FAILURE;
    if (IsFailed(r)) {
        searchableLoadNeeded_ = true;
        loadSearchableRequest_ = -1;
        Post(9994);
        return r;
    }
    Post(9993);
    return E_SUCCESS;
}

void AmbrelProfileManager::OnProfileExposureLevelReceived(RequestId, ProfileExposureLevel level, result r,
                                                          const String&, const String&)
{
    loadSearchableRequest_ = -1;
    if (IsFailed(r)) {
        searchableLoadNeeded_ = true;
        Post(9994);
        return;
    }
    if (level == PROFILE_EXPOSURE_LEVEL_SEARCHABLE || level == PROFILE_EXPOSURE_LEVEL_NOT_SEARCHABLE)
        exposureLevel_ = level;
    searchableLoadNeeded_ = false;
    Post(9995);
}

result AmbrelProfileManager::UpdateSearchable()
{
    if (IsProgressingUpdateSearchable()) {
        Post(9997);
        return E_SUCCESS;
    }
    result r = privacy_ ? privacy_->SetProfilesExposureLevel(static_cast<ProfileExposureLevel>(exposureLevel_),
                                                             updateSearchableRequest_)
                        : E_FAILURE;
    if (IsFailed(r)) {
        searchableLoadNeeded_ = true;
        updateSearchableRequest_ = -1;
        Post(9998);
        return r;
    }
    Post(9997);
    return E_SUCCESS;
}

void AmbrelProfileManager::OnProfileExposureLevelUpdated(RequestId, result r, const String&, const String&)
{
    updateSearchableRequest_ = -1;
    searchableLoadNeeded_ = IsFailed(r);
    Post(IsFailed(r) ? 9998 : 9999);
}

bool AmbrelProfileManager::ProtectPassword(const String& password, String& stored)
{
    if (Pelago::IsNone(password)) {
        stored = String(L"-");
        return true;
    }
    return !IsFailed(Qel::Security::KeyStore::EncryptText(String(kPasswordKeyAlias), password, stored));
}

result AmbrelProfileManager::GetFacebookIdFromReg(String& id) const
{
    id = String(L"-");
    Qel::App::AppRegistry* registry = Registry();
    if (registry == nullptr) return E_FAILURE;
    result r = ReadOrAdd(*registry, L"FACEBOOK_ID", id);
    id.Trim();
    return r;
}

result AmbrelProfileManager::GetFacebookAccountFromReg(String& id, String& password) const
{
    id = String(L"-");
    password = String(L"-");
    Qel::App::AppRegistry* registry = Registry();
    if (registry == nullptr) return E_FAILURE;
    String stored;
    result r = ReadOrAdd(*registry, L"FACEBOOK_ID", id);
    if (!IsFailed(r)) r = ReadOrAdd(*registry, L"FACEBOOK_PWD", stored);
    id.Trim();
    stored.Trim();
    if (Pelago::IsNone(stored) ||
        IsFailed(Qel::Security::KeyStore::DecryptText(String(kPasswordKeyAlias), stored, password)))
        password = String(L"-");
    password.Trim();
    return r;
}

result AmbrelProfileManager::SetFacebookAccountToReg(const String& id, const String& protectedPassword)
{
    Qel::App::AppRegistry* registry = Registry();
    if (registry == nullptr) return E_FAILURE;
    String oldId, oldPassword;
    result r = GetFacebookAccountFromReg(oldId, oldPassword);
    oldPassword.Clear();
    if (!IsFailed(r)) r = Put(*registry, L"FACEBOOK_ID", id);
    if (!IsFailed(r)) r = Put(*registry, L"FACEBOOK_PWD", protectedPassword);
    if (!IsFailed(r)) r = registry->Save();
    return r;
}

result AmbrelProfileManager::ClearFacebookAccountFromReg() { return SetFacebookAccountToReg(String(L"-"), String(L"-")); }

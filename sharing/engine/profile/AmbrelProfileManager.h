#pragma once
// The user's own profile as the engine keeps it: the display name, phone
// number and e-mail address of the basic and contact profiles, and the
// searchable setting (the profile exposure level, 2 searchable, 1 not),
// loaded from and sent to the platform's profile and privacy services.
// Edits change the kept copies only, until an update sends them; a failed
// load or update marks the values for loading again. Each request reports
// with its family of events posted to the application (loads 9984-9987
// and 9992-9995, updates 9988-9991 and 9996-9999).
//
// It also keeps the Facebook account: FACEBOOK_ID in the clear and
// FACEBOOK_PWD only in its protected form (authenticated encryption under
// the install's key, kept by the platform key store outside the registry;
// "-" means none and stays plain). Main thread only.

#include <memory>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/IPrivacyManagerListener.h"
#include "Qel/Social/Services/IProfileServiceListener.h"
#include "Qel/Social/Services/Profile.h"

namespace Qel { namespace Social { namespace Services { class PrivacyManager; class ProfileService; } } }

class AmbrelProfileManager : public Qel::Social::Services::IProfileServiceListener,
                             public Qel::Social::Services::IPrivacyManagerListener {
public:
    using String = Qel::Base::String;
    using RequestId = Qel::Base::RequestId;

    AmbrelProfileManager();
    ~AmbrelProfileManager() override;

    // The kept values.
    void GetMyUserName(String& name) const;
    result SetMyUserName(const String& name);
    String GetMyPhoneNumber() const;
    result SetMyPhoneNumber(String number);
    String GetMyEmail() const;
    result SetMyEmail(String email);
    bool GetSearchable() const { return exposureLevel_ == 2; }
    result SetSearchable(bool searchable);

    bool IsMyProfileLoadNeeded() const { return profileLoadNeeded_; }
    void SetMyProfileLoadNeeded(bool needed) { profileLoadNeeded_ = needed; }
    bool IsSearchableLoadNeeded() const { return searchableLoadNeeded_; }
    void SetSearchableLoadNeeded(bool needed) { searchableLoadNeeded_ = needed; }
    bool IsProgressingLoadMyProfile() const { return loadProfileRequest_ != -1; }
    bool IsProgressingUpdateMyProfile() const { return updateProfileRequest_ != -1; }
    bool IsProgressingLoadSearchable() const { return loadSearchableRequest_ != -1; }
    bool IsProgressingUpdateSearchable() const { return updateSearchableRequest_ != -1; }
    bool IsProgressingLoadOrUpdateMyProfileRelated() const;

    result LoadMyProfile();
    result UpdateMyProfile();
    result LoadSearchable();
    result UpdateSearchable();

    // The password in its stored form; false when it cannot be protected.
    static bool ProtectPassword(const String& password, String& stored);
    // Reads both keys (adding "-" for a missing one), the password turned
    // back into clear text; a password that does not open (another
    // install's, damaged) reads as none ("-").
    result GetFacebookAccountFromReg(String& id, String& password) const;
    // Only the account id (adding "-" when missing); the password stays shut.
    result GetFacebookIdFromReg(String& id) const;
    // Writes FACEBOOK_ID and the protected FACEBOOK_PWD and saves the registry.
    result SetFacebookAccountToReg(const String& id, const String& protectedPassword);
    // Both keys to "-", saved at once.
    result ClearFacebookAccountFromReg();

    // Profile and privacy answers.
    void OnMyProfileReceived(RequestId reqId, int types, Qel::Social::Services::BasicProfile* basic,
                             Qel::Social::Services::PersonalProfile* personal,
                             Qel::Social::Services::ContactProfile* contact,
                             Qel::Social::Services::SocialProfile* social, Qel::Social::Services::CustomProfile* custom,
                             result r, const String& errorCode, const String& errorMsg) override;
    void OnMyProfileUpdated(RequestId reqId, Qel::Social::Services::ProfileType type,
                            Qel::Social::Services::Profile* profile, result r, const String& errorCode,
                            const String& errorMsg) override;
    void OnProfileExposureLevelReceived(RequestId reqId, Qel::Social::Services::ProfileExposureLevel level, result r,
                                        const String& errorCode, const String& errorMsg) override;
    void OnProfileExposureLevelUpdated(RequestId reqId, result r, const String& errorCode,
                                       const String& errorMsg) override;

private:
    std::unique_ptr<Qel::Social::Services::PrivacyManager> privacy_;
    std::unique_ptr<Qel::Social::Services::ProfileService> profiles_;
    Qel::Social::Services::BasicProfile basic_;
    Qel::Social::Services::ContactProfile contact_;
    unsigned char exposureLevel_ = 1;
    bool profileLoadNeeded_ = true;
    bool searchableLoadNeeded_ = true;
    result basicUpdateResult_ = E_FAILURE;
    result contactUpdateResult_ = E_FAILURE;
    RequestId loadProfileRequest_ = -1;
    RequestId updateProfileRequest_ = -1;
    RequestId loadSearchableRequest_ = -1;
    RequestId updateSearchableRequest_ = -1;
};

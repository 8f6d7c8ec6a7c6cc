#pragma once
// The user's own profile as the engine keeps it. This part holds the stored
// Facebook account: FACEBOOK_ID in the clear and FACEBOOK_PWD only in its
// protected form (authenticated encryption under the install's key, kept
// by the platform key store outside the registry; "-" means none and stays
// plain), and the load flags that a profile change on another device sets.
// Main thread only.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class AmbrelProfileManager {
public:
    using String = Qel::Base::String;

    // The password in its stored form; false when it cannot be protected.
    static bool ProtectPassword(const String& password, String& stored);
    // Writes FACEBOOK_ID and the protected FACEBOOK_PWD and saves the registry.
    result SetFacebookAccountToReg(const String& id, const String& protectedPassword);
    // Reads both, the password turned back into clear text; a password that
    // does not open (another install's, damaged) reads as none ("-").
    result GetFacebookAccountFromReg(String& id, String& password) const;
    // Both keys to "-", saved at once.
    result ClearFacebookAccountInReg();

    bool IsProgressingLoadOrUpdateMyProfileRelated() const { return loadingOrUpdating_; }
    void SetMyProfileLoadNeeded(bool needed) { myProfileLoadNeeded_ = needed; }
    void SetSearchableLoadNeeded(bool needed) { searchableLoadNeeded_ = needed; }
    bool IsMyProfileLoadNeeded() const { return myProfileLoadNeeded_; }
    bool IsSearchableLoadNeeded() const { return searchableLoadNeeded_; }

private:
    bool loadingOrUpdating_ = false;
    bool myProfileLoadNeeded_ = true;
    bool searchableLoadNeeded_ = true;
};

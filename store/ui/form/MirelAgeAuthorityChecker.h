#pragma once
// One age check of a product page in the Korean store: compares the
// store-verified real age that the configuration holds with the product's
// age and reports to its observer at once, or stacks the name verification
// form 1055 first when the user's age is not verified yet. The product page
// reports the form's outcome back with NotifyNameAuthClosed. The creator
// owns and deletes the checker. Main thread.

#include "MirelTypes.h"

enum EMirelAgeAuthorityCheckerState {
    EMIREL_AGE_AUTHORITY_NONE = 0,
    EMIREL_AGE_AUTHORITY_PERMITTED = 1,
    EMIREL_AGE_AUTHORITY_UNDER_AGE = 2,
    EMIREL_AGE_AUTHORITY_NOT_SIGNED_IN = 3,
};

enum EMirelNameAuthResult {
    EMIREL_NAME_AUTH_NONE = 0,
    EMIREL_NAME_AUTH_VERIFIED = 1,
    EMIREL_NAME_AUTH_TOO_YOUNG = 2,
    EMIREL_NAME_AUTH_FAILED = 3,
};

class IMirelAgeAuthorityCheckerObserver {
public:
    virtual ~IMirelAgeAuthorityCheckerObserver() = default;
    virtual void NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState state) = 0;
};

class MirelAgeAuthorityChecker {
public:
    static constexpr int NAME_AUTH_FORM_ID = 1055;

    MirelAgeAuthorityChecker() = default;
    virtual ~MirelAgeAuthorityChecker() = default;
    MirelAgeAuthorityChecker(const MirelAgeAuthorityChecker&) = delete;
    MirelAgeAuthorityChecker& operator=(const MirelAgeAuthorityChecker&) = delete;

    MIResult Construct(IMirelAgeAuthorityCheckerObserver* observer);
    // Signed out: reports 3; a verified age: reports 1 or 2 (synchronously);
    // else stacks the name verification form and gives StackForm's result.
    MIResult CheckAgeAuthority(int requiredAge);
    // Verified: checks again; too young or failed: the error popup, no report.
    void NotifyNameAuthClosed(EMirelNameAuthResult outcome);
    int RequiredAge() const { return requiredAge_; }

private:
    IMirelAgeAuthorityCheckerObserver* observer_ = nullptr;
    int requiredAge_ = 0;
};

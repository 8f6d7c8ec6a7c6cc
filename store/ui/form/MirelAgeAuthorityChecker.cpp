#include "form/MirelAgeAuthorityChecker.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

MIResult MirelAgeAuthorityChecker::Construct(IMirelAgeAuthorityCheckerObserver* observer)
{
    observer_ = observer;
    return E_SUCCESS;
}

MIResult MirelAgeAuthorityChecker::CheckAgeAuthority(int requiredAge)
{
    requiredAge_ = requiredAge;
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    MIREL_VIEW_REQUIRE(config);
    if (!config->GetLoggedIn()) {
        if (observer_ != nullptr) observer_->NotifyAgeAuthorityStatus(EMIREL_AGE_AUTHORITY_NOT_SIGNED_IN);
        return E_SUCCESS;
    }
    int realAge = config->GetRealAge();
    bool verified = config->GetNameAuth();
    MIREL_LOG("[MirelView] real age %d, name verified %d, required %d", realAge, verified ? 1 : 0, requiredAge);
    if (realAge >= 0 && verified) {
        if (observer_ != nullptr)
            observer_->NotifyAgeAuthorityStatus(realAge < requiredAge ? EMIREL_AGE_AUTHORITY_UNDER_AGE
                                                                      : EMIREL_AGE_AUTHORITY_PERMITTED);
        return E_SUCCESS;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    return manager->StackForm(NAME_AUTH_FORM_ID);
}

void MirelAgeAuthorityChecker::NotifyNameAuthClosed(EMirelNameAuthResult outcome)
{
    if (outcome == EMIREL_NAME_AUTH_NONE) return;
    if (outcome == EMIREL_NAME_AUTH_VERIFIED) {
        CMirelUtil* util = CMirelUtil::GetInstance();
        CMirelConfiguration* config = util ? util->Config() : nullptr;
        // A form that closed as verified without a verified age stored would
        // only be shown again: that counts as a failed verification.
        if (config == nullptr || !config->GetLoggedIn() || (config->GetRealAge() >= 0 && config->GetNameAuth())) {
            CheckAgeAuthority(requiredAge_);
            return;
        }
        outcome = EMIREL_NAME_AUTH_FAILED;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    MIString text;
    if (outcome == EMIREL_NAME_AUTH_TOO_YOUNG)
        text.Format(255,
                    MirelViewUtil::LocalizedString("IDS_DELMA_POP_YOU_MUST_BE_OLDER_THAN_PD_TO_VERIFY_YOUR_REAL_NAME")
                        .GetPointer(),
                    14);
    else
        text = MirelViewUtil::LocalizedString("IDS_DELMA_POP_UNABLE_TO_VERIFY_NAME_CHECK_INPUT_AND_TRY_AGAIN");
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, text);
    params.AddParam(100040, -1);
    result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

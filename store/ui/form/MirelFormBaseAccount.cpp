// The form base's account operations: store sign-in with the phone's
// platform account, sign-out, the smart-recommendation switch, and the
// default handling of the account responses, server errors and engine
// errors that reach any form.

#include "form/MirelFormBase.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "protocol/CMirelReqXmlSmartEnable.h"
#include "response/CMirelRespXmlJoinRegister.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/MirelAutoLogin.h"

#include "Qel/Base/Integer.h"
#include "Qel/Security/Identity/IdentityInfo.h"

using Qel::Base::String;
using Qel::Security::Identity::IdentityInfo;

namespace {

enum : int {
    IDENTITY_EMAIL = 1,
    IDENTITY_BIRTH_DATE = 2,
    IDENTITY_PASSWORD = 3,
    FORM_ACCOUNT_REGISTER = 1024,
    FORM_PAYMENT_REGISTER = 1025,
    FORM_TERMS = 1035,
    ERROR_SIGN_IN_TIMED_OUT = 5000,
    LOCAL_ERROR_REDIRECT = 0xFF16,
};

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

String Identity(int property)
{
    String value;
    IdentityInfo::GetValue(property, value);
    return value;
}

void Wipe(String& secret) { MirelAutoLogin::Wipe(secret); }

void ClearSignIn(CMirelConfiguration& config)
{
    config.SetLoggedIn(false);
    config.SetUserId(String());
    config.SetLoginConfirmed(false);
    config.SetAutoLogin(false, true);
}

int ParseInt(const String& text, int start, int length)
{
    String part;
    if (IsFailed(text.SubString(start, length, part))) return 0;
    int value = 0;
    Qel::Base::Integer::Parse(part, value);
    return value;
}

}  // namespace

bool MirelFormBase::IsSpecialModel()
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    String model = config->GetModel();
    return model.StartsWith(String("VK-T350")) || model.StartsWith(String("VKN-P220"));
}

MIResult MirelFormBase::Login()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    if (!MirelViewUtil::IsQelLoggedIn()) return QelLogin();
    if (config->GetLoggedIn()) return E_SUCCESS;
    // The confirmation form's closing sends the login when it was confirmed.
    MIREL_VIEW_TRY(manager->StackForm(MIREL_FORM_LOGIN_CONFIRM));
    return E_SUCCESS;
}

MIResult MirelFormBase::Logout()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    result r = E_SUCCESS;
    if (config->GetLoggedIn()) r = SendLogoutRequest();
    else if (MirelViewUtil::IsQelLoggedIn()) r = QelLogout();
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelFormBase::QelLogin()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    SetShowProcessing(true);
    result r = manager->StartQelLoginControl(String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB"));
    // Nothing will answer a control that did not start: the wait popup goes.
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelFormBase::QelLogout()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    SetShowProcessing(true);
    result r = manager->StartQelLoginControl(String("qel.appcontrol.operation.DELETE_ACCOUNT"));
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

void MirelFormBase::OnQelLoginSucceeded()
{
    SetShowProcessing(false);
    if (CMirelConfiguration* config = Config()) config->SetLoginConfirmed(true);
    if (IsFailed(SendLoginRequest())) MIREL_LOG("[Mirel] The login request was not sent");
}

void MirelFormBase::OnQelLoginFailed() { SetShowProcessing(false); }

MIResult MirelFormBase::SendLoginRequest() { return SendLogin(true); }

MIResult MirelFormBase::SendLoginWithoutWait() { return SendLogin(false); }

MIResult MirelFormBase::SendLogin(bool showProcessing)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String email = Identity(IDENTITY_EMAIL);
    String password = Identity(IDENTITY_PASSWORD);
    if (email.IsEmpty() || password.IsEmpty()) {
        Wipe(password);
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    CMirelReqXmlLogin request;
    request.SetFunctionId(EMirelXmlFunction_login);
    // The request encoder escapes every value for XML: the password goes as it is.
    String imei = config->GetImei();
    request.SetEmailId(email);
    request.SetPassword(password);
    Wipe(password);
    request.SetImei(imei);
    request.reqCardInfo = false;
    if (showProcessing) SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r) && showProcessing) SetShowProcessing(false);
    return r;
}

MIResult MirelFormBase::SendLogoutRequest()
{
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelFormBase::SendSmartEnableReqeust(bool enable)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlSmartEnable request;
    request.SetFunctionId(EMirelXmlFunction_enableSmart);
    request.SetSmartEnable(enable);
    request.SetGender(config->GetGender() != 0);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelFormBase::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_logOut: MIREL_VIEW_TRY(FillLogoutForm(response)); break;
    case EMirelXmlFunction_joinRegister: MIREL_VIEW_TRY(FillPaymentSaveForm(response)); break;
    case EMirelXmlFunction_login: MIREL_VIEW_TRY(FillLoginForm(response)); break;
    default: return MirelViewBase::FillForm(response);
    }
    return E_SUCCESS;
}

MIResult MirelFormBase::FillLoginForm(CMirelRespXmlBase* response)
{
    auto* login = dynamic_cast<CMirelRespXmlLogin*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(login);
    MIREL_VIEW_REQUIRE(config);
    config->SetLoggedIn(true);
    config->SetUserId(login->GetUserId());
    config->SetAutoLogin(true, true);
    config->SetRealAge(login->GetRealAge());
    config->SetNameAuth(login->GetNameAuthYn());
    config->SetSmartEnable(login->GetSmartClsf());
    config->SetGender(login->GetGender());
    config->SetIranDebitUrl(login->GetIranDebitUrl());
    if (login->GetRealAge() >= 0) {
        int ageGroup = MirelViewUtil::GetAgeGroup(login->GetRealAge());
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(manager);
        if (login->GetSmartClsf() && manager->EngInterface() != nullptr)
            manager->EngInterface()->RequestBdRegisterRecommendInfo(login->GetGender(), ageGroup, login->GetUserId());
        config->SetLastLoginId(Identity(IDENTITY_EMAIL));
    }
    return E_SUCCESS;
}

MIResult MirelFormBase::FillLogoutForm(CMirelRespXmlBase*)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    // The store has signed the user out: every part of the sign-out here is
    // done whatever another part answers, and what did not complete is told.
    ClearSignIn(*config);
    config->SetRealAge(-1);
    config->SetNameAuth(false);
    config->SetIranDebitUrl(String());
    config->SetLastLoginId(String());
    config->SetSmartEnable(false);
    config->SetGender(2);
    const bool socialSignedOut = SignOutOfSocialAccounts();
    if (MirelViewUtil::IsQelLoggedIn() && !IsSpecialModel()) {
        result r = QelLogout();
        if (!IsFailed(r)) {
            // Told with the phone account's answer, which ends the wait.
            socialSignOutFailed_ = !socialSignedOut;
            return E_SUCCESS;
        }
        MIREL_VIEW_FAILED(r);
        TellSignOutIncomplete(true, !socialSignedOut);
        return E_SUCCESS;
    }
    if (!socialSignedOut) TellSignOutIncomplete(false, true);
    return E_SUCCESS;
}

bool MirelFormBase::SignOutOfSocialAccounts()
{
    MirelSnsManager sns(nullptr);
    result r = sns.Construct();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return false;
    }
    sns.ClearCookie();
    // Each provider on its own: one that fails leaves the other signed out.
    bool done = true;
    for (SnsProviderID provider : {SNS_PROVIDER_FACEBOOK, SNS_PROVIDER_TWITTER})
        done = !IsFailed(sns.RemoveAuthResult(MirelSnsManager::GetSnsServiceProviderStringFromID(provider))) && done;
    return done;
}

MIResult MirelFormBase::TellSignOutIncomplete(bool phoneAccount, bool socialAccounts)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    const char* text = phoneAccount && socialAccounts ? "IDS_DELMA_POP_SIGNED_OUT_NOT_OF_PHONE_OR_SOCIAL_ACCOUNTS"
                       : phoneAccount                 ? "IDS_DELMA_POP_SIGNED_OUT_NOT_OF_PHONE_ACCOUNT"
                                                      : "IDS_DELMA_POP_SIGNED_OUT_NOT_OF_SOCIAL_ACCOUNTS";
    MIREL_LOG("[MirelView] The sign-out did not complete: %s", text);
    return manager->OpenErrorMessageBox(0, MirelViewUtil::LocalizedString(text));
}

void MirelFormBase::OnQelLogoutAnswered(bool failed)
{
    OnQelLoginFailed();   // the wait ends
    const bool social = socialSignOutFailed_;
    socialSignOutFailed_ = false;
    if ((failed || social) && IsFailed(TellSignOutIncomplete(failed, social)))
        MIREL_LOG("[MirelView] The sign-out's outcome was not shown");
}

MIResult MirelFormBase::FillPaymentSaveForm(CMirelRespXmlBase* response)
{
    if (!IsSpecialModel()) return E_SUCCESS;
    auto* join = dynamic_cast<CMirelRespXmlJoinRegister*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(join);
    MIREL_VIEW_REQUIRE(config);
    config->SetCreditCardInfoNeeded(true);
    config->SetLoggedIn(true);
    config->SetUserId(join->GetUserId());
    config->SetAutoLogin(true, true);
    return E_SUCCESS;
}

MIResult MirelFormBase::FillFormError(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    int code = response->GetErrorCode();
    lastEngineError_ = 0;   // the store answered
    if (response->GetFunctionId() != EMirelXmlFunction_login) {
        if (code != ERROR_SIGN_IN_TIMED_OUT) return MirelViewBase::FillFormError(response);
        ClearSignIn(*config);
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SIGN_IN_TIMED_OUT"));
        params.AddParam(100040, static_cast<int>(MIREL_RETURN_TO_BOTTOM));
        return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    }
    switch (code) {
    case 3001: return RegisterPlatformAccount(response);
    case 3002:
    case 3006: return manager->StackForm(FORM_ACCOUNT_REGISTER);
    case 3007: return QelLogin();
    case 3010:
        config->SetCreditCardInfoNeeded(true);
        return FillLoginForm(response);
    default: return MirelViewBase::FillFormError(response);
    }
}

MIResult MirelFormBase::RegisterPlatformAccount(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    auto* login = dynamic_cast<CMirelRespXmlLogin*>(response);
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(login);
    String email = Identity(IDENTITY_EMAIL);
    String password = Identity(IDENTITY_PASSWORD);
    String birth = Identity(IDENTITY_BIRTH_DATE);
    int year = ParseInt(birth, 0, 4), month = ParseInt(birth, 4, 2), day = ParseInt(birth, 6, 2);
    String userId = login->GetUserId();
    bool special = IsSpecialModel();
    if (special && (MirelViewUtil::IsChineseStore() || MirelViewUtil::IsKoreanStore())) {
        CMirelReqXmlJoinRegister request;
        request.SetFunctionId(EMirelXmlFunction_joinRegister);
        String rePassword = password;
        String y = Qel::Base::Integer::ToString(year), m = Qel::Base::Integer::ToString(month),
               d = Qel::Base::Integer::ToString(day);
        request.SetEmailId(email);
        request.SetPassword(password);
        request.SetRePassword(rePassword);
        Wipe(password);
        Wipe(rePassword);
        request.SetBirthDay(d);
        request.SetBirthMonth(m);
        request.SetBirthYear(y);
        request.SetUserId(userId);
        request.SetEmailCheck(true);
        SetShowProcessing(true);
        result r = SendRequest(EMirelInterface_Xml, &request);
        if (IsFailed(r)) SetShowProcessing(false);
        return r;
    }
    MirelViewParam params;
    params.AddParam(100054, email);
    params.AddParam(100055, password);
    Wipe(password);
    params.AddParam(100056, day);
    params.AddParam(100057, month);
    params.AddParam(100058, year);
    params.AddParam(100053, userId);
    if (special) {
        params.AddParam(100059, true);
        // A sign-in that cannot go on is a failure, not a success.
        result r = manager->StackForm(FORM_PAYMENT_REGISTER, &params);
        if (IsFailed(r)) {
            MIREL_LOG("[MirelView] [%s] Failed to create form", __func__);
            return r;
        }
    } else {
        MIREL_VIEW_TRY(manager->StackForm(FORM_TERMS, &params));
    }
    if (CMirelConfiguration* config = Config()) config->SetLastLoginId(Identity(IDENTITY_EMAIL));
    return E_SUCCESS;
}

MIResult MirelFormBase::FillError(CMirelRespErrorBase* error)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(error);
    if (manager->CurrentForm() != this) return E_SUCCESS;
    // The user stopped waiting for it and nothing was done: nothing to tell.
    if (error->GetErrCode() == EMirelLocalError_Cancelled) return E_SUCCESS;
    if (!ErrorShown()) {
        int code = error->GetErrCode();
        lastEngineError_ = code;
        String target = error->GetErrContent();
        if (code == LOCAL_ERROR_REDIRECT && !target.IsEmpty()) MIREL_VIEW_TRY(MirelViewUtil::OpenUrlInBrowser(target));
        else MIREL_VIEW_TRY(manager->OpenErrorMessageBox(code, String()));
    }
    SetErrorShown(true);
    return E_SUCCESS;
}

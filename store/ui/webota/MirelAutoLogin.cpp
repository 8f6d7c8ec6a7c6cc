#include "webota/MirelAutoLogin.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "webota/MirelSignInFollowUp.h"

#include "Qel/Security/Identity/IdentityInfo.h"

using Qel::Base::String;
using Qel::Security::Identity::IdentityInfo;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

bool IsSpecialModel(CMirelConfiguration& config)
{
    String model = config.GetModel();
    return model.StartsWith(String("VK-T350")) || model.StartsWith(String("VKN-P220"));
}

// The device password as the request carries it. The request encoder
// escapes every value for XML itself, so the text goes in unescaped: the
// wire then holds "&amp;" for "&" exactly once, on every attempt.
String DevicePassword()
{
    String password;
    IdentityInfo::GetValue(3, password);
    return password;
}

}  // namespace

void MirelAutoLogin::Wipe(MIString& secret)
{
    for (int i = 0; i < secret.GetLength(); ++i) secret.SetCharAt(u'\0', i);
    secret.Clear();
}

MirelAutoLogin::~MirelAutoLogin()
{
    if (engine_ != nullptr) engine_->ReleaseInterfaceCb(this);
}

MIResult MirelAutoLogin::Construct(CMirelEngInterface* engine)
{
    if (engine == nullptr) {
        MIREL_LOG("[Mirel - AutoSignIn] No engine");
        return E_FAILURE;
    }
    engine_ = engine;
    result r = engine_->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        MIREL_LOG("[Mirel - AutoSignIn] Cannot register: %s", GetErrorMessage(r));
        engine_ = nullptr;
    }
    return r;
}

MIString MirelAutoLogin::GetRetrievedPassword() const
{
    String password;
    if (signed_) IdentityInfo::GetValue(3, password);
    return password;
}

MIResult MirelAutoLogin::SignIn()
{
    String email, password;
    IdentityInfo::GetValue(1, email);
    IdentityInfo::GetValue(3, password);
    bool present = !email.IsEmpty() && !password.IsEmpty();
    Wipe(password);
    if (!present) {
        MIREL_LOG("[Mirel - AutoSignIn] The device account is not signed in");
        return E_FAILURE;
    }
    email_ = email;
    MIREL_LOG("[Mirel - AutoSignIn] Signing in with the device account");
    SendLoginRequest();
    return E_SUCCESS;
}

MIResult MirelAutoLogin::Send(CMirelReqXmlBase& request)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (engine_ == nullptr || util == nullptr) return E_FAILURE;
    int id = util->GenerateUniqueTransactionId();
    request.SetTransactionId(id);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (!IsFailed(r)) sent_.insert(id);
    return r;
}

MIResult MirelAutoLogin::SendLoginRequest()
{
    if (attempts_ >= MAX_LOGIN_ATTEMPTS) {
        MIREL_LOG("[Mirel - AutoSignIn] No more login attempts");
        return E_FAILURE;
    }
    CMirelConfiguration* config = Config();
    if (config == nullptr) return E_FAILURE;
    ++attempts_;
    CMirelReqXmlLogin request;
    request.SetFunctionId(EMirelXmlFunction_login);
    String email = email_;
    String password = DevicePassword();
    String imei = config->GetImei();
    request.SetEmailId(email);
    request.SetPassword(password);
    Wipe(password);
    request.SetImei(imei);
    request.reqCardInfo = false;
    return Send(request);
}

MIResult MirelAutoLogin::SendJoinRegisterRequest(const MIString& userId)
{
    if (engine_ == nullptr) return E_FAILURE;
    String email, birthday;
    result r = IdentityInfo::GetValue(1, email);
    if (IsFailed(r)) {
        MIREL_LOG("[Mirel - AutoSignIn] No device account id: %s", GetErrorMessage(r));
        return r;
    }
    IdentityInfo::GetValue(2, birthday);
    CMirelReqXmlJoinRegister request;
    request.SetFunctionId(EMirelXmlFunction_joinRegister);
    String password = DevicePassword();
    String rePassword = password;
    String year, month, day, user = userId;
    birthday.SubString(0, 4, year);
    birthday.SubString(4, 2, month);
    birthday.SubString(6, 2, day);
    request.SetEmailId(email);
    request.SetPassword(password);
    request.SetRePassword(rePassword);
    Wipe(password);
    Wipe(rePassword);
    request.SetBirthYear(year);
    request.SetBirthMonth(month);
    request.SetBirthDay(day);
    request.SetEmailCheck(true);
    request.SetUserId(user);
    return Send(request);
}

void MirelAutoLogin::SwitchAutoLoginOff()
{
    if (CMirelConfiguration* config = Config()) config->SetAutoLogin(false, true);
    MirelSnsManager sns(nullptr);
    result r = sns.Construct();
    if (!IsFailed(r)) r = sns.RemoveAuthResult();
    if (IsFailed(r)) MIREL_LOG("[Mirel - AutoSignIn] Cannot clear the social sign-ins: %s", GetErrorMessage(r));
}

void MirelAutoLogin::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr || type != EMirelInterface_Xml) return;
    // Only answers to this object's own requests.
    if (sent_.erase(response->GetTransactionId()) == 0) return;
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        MIREL_LOG("[Mirel - AutoSignIn] Missing settings or view manager");
        return;
    }
    auto* reply = static_cast<CMirelRespXmlBase*>(response);
    switch (reply->GetFunctionId()) {
    case EMirelXmlFunction_joinRegister:
        if (reply->GetReturnCode() == 0 && reply->GetErrorCode() == 0) {
            if (IsFailed(SendLoginRequest())) MIREL_LOG("[Mirel - AutoSignIn] Login after sign-up not sent");
        } else {
            SwitchAutoLoginOff();
        }
        break;
    case EMirelXmlFunction_login:
        if (auto* login = dynamic_cast<CMirelRespXmlLogin*>(reply)) HandleLogin(*login);
        break;
    default:
        break;
    }
}

void MirelAutoLogin::HandleLogin(CMirelRespXmlLogin& response)
{
    CMirelConfiguration& config = *Config();
    int code = response.GetErrorCode();
    if (code == 3010) config.SetCreditCardInfoNeeded(true);
    if (code == 0 || code == 3010) {
        config.SetLoggedIn(true);
        config.SetUserId(response.GetUserId());
        config.SetAutoLogin(true, true);
        config.SetRealAge(response.GetRealAge());
        config.SetNameAuth(response.GetNameAuthYn());
        config.SetIranDebitUrl(response.GetIranDebitUrl());
        config.SetSmartEnable(response.GetSmartClsf());
        config.SetGender(response.GetGender());
        signed_ = true;
        MirelViewManager* manager = MirelViewManager::Existing();
        MirelFormBase* form = manager ? manager->CurrentForm() : nullptr;
        if (form != nullptr && form->FormId() == MIREL_FORM_MY_PAGE) form->RefreshSignInOutState();
        if (response.GetRealAge() >= 0) {
            if (response.GetSmartClsf() && engine_ != nullptr)
                engine_->RequestBdRegisterRecommendInfo(response.GetGender(),
                                                        MirelViewUtil::GetAgeGroup(response.GetRealAge()),
                                                        response.GetUserId());
            else
                MIREL_LOG("[Mirel - AutoSignIn] Smart recommendation disabled");
            String email;
            IdentityInfo::GetValue(1, email);
            config.SetLastLoginId(email);
            MIREL_LOG("[Mirel - AutoSignIn] Auto Sign In Complete!!!");
        }
        int pushSvc = response.GetPushSvcYn();
        if (pushSvc == 2) MIREL_LOG("[Mirel - AutoSignIn] Push value 2 is not expected for an automatic sign-in");
        if (manager != nullptr && manager->SignInFollowUp() != nullptr) manager->SignInFollowUp()->Start(pushSvc);
        return;
    }
    if (code == 3001 && IsSpecialModel(config)) {
        MIREL_LOG("[Mirel - AutoSignIn] Unknown account: signing up");
        if (IsFailed(SendJoinRegisterRequest(response.GetUserId()))) MIREL_LOG("[Mirel - AutoSignIn] Sign-up not sent");
        return;
    }
    SwitchAutoLoginOff();
}

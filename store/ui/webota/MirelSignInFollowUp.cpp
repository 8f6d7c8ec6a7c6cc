#include "webota/MirelSignInFollowUp.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "net/CMirelPushManager.h"
#include "protocol/CMirelReqXmlRegisterWebOTAService.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/System/SystemInfo.h"

using Qel::Base::String;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelSignInFollowUp::~MirelSignInFollowUp()
{
    if (engine_ != nullptr) engine_->ReleaseInterfaceCb(this);
    StopWatchingPush();
}

MIResult MirelSignInFollowUp::Construct(CMirelEngInterface* engine)
{
    if (engine == nullptr) return E_INVALID_ARG;
    result r = engine->AppendInterfaceCb(this);
    if (!IsFailed(r)) engine_ = engine;
    return r;
}

void MirelSignInFollowUp::Start(int pushService)
{
    CMirelConfiguration* config = Config();
    CMirelPushManager* push = CMirelPushManager::GetInstance();
    MIREL_LOG("[MIREL][WEBOTA] Push Svc Enabled value: %d", pushService);
    if (pushService == 0) {
        if (config) config->SetWebOTADownloadEnabled(false);
        if (push) push->DisablePush();
        return;
    }
    if (pushService != 1 && pushService != 2) return;
    if (config) config->SetWebOTADownloadEnabled(pushService == 1);
    if (push == nullptr) return;
    if (!pushObserver_ && push->AddPushManagerObserver(*this) == E_SUCCESS) pushObserver_ = true;
    push->EnablePush();
}

bool MirelSignInFollowUp::MakeRegisterRequest(CMirelReqXmlRegisterWebOTAService& request)
{
    CMirelConfiguration* config = Config();
    CMirelPushManager* push = CMirelPushManager::GetInstance();
    String regId = push ? push->GetPushRegisterId() : String();
    if (regId.IsEmpty() || config == nullptr) {
        MIREL_LOG("[MIREL][WEBOTA] No Push Register Id");
        return false;
    }
    request.SetFunctionId(EMirelXmlFunction_registerWebOTAService);
    request.SetRegId(regId);
    int osType = 0;
    request.SetDeviceOSType(osType);
    String osVersion, imei = config->GetImei(), email;
    Qel::System::SystemInfo::GetValue(String("APIVersion"), osVersion);
    Qel::Security::Identity::IdentityInfo::GetValue(1, email);
    request.SetDeviceOSVersion(osVersion);
    request.SetImei(imei);
    request.SetEmailId(email);
    return true;
}

void MirelSignInFollowUp::SendRegistration()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelReqXmlRegisterWebOTAService request;
    if (engine_ == nullptr || util == nullptr || !MakeRegisterRequest(request)) return;
    int id = util->GenerateUniqueTransactionId();
    request.SetTransactionId(id);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        MIREL_LOG("[MIREL][WEBOTA] Registration not sent (%s): the next sign-in registers again", GetErrorMessage(r));
        return;
    }
    sent_.insert(id);
}

void MirelSignInFollowUp::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr || sent_.erase(response->GetTransactionId()) == 0) return;
    if (type == EMirelInterface_Xml) {
        auto* reply = static_cast<CMirelRespXmlBase*>(response);
        if (reply->GetReturnCode() == 0 && reply->GetErrorCode() == 0) {
            MIREL_LOG("[MIREL][WEBOTA] Web download service registered");
            if (CMirelConfiguration* config = Config()) config->SetWebOTADownloadEnabled(true);
            return;
        }
        MIREL_LOG("[MIREL][WEBOTA] Registration refused (%d): the next sign-in registers again", reply->GetErrorCode());
        return;
    }
    if (type == EMirelInterface_Error) {
        auto* error = static_cast<CMirelRespErrorBase*>(response);
        MIREL_LOG("[MIREL][WEBOTA] Registration not confirmed (0x%x): the next sign-in registers again",
                  static_cast<unsigned>(error->GetErrCode()));
    }
}

void MirelSignInFollowUp::OnPushServiceRegistered(Qel::Base::RequestId, MIString&, result r, MIString&, MIString&)
{
    StopWatchingPush();
    if (!IsFailed(r)) {
        SendRegistration();
        return;
    }
    if (CMirelConfiguration* config = Config()) config->SetWebOTADownloadEnabled(false);
}

void MirelSignInFollowUp::StopWatchingPush()
{
    if (!pushObserver_) return;
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->RemovePushManagerObserver(*this);
    pushObserver_ = false;
}

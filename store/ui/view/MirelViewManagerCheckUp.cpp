// The view manager's store check-up (checkAppUpgrade) and what follows from
// it: the questions that block navigation, the self-upgrade, the download
// agent's installation, the settings replacement, the notifications, and the
// platform's sign-in application control.

#include "view/MirelViewManager.h"

#include <memory>

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "net/CMirelEmergencyUpgrade.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlCheckAppUpgrade.h"
#include "protocol/CMirelReqUpgradeBase.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "response/CMirelRespXmlPromotionBannerList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "webota/MirelAutoLogin.h"
#include "widget/MirelNotificationPopupManager.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/PackageManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

const char* const EMERGENCY_PACKAGE = "/Home/Share/Upgrade/Dravik.oap";
const char* const AGENT_PACKAGE = "/Share/t9vx3hn6pa/Upgrade/Dravik.oap";

}  // namespace

void MirelViewManager::SetReadyToUse(bool ready)
{
    readyToUse_ = ready;
    if (!ready || upgradeCheckSent_) return;
    SendCheckAppUpgradeRequest();
    upgradeCheckSent_ = true;
    CMirelConfiguration* config = Config();
    if (config != nullptr && config->GetAutoLogin()) {
        autoLogin_.reset(new MirelAutoLogin());
        if (!IsFailed(autoLogin_->Construct(engine_.get()))) autoLogin_->SignIn();
    } else {
        MirelSnsManager sns(nullptr);
        if (!IsFailed(sns.Construct())) sns.RemoveAuthResult();
    }
}

MIResult MirelViewManager::SendCheckAppUpgradeRequest()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = Config();
    if (util == nullptr || config == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    bool installed = false;
    String agentVersion;
    MirelViewUtil::CheckAppInstalled(3, String(DRAVIK_APP_ID), installed, agentVersion);
    if (!installed) agentVersion = String("0.0.9");
    String preload = String(MIREL_APP_ID) + String("@") + config->GetMirelVersion() + String("@1||") +
                     String(DRAVIK_APP_ID) + String("@") + agentVersion + String("@4||");
    CMirelReqXmlCheckAppUpgrade request;
    request.SetFunctionId(EMirelXmlFunction_checkAppUpgrade);
    String imei = config->GetImei();
    request.SetImei(imei);
    request.SetPreloadApp(preload);
    request.SetTransactionId(util->GenerateUniqueTransactionId());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelViewManager::AskCheckUpQuestion(int kind, const char* textId)
{
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_ERROR_CODE, 0);
    params.AddParam(MIREL_PARAM_ERROR_TEXT, MirelViewUtil::LocalizedString(textId));
    params.AddParam(MIREL_PARAM_RETURN_VALUE, kind);
    result r = OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    navigationBlocked_ = true;
    return E_SUCCESS;
}

void MirelViewManager::ShowShutdownBox(const char* text)
{
    Qel::Ui::Controls::MessageBox box;
    if (IsFailed(box.Construct(String("CAUTION!!!"), String(text), Qel::Ui::Controls::MSGBOX_STYLE_OK, 5000))) return;
    int answer = 0;
    box.ShowAndWait(answer);
}

MIResult MirelViewManager::FillCheckAppUpgradeForm(CMirelRespXmlBase* response)
{
    auto* checkUp = dynamic_cast<CMirelRespXmlCheckAppUpgrade*>(response);
    CMirelConfiguration* config = Config();
    if (checkUp == nullptr || config == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    checkUp_.reset(new CMirelRespXmlCheckAppUpgrade(*checkUp));
    const CMirelRespXmlCheckAppUpgrade& c = *checkUp_;

    config->SetMinPrice(c.GetMinPrice());
    int limit = 0;
    if (IsFailed(Qel::Base::Integer::Parse(c.GetContentSizeLimitation(), limit))) limit = 0;
    config->SetSizeLimitation(limit, true);
    config->SetFreeTabPreceding(!c.GetFreeTabClsf(), true);
    config->SetAddMobEnable(c.GetAddMobClsf());

    String flexible = c.GetFlexibleTabName();
    if (!(flexible == config->GetFlexibleTab()) || !flexible.IsEmpty()) {
        config->SetFlexibleTab(flexible, true);
        MirelFormBase* current = CurrentForm();
        if (current != nullptr && current->FormId() == MIREL_FORM_FEATURED) current->RefreshFlexibleButtonText(flexible);
    }

    int comparison = 0;
    bool termsCurrent = true;
    if (!IsFailed(MirelViewUtil::CompareVersionString(config->GetDisclaimerVersion(), c.GetDisclaimerVersion(),
                                                      comparison)) &&
        comparison < 0) {
        config->SetDisclaimerVersion(String(), true);
        termsCurrent = false;
    }
    config->SetSnsServiceCapability(c.GetSnsVal(), true);
    notificationFlags_ = c.GetNotificationType();

    String configId = c.GetUxbConfigurationId();
    if (configId.IsEmpty()) {
        if (config->GetMirelConfigId().GetLength() > 2) {
            if (!IsFailed(config->RevertToDefault())) {
                ShowShutdownBox("Default configuration restored!, Force shut down!!");
                Suicide();
                return E_SUCCESS;
            }
            MIREL_LOG("[Mirel]Fail to replace default config");
        }
    } else {
        configReplacement_.reset(new CMirelConfigReplacement());
        if (IsFailed(configReplacement_->Construct(this, engine_.get()))) {
            MIREL_LOG("[Mirel]Fail to create config replacement object");
            configReplacement_.reset();
        } else if (IsFailed(configReplacement_->StartReplacement(configId))) {
            MIREL_LOG("[Mirel]Fail to start config replacement");
            configReplacement_.reset();
        } else {
            return E_SUCCESS;
        }
    }

    bool unc = c.GetClientType() == String("unc");
    if (c.GetUpgrade() != 0) {
        return AskCheckUpQuestion(MIREL_RETURN_UPGRADE,
                                  config->GetUsingWifi()
                                      ? "IDS_DELMA_POP_NORWEND_APPS_UPDATE_AVAILABLE_UPDATE_Q"
                                      : "IDS_DELMA_POP_NORWEND_APPS_UPDATE_AVAILABLE_USING_OPERATORS_NETWORK_WILL_INCUR_EXTRA_CHARGES_UPDATE_Q");
    }
    if (config->GetLastCountryFree() != !c.GetFreeStoreClsf() || c.GetClientType() == String("open"))
        return AskCheckUpQuestion(MIREL_RETURN_RESTART, "IDS_DELMA_POP_NORWEND_APPS_UPDATE_AVAILABLE_UPDATE_Q");
    if (config->GetMiniMode() != unc)
        return AskCheckUpQuestion(MIREL_RETURN_RESTART,
                                  "IDS_DELMA_POP_YOUR_DEVICE_OR_COUNTRY_IS_ONLY_AVAILABLE_FOR_LIMITED_SERVICE");
    if (termsCurrent) return notificationFlags_ > 0 ? SendGetNotificationRequest() : E_SUCCESS;
    if ((notificationFlags_ & 8) == 0)
        return AskCheckUpQuestion(MIREL_RETURN_NEW_TERMS, "IDS_DELMA_POP_CONFIRM_NEW_TERMS_AND_CONDITIONS_TO_USE_SERVICE");
    return SendGetNotificationRequest();
}

MIResult MirelViewManager::SendGetNotificationRequest()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    MIREL_VIEW_REQUIRE(util);
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_getNotification);
    request.SetTransactionId(util->GenerateUniqueTransactionId());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelViewManager::SelfUpdate(bool restart)
{
    navigationBlocked_ = false;
    if (!checkUp_) return E_FAILURE;
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    if (restart) {
        config->SetLastCountryFree(!checkUp_->GetFreeStoreClsf(), true);
        config->SetMiniMode(checkUp_->GetClientType() == String("unc"), true);
        config->SetCachedHostAddr(String(), true);
        config->SetLastCountryCode(String(), true);
        config->SetDisclaimerVersion(String(" "), true);
        result r = RemoveAllForms(1);
        if (!IsFailed(r)) r = SwitchForm(MIREL_FORM_SPLASH);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return r;
    }
    bool installed = false;
    String version;
    MirelViewUtil::CheckAppInstalled(3, String(DRAVIK_APP_ID), installed, version);
    result r;
    if (!installed) {
        emergencyUpgrade_.reset(new CMirelEmergencyUpgrade(this));
        r = emergencyUpgrade_->SendUpgradeRequest(checkUp_->GetBdUrl(), checkUp_->GetBdSize());
    } else {
        r = SendUpgradeRequest(checkUp_->GetUxbUrl(), checkUp_->GetUxbSize(), checkUp_->GetBdUrl(),
                               checkUp_->GetBdSize());
    }
    MIREL_VIEW_TRY(r);
    MIREL_VIEW_TRY(RemoveAllForms(1));
    MIREL_VIEW_TRY(SwitchForm(MIREL_FORM_UPGRADE));
    return E_SUCCESS;
}

MIResult MirelViewManager::SendUpgradeRequest(const MIString& mirelUrl, double mirelSize, const MIString& bdUrl,
                                              double bdSize)
{
    CMirelReqUpgradeBase request;
    String mirel = mirelUrl;
    String bd = bdUrl;
    request.SetMirelUrl(mirel);
    request.SetMirelSize(mirelSize);
    request.SetBdUrl(bd);
    request.SetBdSize(bdSize);
    if (CMirelUtil* util = CMirelUtil::GetInstance()) request.SetTransactionId(util->GenerateUniqueTransactionId());
    return SendRequest(EMirelInterface_Upgrade, &request);
}

MIResult MirelViewManager::DisclaimerUpdate()
{
    navigationBlocked_ = false;
    result r = StackForm(MIREL_FORM_DISCLAIMER);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    MIREL_LOG("[MIREL][ViewManager] Success : Change to Updated Disclaimer Form");
    return E_SUCCESS;
}

MIResult MirelViewManager::CheckNextNotification()
{
    if (notificationManager_) return notificationManager_->CheckNextNotification();
    if (notificationFlags_ == 0) return E_SUCCESS;
    return SendGetNotificationRequest();
}

MIResult MirelViewManager::GoPromotionPage()
{
    if (notificationManager_) notificationManager_->GoPromotionPage();
    return E_SUCCESS;
}

MIResult MirelViewManager::SetPromotionBannerList(CMirelRespXmlBase* response)
{
    auto* list = dynamic_cast<CMirelRespXmlPromotionBannerList*>(response);
    MIREL_VIEW_REQUIRE(list);
    promotionBannerList_.reset(new CMirelRespXmlPromotionBannerList(*list));
    return E_SUCCESS;
}

// ---- the download agent's package ----

namespace {

MIResult InstallAgentFrom(std::unique_ptr<Qel::App::PackageManager>& manager, Qel::App::IPackageEventListener& listener,
                          const char* path)
{
    manager.reset(new Qel::App::PackageManager());
    result r = manager->Construct(listener);
    if (!IsFailed(r))
        r = manager->InstallPackage(String(MirelViewManager::DRAVIK_APP_ID), String(path), Qel::App::PACKAGE_TYPE_APP,
                                    0x80, true);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        manager.reset();
    }
    return r;
}

}  // namespace

MIResult MirelViewManager::InstallDravik() { return InstallAgentFrom(packageManager_, *this, AGENT_PACKAGE); }

MIResult MirelViewManager::EmergencyInstallDravik()
{
    return InstallAgentFrom(packageManager_, *this, EMERGENCY_PACKAGE);
}

void MirelViewManager::OnPackageInstallCompleted(const String&, Qel::App::PackageType, Qel::App::PackageErrorType error)
{
    // Reporting from inside the package manager: it goes in a later turn.
    retiredPackageManager_ = std::move(packageManager_);
    PostRelease();
    if (error != Qel::App::PACKAGE_ERROR_NONE) {
        OpenErrorMessageBox(0xFF10, String());
        return;
    }
    if (CMirelUtil* util = CMirelUtil::GetInstance()) util->StartDravik();
    if (Qel::Io::File::IsFileExist(String(EMERGENCY_PACKAGE))) {
        Qel::Io::File::Remove(String(EMERGENCY_PACKAGE));
        RemoveAllForms(0);
        return;
    }
    // The agent came with a new store client: the next start takes the new
    // package's default settings (a settings file only ever gains the keys
    // it was installed with); the image cache is kept.
    if (Qel::Io::File::IsFileExist(String("/Home/MirelConfig.ini"))) Qel::Io::File::Remove(String("/Home/MirelConfig.ini"));
    if (CMirelConfiguration* config = Config()) config->SetRetainCache(true);
    RemoveAllForms(0);
}

void MirelViewManager::NotifyReplacementResult(bool success)
{
    // The replacement reports from inside its own engine callback: it is
    // deleted in a later turn of the main loop.
    retiredReplacement_ = std::move(configReplacement_);
    PostRelease();
    if (!success) {
        MIREL_LOG("[MirelView]Configuration replacement failed");
        return;
    }
    ShowShutdownBox("Configuration Exchanged!, Force shut down!!");
    Suicide();
}

// ---- the platform's sign-in control ----

bool MirelViewManager::IsSpecialModel() const
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    String model = config->GetModel();
    return model.StartsWith(String("VK-T350")) || model.StartsWith(String("VKN-P220"));
}

MIResult MirelViewManager::StartQelLoginControl(const MIString& operation)
{
    Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance();
    std::unique_ptr<Qel::App::AppControl> control(
        apps ? apps->FindAppControlN(String(Qel::App::APPCONTROL_SIGNIN), operation) : nullptr);
    MIREL_VIEW_REQUIRE(control);
    bool listen = operation == String("qel.appcontrol.operation.SIGNIN") ||
                  operation == String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB") ||
                  operation == String("qel.appcontrol.operation.deleteaccount") ||
                  operation == String("qel.appcontrol.operation.DELETE_ACCOUNT");
    result r = control->Start(nullptr, listen ? this : nullptr);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

void MirelViewManager::OnAppControlCompleted(const String& appControlId, const String& operationId,
                                             const Qel::Base::Collection::IList* results)
{
    MIREL_LOG("[MIREL] OnAppControlCompleted");
    MIREL_LOG("[MIREL] appControlId : [%s]", appControlId.ToUtf8().c_str());
    MIREL_LOG("[MIREL] operationId : [%s]", operationId.ToUtf8().c_str());
    if (CMirelUtil::GetInstance() == nullptr) {
        MIREL_LOG("[MIREL] pUtil is null!!");
        return;
    }
    if (Config() == nullptr) {
        MIREL_LOG("[MIREL] pConfig is null!!");
        return;
    }
    auto firstResult = [&]() -> String {
        if (results == nullptr || results->GetCount() < 1) return String();
        const auto* text = dynamic_cast<const String*>(results->GetAt(0));
        return text ? *text : String();
    };
    bool succeeded = firstResult() == String("Succeeded");
    bool deleteAccount = operationId == String("qel.appcontrol.operation.deleteaccount") ||
                         operationId == String("qel.appcontrol.operation.DELETE_ACCOUNT");
    if (IsSpecialModel() && deleteAccount) {
        if (results == nullptr) {
            MIREL_LOG("[MIREL] pResultList is NULL");
            return;
        }
        if (!succeeded) return;
        MirelFormBase* form = CurrentForm();
        if (form == nullptr) MIREL_LOG("[MirelView] pForm is null");
        else if (IsFailed(form->Logout())) MIREL_LOG("[MIREL] [%s] Failed to Logout", __func__);
        return;
    }
    bool signInControl = appControlId == String(Qel::App::APPCONTROL_SIGNIN) ||
                         appControlId == String(Qel::App::APPCONTROL_SIGNIN_TEMP);
    MirelFormBase* form = CurrentForm();
    if (!signInControl || form == nullptr) return;
    bool signInOperation = operationId == String("qel.appcontrol.operation.SIGNIN") ||
                           operationId == String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB");
    if (deleteAccount) {
        // Canceled is the person keeping the phone's account; anything else
        // but Succeeded is a sign-out that did not happen.
        form->OnQelLogoutAnswered(!succeeded && firstResult() != String("Canceled"));
        return;
    }
    if (!signInOperation) {
        form->OnQelLoginFailed();
        return;
    }
    if (results == nullptr || !succeeded) {
        if (results == nullptr) MIREL_LOG("[MIREL] pResultList is NULL");
        form->OnQelLoginFailed();
        return;
    }
    if (IsSpecialModel() && form->FormId() == MIREL_FORM_DISCLAIMER) {
        if (!autoLogin_) {
            autoLogin_.reset(new MirelAutoLogin());
            if (IsFailed(autoLogin_->Construct(engine_.get()))) {
                MIREL_LOG("[MIREL] [%s] Auto login construct fail", __func__);
                autoLogin_.reset();
                return;
            }
        }
        if (IsFailed(autoLogin_->SignIn())) {
            MIREL_LOG("[MIREL] [%s] Auto login fail", __func__);
            return;
        }
    }
    form->OnQelLoginSucceeded();
}

double MirelViewManager::GetSupportNorwendAccountVersion() const
{
    if (CMirelUtil::GetInstance() == nullptr) {
        MIREL_LOG("[MirelView] pUtil is null");
        return 0.0;
    }
    if (Config() == nullptr) {
        MIREL_LOG("[MirelView] pConfig is null");
        return 0.0;
    }
    return 1.0;
}

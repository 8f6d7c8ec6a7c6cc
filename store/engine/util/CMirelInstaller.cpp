#include "util/CMirelInstaller.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/Log.h"

MIResult CMirelInstaller::Construct(IMirelInstallStatucCb* callback)
{
    if (!callback) {
        AppLog("[Mirel][Util]Installation callback failed");
        return E_FAILURE;
    }
    callback_ = callback;
    appManager_ = Qel::App::AppManager::GetInstance();
    if (!appManager_) {
        AppLog("[Mirel][Util]App manager has no instanace");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

MIResult CMirelInstaller::Install(MIString& appPath)
{
    AppLog("[CMirelInstaller::Install]appPath = %S", appPath.GetPointer());
    return E_FAILURE;
}

MIResult CMirelInstaller::Launch(MIString& appId)
{
    Qel::App::AppManager* manager = appManager_ ? appManager_ : Qel::App::AppManager::GetInstance();
    if (!manager) return E_FAILURE;
    result r = manager->LaunchApplication(appId, nullptr);
    if (IsFailed(r)) AppLog("[MIREL][Installer]LaunchFailed reason = %s", GetErrorMessage(r));
    return r;
}

void CMirelInstaller::LaunchLastInstalledApp()
{
    AppLog("[CMirelInstaller]Try to launch app path");
}

void CMirelInstaller::GetLastInstalledAppId(MIString& appId) {}

void CMirelInstaller::OnPackageInstallCompleted(int error)
{
    AppLog("[CMirelInstaller]pkgErrType = 0x%x", error);
    if (!callback_) return;
    if (error == static_cast<int>(Qel::App::PACKAGE_ERROR_NONE))
        callback_->OnInstallStatus(MIREL_INSTALL_STATUS_COMPLETED, 100);
    else
        callback_->OnInstallStatus(MIREL_INSTALL_STATUS_FAILED, error);
}

void CMirelInstaller::OnPackageRegisterUiProgressing(int first, int progress)
{
    if (callback_) callback_->OnInstallStatus(MIREL_INSTALL_STATUS_PROGRESS, progress);
}

void CMirelInstaller::OnPackageInstallCompleted(const Qel::App::AppId& appId, Qel::App::PackageType packageType,
                                                Qel::App::PackageErrorType errorType)
{
    OnPackageInstallCompleted(static_cast<int>(errorType));
}

void CMirelInstaller::OnPackageInstalling(const Qel::App::AppId& appId, Qel::App::PackageType packageType, int step,
                                          int progress)
{
    OnPackageRegisterUiProgressing(step, progress);
}

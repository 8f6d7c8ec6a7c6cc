#pragma once
// A small wrapper around the platform's application manager: launches an
// installed application by its id and passes package-installation progress
// and completion on to its owner's status callback. Installation from a
// package path is not offered (Install only logs and fails). The owner
// keeps the installer and the callback, which must outlive it; main thread.

#include "MirelTypes.h"

#include "Qel/App/IPackageEventListener.h"

namespace Qel { namespace App { class AppManager; } }

// Status values of OnInstallStatus.
enum EMirelInstallStatus {
    MIREL_INSTALL_STATUS_PROGRESS = 0,    // value: progress number
    MIREL_INSTALL_STATUS_COMPLETED = 1,   // value: 100
    MIREL_INSTALL_STATUS_FAILED = 2,      // value: the package error type
};

class IMirelInstallStatucCb {
public:
    virtual void OnInstallStatus(int status, int value) = 0;

protected:
    ~IMirelInstallStatucCb() = default;
};

class CMirelInstaller : public Qel::App::IPackageEventListener {
public:
    CMirelInstaller() = default;
    ~CMirelInstaller() override = default;

    MIResult Construct(IMirelInstallStatucCb* callback);
    MIResult Install(MIString& appPath);
    MIResult Launch(MIString& appId);
    void LaunchLastInstalledApp();
    void GetLastInstalledAppId(MIString& appId);

    // The error type as a number: the platform may report values beyond its named ones.
    void OnPackageInstallCompleted(int error);
    void OnPackageRegisterUiProgressing(int first, int progress);

    // The platform's package events, passed on as the two above.
    void OnPackageInstallCompleted(const Qel::App::AppId& appId, Qel::App::PackageType packageType,
                                   Qel::App::PackageErrorType errorType) override;
    void OnPackageInstalling(const Qel::App::AppId& appId, Qel::App::PackageType packageType, int step,
                             int progress) override;

private:
    Qel::App::AppManager* appManager_ = nullptr;
    IMirelInstallStatucCb* callback_ = nullptr;
};

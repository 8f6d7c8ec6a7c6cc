#pragma once
// Progress and end of a package installation started through
// PackageManager, on the thread that started it. Both have empty defaults.

#include "Qel/App/AppTypes.h"
#include "Qel/App/PackageInfo.h"
#include "Qel/Base/Runtime/IEventListener.h"

namespace Qel { namespace App {

class IPackageEventListener : public Base::Runtime::IEventListener {
public:
    ~IPackageEventListener() override = default;
    virtual void OnPackageInstallCompleted(const AppId& appId, PackageType packageType, PackageErrorType errorType) {}
    virtual void OnPackageInstalling(const AppId& appId, PackageType packageType, int step, int progress) {}
};

}}  // namespace Qel::App

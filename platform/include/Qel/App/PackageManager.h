#pragma once
// The phone's package manager: installed applications with their versions,
// package lists by attribute, the update-notification setting and package
// installation. Two-phase: construct, then Construct(listener). Main thread.
//
// Host side: the installed packages are read from "<host root>/packages.txt",
// one per line "<appId>|<package type>|<version>|<attribute>" (numbers in
// decimal or 0x-hex; '#' starts a comment). An installation checks that the
// package file exists, adds the package to that file (version 1.0.0) and
// reports completion on the loop. Calls are recorded as JSON lines in
// "<host root>/packages.jsonl". The update-notification value lives in
// "<host root>/packages-update-notify.txt" ("0" when never written).

#include "Qel/App/AppTypes.h"
#include "Qel/App/PackageInfo.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace App {

class IPackageEventListener;

class PackageManager : public Base::Object {
public:
    PackageManager();
    ~PackageManager() override;

    result Construct(IPackageEventListener& listener);

    // Operation 0 reads the setting into value, 1 writes value.
    result AccessUpdateNotify(int operation, Base::String& value);
    // E_OBJ_NOT_FOUND (version cleared) when no package of that type and id is installed.
    result GetAppVersion(PackageType packageType, const AppId& appId, Base::String& version);
    // Adds a new PackageInfo for every installed package that has all the
    // attribute bits; the list owns them (delete them with RemoveAll(true)).
    result GetAppPackageList(PackageAttribute attribute, Base::Collection::IList& list);
    // Installs the package file (a virtual path); completion arrives as
    // OnPackageInstallCompleted. The flag is accepted and recorded.
    result InstallPackage(const AppId& appId, const Base::String& packagePath, PackageType packageType,
                          PackageAttribute attribute, bool silent);

private:
    IPackageEventListener* listener_ = nullptr;
};

}}  // namespace Qel::App

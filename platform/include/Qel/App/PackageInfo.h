#pragma once
// One installed package as PackageManager::GetAppPackageList reports it.
// A value object; the list it comes in owns it.

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace App {

// Kinds of package (bit values, as the package manager reports them).
enum PackageType {
    PACKAGE_TYPE_APP = 1,
    PACKAGE_TYPE_WIDGET = 2,
    PACKAGE_TYPE_JAVA = 4,
    PACKAGE_TYPE_THEME = 16,
    PACKAGE_TYPE_FLASH = 64,
    PACKAGE_TYPE_WEBAPP = 128,
    PACKAGE_TYPE_CONTENT = 256,
};

// Attribute bits of a package (where it came from, how it may be used).
typedef int PackageAttribute;

// 0 is success; any other value is an installation failure.
enum PackageErrorType {
    PACKAGE_ERROR_NONE = 0,
    PACKAGE_ERROR_FILE_NOT_FOUND = 1,
    PACKAGE_ERROR_INVALID_PACKAGE = 2,
};

class PackageInfo : public Base::Object {
public:
    PackageInfo(const AppId& appId, const Base::String& version, PackageType type, PackageAttribute attribute)
        : appId_(appId), version_(version), type_(type), attribute_(attribute) {}
    ~PackageInfo() override = default;

    const AppId& GetAppId() const { return appId_; }
    const Base::String& GetVersion() const { return version_; }
    PackageType GetType() const { return type_; }
    PackageAttribute GetAttribute() const { return attribute_; }

private:
    AppId appId_;
    Base::String version_;
    PackageType type_;
    PackageAttribute attribute_;
};

}}  // namespace Qel::App

#pragma once
// An application download: what the agent link needs to hand one download
// to the download agent (the agent fetches and installs it). Built from the
// form's CMirelReqAppBase; its response path is the application folder plus
// the application's name made safe as a file name. Owned by the engine's
// in-flight map. Main thread.

#include "net/CMirelNetHttpParamBase.h"

class CMirelReqAppBase;

class CMirelNetHttpParamApp : public CMirelNetHttpParamBase {
public:
    explicit CMirelNetHttpParamApp(const CMirelReqAppBase& request);
    CMirelNetHttpParamApp(const CMirelNetHttpParamApp& other) = default;
    ~CMirelNetHttpParamApp() override = default;

    CMirelNetHttpParamBase* CloneN() const override { return new CMirelNetHttpParamApp(*this); }
    // Application folder + safe app name; E_FAILURE (path unchanged) when
    // the name gives no usable file name.
    MIResult DecideRespPath();

    MIString GetAppUri() const { return appUri_; }
    void SetAppUri(const MIString& v) { appUri_ = v; }
    MIString GetAppName() const { return appName_; }
    void SetAppName(const MIString& v) { appName_ = v; }
    MIString GetAppId() const { return appId_; }
    void SetAppId(const MIString& v) { appId_ = v; }
    MIString GetOrderId() const { return orderId_; }
    void SetOrderId(const MIString& v) { orderId_ = v; }
    MIString GetProductId() const { return productId_; }
    void SetProductId(const MIString& v) { productId_ = v; }
    MIString GetIconUrl() const { return iconUrl_; }
    void SetIconUrl(const MIString& v) { iconUrl_ = v; }
    MIString GetIconPath() const { return iconPath_; }
    void SetIconPath(const MIString& v) { iconPath_ = v; }
    MIString GetAppVersion() const { return appVersion_; }
    void SetAppVersion(const MIString& v) { appVersion_ = v; }
    void SetInstallSize(long v) { installSize = static_cast<int>(v); }
    void SetLoadType(unsigned char v) { loadType = v; }
    void SetPkgType(unsigned char v) { pkgType = v; }
    void SetContentSize(double v) { contentSize = v; }
    void SetCurrentSize(double v) { currentSize = v; }

    int installSize = 0;
    unsigned char loadType = 0;
    unsigned char pkgType = 0;
    double currentSize = 0;
    double contentSize = 0;

private:
    MIString appUri_, appName_, appId_, orderId_, productId_, iconUrl_, iconPath_, appVersion_;
};

#pragma once
// One application download as the download agent sees it: what to fetch,
// where its icon is, and the progress and state the agent reports back.
// The store engine's link to the agent reads the numeric fields and the
// status directly. Created by its sender; main thread.

#include "protocol/CMirelReqBase.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/String.h"

class CMirelReqAppBase : public CMirelReqBase {
public:
    // The job state as the download agent reports it; the agent link defines
    // the values beyond "no report yet".
    enum ERequestStatus : int { REQ_STATUS_NONE = -1 };

    CMirelReqAppBase();
    CMirelReqAppBase(CMirelReqAppBase& other);
    ~CMirelReqAppBase() override;

    void SetAppId(Qel::Base::String& value) { appId_ = value; }
    void SetAppUri(Qel::Base::String& value) { appUri_ = value; }
    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    void SetAppName(Qel::Base::String& value) { appName_ = value; }
    void SetOrderId(Qel::Base::String& value) { orderId_ = value; }
    void SetIconUrl(Qel::Base::String& value) { iconUrl_ = value; }
    void SetIconPath(Qel::Base::String& value) { iconPath_ = value; }
    void SetAppVersion(Qel::Base::String& value) { appVersion_ = value; }
    void SetContentSize(double size) { contentSize = size; }
    void SetContentType(EMirelXmlContentTypeAttr type) { contentType = type; }
    void SetInstallSize(long size) { installSize = static_cast<int>(size); }
    void SetLoadType(int type) { loadType = type; }
    void SetDownloadPercentage(long percentage) { downloadPercentage = static_cast<int>(percentage); }
    void SetReqStatus(ERequestStatus status) { reqStatus = status; }

    Qel::Base::String GetAppId() const { return appId_; }
    Qel::Base::String GetAppUri() const { return appUri_; }
    Qel::Base::String GetProductId() const { return productId_; }
    Qel::Base::String GetAppName() const { return appName_; }
    Qel::Base::String GetOrderId() const { return orderId_; }
    Qel::Base::String GetIconUrl() const { return iconUrl_; }
    Qel::Base::String GetIconPath() const { return iconPath_; }
    Qel::Base::String GetAppVersion() const { return appVersion_; }

private:
    Qel::Base::String appId_;
    Qel::Base::String appUri_;
    Qel::Base::String productId_;

public:
    // Read directly by the engine.
    double contentSize;
    int downloadPercentage;
    EMirelXmlContentTypeAttr contentType;

private:
    Qel::Base::String iconUrl_;
    Qel::Base::String iconPath_;
    Qel::Base::String appName_;
    Qel::Base::String orderId_;

public:
    int installSize;
    int loadType;
    ERequestStatus reqStatus;

private:
    Qel::Base::String appVersion_;
};

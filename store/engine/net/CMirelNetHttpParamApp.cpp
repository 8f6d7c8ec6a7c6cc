/*
 * Turns an application request into a GET parameter with a response path in the application
 * folder. The constructor copies the request's fields first, then derives path, host and header
 * from them. The order of the last two matters, because the header takes its Host field from the
 * host just parsed.
 */
#include "net/CMirelNetHttpParamApp.h"

#include "config/CMirelConfiguration.h"
#include "net/CMirelNetHttpParamImg.h"
#include "protocol/CMirelReqAppBase.h"
#include "util/CMirelUtil.h"

CMirelNetHttpParamApp::CMirelNetHttpParamApp(const CMirelReqAppBase& request)
    : appUri_(request.GetAppUri()),
      appName_(request.GetAppName()),
      appId_(request.GetAppId()),
      orderId_(request.GetOrderId()),
      productId_(request.GetProductId()),
      iconUrl_(request.GetIconUrl()),
      iconPath_(request.GetIconPath()),
      appVersion_(request.GetAppVersion()) {
    transactionId = request.GetTransactionId();
    contentSize = request.contentSize;
    installSize = request.installSize;
    loadType = static_cast<unsigned char>(request.loadType);
    pkgType = static_cast<unsigned char>(request.contentType);
    currentSize = 0;
    serverUrl_ = appUri_;
    kind = EMIRELNET_HTTP_REQ_APP;
    method_ = Qel::Net::Http::NET_HTTP_METHOD_GET;
    DecideRespPath();
    InitHostAddr();
    InitHttpHeader();
}

MIResult CMirelNetHttpParamApp::DecideRespPath() {
    // The name is the server's: it must stay a plain file name in the folder.
    MIString name = CMirelNetHttpParamImg::SafeFileName(appName_);
    CMirelUtil* util = CMirelUtil::GetInstance();
    // A name such as "Chess 2" arrives here as "Chess_2". An empty result, or a configuration that
    // is not there, leaves respPath_ at its earlier value.
    if (name.IsEmpty() || util == nullptr || util->Config() == nullptr) {
        return E_FAILURE;
    }
    MIString path = util->Config()->GetAppFolder();
    path.Append(name);
    respPath_ = path;
    return E_SUCCESS;
}

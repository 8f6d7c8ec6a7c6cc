#include "protocol/CMirelReqAppBase.h"

CMirelReqAppBase::CMirelReqAppBase()
    : contentSize(0.0),
      downloadPercentage(0),
      contentType(EMirelXmlContentType_all),
      installSize(0),
      loadType(2),
      reqStatus(REQ_STATUS_NONE) {}

CMirelReqAppBase::CMirelReqAppBase(CMirelReqAppBase& other)
    : CMirelReqBase(other),
      appId_(other.appId_),
      appUri_(other.appUri_),
      productId_(other.productId_),
      contentSize(other.contentSize),
      downloadPercentage(other.downloadPercentage),
      contentType(other.contentType),
      iconUrl_(other.iconUrl_),
      iconPath_(other.iconPath_),
      appName_(other.appName_),
      orderId_(other.orderId_),
      installSize(other.installSize),
      loadType(other.loadType),
      reqStatus(other.reqStatus),
      appVersion_(other.appVersion_) {}

CMirelReqAppBase::~CMirelReqAppBase() = default;

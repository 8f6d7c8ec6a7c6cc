#pragma once
// One command of the agent link's queue: its request type, the fields the
// communicator needs to send it and whether it went out. Owned by the agent
// link's command list; main thread.

#include "MirelTypes.h"

#include "Qel/Base/Object.h"
#include "Qel/Base/Types.h"

class BDRequestCmdQueue : public Qel::Base::Object {
public:
    explicit BDRequestCmdQueue(byte type) : type(type) {}

    MIString GetAppId() const { return appId; }
    MIString GetOrderId() const { return orderId; }
    MIString GetProductId() const { return productId; }
    MIString GetUri() const { return uri; }
    MIString GetFileName() const { return fileName; }
    MIString GetIconUrl() const { return iconUrl; }
    MIString GetIconPath() const { return iconPath; }
    MIString GetAppVersion() const { return appVersion; }
    MIString GetUserId() const { return userId; }

    byte type;
    MIString appId, orderId, productId, uri;
    // The application's name; the product id for cancel and pause.
    MIString fileName;
    MIString iconUrl, iconPath;
    long contentSize = 0;
    long installSize = 0;
    byte loadType = 0;
    byte pkgType = 0;
    MIString appVersion;
    bool sent = false;
    int gender = 0;
    int ageGroup = 0;
    MIString userId;
};

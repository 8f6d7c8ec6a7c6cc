#pragma once
// The signed purchase requests (the whole basket, or one release or track at
// once) and the user's locker, page by page, with the download address of
// each bought track (an MP3 address wins, else the first usable one). All
// are signed with the access token and go over HTTPS.

#include "oauth/SignedRequest.h"
#include "request/XmlRequest.h"

class PurchaseRequest : public SignedRequest {
public:
    PurchaseRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
    // The purchase may have gone through: the basket, its items and the
    // locker are in doubt.
    void MarkOutcomeInDoubt() override;
    // "norwend_" and the handset's model name.
    static Qel::Base::String DeviceTag();
};

class PurchaseBasketRequest : public PurchaseRequest {
public:
    PurchaseBasketRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
};

class PurchaseBuyNowRequest : public PurchaseRequest {
public:
    PurchaseBuyNowRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
};

class UserLockerRequest : public SignedRequest {
public:
    UserLockerRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

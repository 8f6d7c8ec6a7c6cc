#pragma once
// The signed purchase requests (the whole basket, or one release or track at
// once) and the user's locker, page by page, with the download address of
// each bought track (an MP3 address wins, else the first usable one). All
// are signed with the access token and go over HTTPS. A purchase is written
// down among the data manager's changes in doubt before it is sent, and its
// outcome settles the mark: a refusal ends it, a purchase made leaves it
// until the basket no longer holds what was bought, an unknown outcome
// leaves it for the basket screens to check.

#include <vector>

#include "data/DataManager.h"
#include "oauth/SignedRequest.h"
#include "request/XmlRequest.h"

class PurchaseRequest : public SignedRequest {
public:
    PurchaseRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);

protected:
    // Writes down what the purchase buys among the changes in doubt, then
    // signs and sends it; nothing is sent when that cannot be written
    // (error 4, storage full: the request is removed).
    bool SendMarked(const Qel::Base::String& pathAndQuery, const char* what);
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
    // The purchase may have gone through: the basket, its items and the
    // locker are in doubt.
    void MarkOutcomeInDoubt() override;
    // "norwend_" and the handset's model name.
    static Qel::Base::String DeviceTag();

private:
    std::vector<DataManager::PurchaseItem> items_;   // what it buys, as written down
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

#pragma once
// The basket requests: create a basket, read it, add a release or one track,
// remove an item. Every reply carries the whole basket and replaces the data
// manager's items and totals; create and read also save the basket id to
// the basket file (error 9 when it cannot be written).
//
// An add or a removal is never sent again by itself; when its outcome is
// unknown (no whole answer came) the basket is marked in doubt and read
// again at once, and a whole basket reply ends the doubt. One given up
// after it went out marks the basket in doubt as well (the request manager
// reads it again). Each is noted among the changes in doubt from its
// sending to its end, so that a run ending meanwhile leaves the basket in
// doubt for the next start.

#include "catalogue/CatalogueRequest.h"

class BasketRequest : public CatalogueRequest {
public:
    BasketRequest(const RequestData& data, BaseRequestManager* manager, RequestType type, const char* logLine);
    ~BasketRequest() override;
    bool Request() override;

protected:
    bool Parse(const TiXmlElement* root) override;
    void RequestErrorOccurred() override;
    void MarkOutcomeInDoubt() override;

private:
    // An add or a removal (not a create or a read).
    bool IsChange() const;
    bool changeNoted_ = false;   // noted among the changes in doubt as sent
};

class CreateBasketRequest : public BasketRequest {
public:
    CreateBasketRequest(const RequestData& data, BaseRequestManager* manager);
};

class BasketInfoRequest : public BasketRequest {
public:
    BasketInfoRequest(const RequestData& data, BaseRequestManager* manager);
};

class AddToBasketRequest : public BasketRequest {
public:
    AddToBasketRequest(const RequestData& data, BaseRequestManager* manager);
};

class DeleteBasketItemRequest : public BasketRequest {
public:
    DeleteBasketItemRequest(const RequestData& data, BaseRequestManager* manager);
};

// The file that keeps the basket id between runs.
extern const char16_t kBasketFile[];

#pragma once
// The payment-card requests of the signed-in user: the active cards, the
// card types of the country (unsigned), adding a card, deleting one and
// choosing the default one. Add, delete and select are signed POSTs whose
// parameters (the card data among them) travel only in the HTTPS body and
// are never logged.

#include "oauth/SignedRequest.h"
#include "request/XmlRequest.h"

class ActivePaymentCardListRequest : public SignedRequest {
public:
    ActivePaymentCardListRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

class PaymentCardTypeRequest : public XmlRequest {
public:
    PaymentCardTypeRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

// Add (32), delete (33) and select (34): a signed POST of one card call,
// never sent again by itself; one whose outcome is unknown (its answer lost,
// or its wait given up) sets the data manager's cards in doubt until the
// card list is read again.
class PaymentCardChangeRequest : public SignedRequest {
public:
    PaymentCardChangeRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
    void MarkOutcomeInDoubt() override;
};

class AddPaymentCardRequest : public PaymentCardChangeRequest {
public:
    AddPaymentCardRequest(const RequestData& data, BaseRequestManager* manager);
};

class DeletePaymentCardRequest : public PaymentCardChangeRequest {
public:
    DeletePaymentCardRequest(const RequestData& data, BaseRequestManager* manager);
};

class SelectPaymentCardRequest : public PaymentCardChangeRequest {
public:
    SelectPaymentCardRequest(const RequestData& data, BaseRequestManager* manager);
};

// The new account of the user named in the data manager: a signed POST with
// the address and the password in the body.
class UserSignUpRequest : public SignedRequest {
public:
    UserSignUpRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    // One whose outcome is unknown (its answer lost, or its wait given up)
    // leaves the sign-up in doubt.
    void RequestErrorOccurred() override;
    void MarkOutcomeInDoubt() override;
};

#pragma once
// The answer to InitiateOptBillingPurchase, the start of an operator-billing
// purchase: the order and payment, the operator's billing address, the
// network account to fetch it over and the retry count. Filled by the decoder
// on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlInitiateOptBillingPurchase : public CMirelRespXmlBase {
public:
    CMirelRespXmlInitiateOptBillingPurchase() = default;
    CMirelRespXmlInitiateOptBillingPurchase(const CMirelRespXmlInitiateOptBillingPurchase& other) = default;
    ~CMirelRespXmlInitiateOptBillingPurchase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetProductId(const MIString& v) { productId_ = v; }
    void SetOrderId(const MIString& v) { orderId_ = v; }
    void SetPaymentId(const MIString& v) { paymentId_ = v; }
    void SetOptUrl(const MIString& v) { optUrl_ = v; }
    void SetApnName(const MIString& v) { apnName_ = v; }
    void SetRetryCount(int v) { retryCount_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetOrderId() const { return orderId_; }
    MIString GetPaymentId() const { return paymentId_; }
    MIString GetOptUrl() const { return optUrl_; }
    MIString GetApnName() const { return apnName_; }
    int GetRetryCount() const { return retryCount_; }

private:
    MIString productId_;
    MIString orderId_;
    MIString paymentId_;
    MIString optUrl_;
    MIString apnName_;
    int retryCount_ = 0;
};

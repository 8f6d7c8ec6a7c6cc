#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Completion of an operator-billing purchase ("ConfirmOptBillingPurchase").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlConfirmOptBillingPurchase : public CMirelReqXmlBase {
public:
    CMirelReqXmlConfirmOptBillingPurchase();
    CMirelReqXmlConfirmOptBillingPurchase(CMirelReqXmlConfirmOptBillingPurchase& other);
    ~CMirelReqXmlConfirmOptBillingPurchase() override;

    void SetOrderId(Qel::Base::String value) { orderId_ = value; }
    Qel::Base::String GetOrderId() const { return orderId_; }
    void SetPaymentId(Qel::Base::String value) { paymentId_ = value; }
    Qel::Base::String GetPaymentId() const { return paymentId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String orderId_;
    Qel::Base::String paymentId_;
};

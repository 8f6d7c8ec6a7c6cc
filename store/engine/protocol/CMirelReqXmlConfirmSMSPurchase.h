#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Whether a premium-SMS purchase is complete ("ConfirmSMSPurchaseNS").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlConfirmSMSPurchase : public CMirelReqXmlBase {
public:
    CMirelReqXmlConfirmSMSPurchase();
    CMirelReqXmlConfirmSMSPurchase(CMirelReqXmlConfirmSMSPurchase& other);
    ~CMirelReqXmlConfirmSMSPurchase() override;

    void SetPaymentId(Qel::Base::String& value) { paymentId_ = value; }
    Qel::Base::String GetPaymentId() const { return paymentId_; }
    void SetOrderId(Qel::Base::String& value) { orderId_ = value; }
    Qel::Base::String GetOrderId() const { return orderId_; }
    void SetRandomKey(Qel::Base::String& value) { randomKey_ = value; }
    Qel::Base::String GetRandomKey() const { return randomKey_; }
    void SetLastReqYn(bool value) { lastReq_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String paymentId_;
    Qel::Base::String orderId_;
    Qel::Base::String randomKey_;
    bool lastReq_;
};

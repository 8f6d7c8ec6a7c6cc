#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Report of the delivery of a premium SMS ("MODeliveryResult"); "result" as
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlMoDeliveryResult : public CMirelReqXmlBase {
public:
    CMirelReqXmlMoDeliveryResult();
    CMirelReqXmlMoDeliveryResult(CMirelReqXmlMoDeliveryResult& other);
    ~CMirelReqXmlMoDeliveryResult() override;

    void SetPaymentId(Qel::Base::String& value) { paymentId_ = value; }
    Qel::Base::String GetPaymentId() const { return paymentId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    bool deliveryResult;

protected:
    Qel::Base::String paymentId_;
};

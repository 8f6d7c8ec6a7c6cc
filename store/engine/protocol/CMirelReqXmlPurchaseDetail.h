#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The detail of a purchase ("purchaseDetail").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlPurchaseDetail : public CMirelReqXmlBase {
public:
    CMirelReqXmlPurchaseDetail();
    CMirelReqXmlPurchaseDetail(CMirelReqXmlPurchaseDetail& other);
    ~CMirelReqXmlPurchaseDetail() override;

    void SetOrderId(Qel::Base::String& value) { orderId_ = value; }
    Qel::Base::String GetOrderId() const { return orderId_; }
    void SetOrdItemSeq(Qel::Base::String& value) { ordItemSeq_ = value; }
    Qel::Base::String GetOrdItemSeq() const { return ordItemSeq_; }
    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int imgWidth;
    int imgHeight;

protected:
    Qel::Base::String orderId_;
    Qel::Base::String ordItemSeq_;
    Qel::Base::String productId_;
};

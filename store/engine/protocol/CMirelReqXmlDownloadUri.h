#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The download address of an owned product ("download"); "trialClsf" is
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlDownloadUri : public CMirelReqXmlBase {
public:
    CMirelReqXmlDownloadUri();
    CMirelReqXmlDownloadUri(CMirelReqXmlDownloadUri& other);
    ~CMirelReqXmlDownloadUri() override;

    void SetOrderId(Qel::Base::String& value) { orderId_ = value; }
    Qel::Base::String GetOrderId() const { return orderId_; }
    void SetOrderItemSeq(Qel::Base::String& value) { orderItemSeq_ = value; }
    Qel::Base::String GetOrderItemSeq() const { return orderItemSeq_; }
    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String orderId_;
    Qel::Base::String orderItemSeq_;
    Qel::Base::String productId_;
    Qel::Base::String imei_;
};

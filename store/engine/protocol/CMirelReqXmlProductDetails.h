#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A product detail by product id ("productDetail", "purchaseDetailEx",
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlProductDetails : public CMirelReqXmlBase {
public:
    CMirelReqXmlProductDetails();
    CMirelReqXmlProductDetails(CMirelReqXmlProductDetails& other);
    ~CMirelReqXmlProductDetails() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetSource(Qel::Base::String& value) { source_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int productImgWidth;
    int productImgHeight;
    int screenImgWidth;
    int screenImgHeight;

protected:
    Qel::Base::String productId_;
    Qel::Base::String imei_;
    Qel::Base::String source_;
};

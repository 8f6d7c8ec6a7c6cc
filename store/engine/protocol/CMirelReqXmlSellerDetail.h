#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A seller's page ("sellerDetail").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlSellerDetail : public CMirelReqXmlBase {
public:
    CMirelReqXmlSellerDetail();
    CMirelReqXmlSellerDetail(CMirelReqXmlSellerDetail& other);
    ~CMirelReqXmlSellerDetail() override;

    void SetSellerId(Qel::Base::String& value) { sellerId_ = value; }
    Qel::Base::String GetSellerId() const { return sellerId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String sellerId_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Whether the user may rate a product ("ratingAuthority").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlRatingAuthority : public CMirelReqXmlBase {
public:
    CMirelReqXmlRatingAuthority();
    CMirelReqXmlRatingAuthority(CMirelReqXmlRatingAuthority& other);
    ~CMirelReqXmlRatingAuthority() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
};

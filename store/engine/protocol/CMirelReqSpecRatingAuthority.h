#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Whether the user may rate a product ("ratingAuthority").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecRatingAuthority : public CMirelReqSpecBase {
public:
    CMirelReqSpecRatingAuthority();
    CMirelReqSpecRatingAuthority(CMirelReqSpecRatingAuthority& other);
    ~CMirelReqSpecRatingAuthority() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
};

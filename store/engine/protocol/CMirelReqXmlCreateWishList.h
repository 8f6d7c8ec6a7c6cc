#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Adds a product to the wish list ("createWishList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCreateWishList : public CMirelReqXmlBase {
public:
    CMirelReqXmlCreateWishList();
    CMirelReqXmlCreateWishList(CMirelReqXmlCreateWishList& other);
    ~CMirelReqXmlCreateWishList() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
};

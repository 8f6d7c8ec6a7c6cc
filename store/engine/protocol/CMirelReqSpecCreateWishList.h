#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Adds a product to the wish list ("createWishList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecCreateWishList : public CMirelReqSpecBase {
public:
    CMirelReqSpecCreateWishList();
    CMirelReqSpecCreateWishList(CMirelReqSpecCreateWishList& other);
    ~CMirelReqSpecCreateWishList() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Removes an item from the wish list ("deleteWishList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlDeleteWishList : public CMirelReqXmlBase {
public:
    CMirelReqXmlDeleteWishList();
    CMirelReqXmlDeleteWishList(CMirelReqXmlDeleteWishList& other);
    ~CMirelReqXmlDeleteWishList() override;

    void SetWishListId(Qel::Base::String& value) { wishListId_ = value; }
    Qel::Base::String GetWishListId() const { return wishListId_; }
    void SetShopId(Qel::Base::String& value) { shopId_ = value; }
    Qel::Base::String GetShopId() const { return shopId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String wishListId_;
    Qel::Base::String shopId_;
};

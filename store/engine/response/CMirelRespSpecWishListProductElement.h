#pragma once
// One product of the wish list with its category, wish-list entry id and shop
// id.

#include "response/CMirelRespSpecCategoryProductElement.h"

class CMirelRespSpecWishListProductElement : public CMirelRespSpecCategoryProductElement {
public:
    CMirelRespSpecWishListProductElement() = default;
    CMirelRespSpecWishListProductElement(const CMirelRespSpecWishListProductElement& other) = default;
    ~CMirelRespSpecWishListProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetWishListId(const MIString& v) { wishListId_ = v; }
    void SetShopId(const MIString& v) { shopId_ = v; }

    MIString GetWishListId() const { return wishListId_; }
    MIString GetShopId() const { return shopId_; }

private:
    MIString wishListId_;
    MIString shopId_;
};

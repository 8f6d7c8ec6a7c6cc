#pragma once
// One product of the wish list with its category, wish-list entry id and shop
// id.

#include "response/CMirelRespXmlCategoryProductElement.h"

class CMirelRespXmlWishListProductElement : public CMirelRespXmlCategoryProductElement {
public:
    CMirelRespXmlWishListProductElement() = default;
    CMirelRespXmlWishListProductElement(const CMirelRespXmlWishListProductElement& other) = default;
    ~CMirelRespXmlWishListProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetWishListId(const MIString& v) { wishListId_ = v; }
    void SetShopId(const MIString& v) { shopId_ = v; }

    MIString GetWishListId() const { return wishListId_; }
    MIString GetShopId() const { return shopId_; }

private:
    MIString wishListId_;
    MIString shopId_;
};

#pragma once
// The list response of wishList replies: the products of the wish list. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlWishListProductElement.h"

class CMirelRespXmlWishList : public CMirelRespXmlListT<CMirelRespXmlWishListProductElement> {
public:
    CMirelRespXmlWishList() = default;
    CMirelRespXmlWishList(const CMirelRespXmlWishList& other) = default;
    ~CMirelRespXmlWishList() override = default;
};

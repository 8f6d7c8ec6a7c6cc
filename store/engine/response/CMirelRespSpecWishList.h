#pragma once
// The list response of wishList replies: the products of the wish list. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecWishListProductElement.h"

class CMirelRespSpecWishList : public CMirelRespSpecListT<CMirelRespSpecWishListProductElement> {
public:
    CMirelRespSpecWishList() = default;
    CMirelRespSpecWishList(const CMirelRespSpecWishList& other) = default;
    ~CMirelRespSpecWishList() override = default;
};

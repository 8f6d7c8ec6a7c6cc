#include "response/CMirelRespSpecWishListProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecWishListProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespSpecCategoryProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 26)) {
        wishListId_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 27)) {
        shopId_ = *text;
    }
    return true;
}

/*
 * Lets the base class read its fields first, then adds rows 26 and 27; a row that is missing
 * leaves its string unchanged.
 */
#include "response/CMirelRespXmlWishListProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlWishListProductElement::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlCategoryProductElement::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 26)) {
        wishListId_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 27)) {
        shopId_ = *text;
    }
    return true;
}

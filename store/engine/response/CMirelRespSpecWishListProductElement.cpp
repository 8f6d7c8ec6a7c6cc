#include "response/CMirelRespSpecWishListProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecWishListProductElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecCategoryProductElement::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 26)) {
        wishListId_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 27)) {
        shopId_ = *text;
    }
    return true;
}

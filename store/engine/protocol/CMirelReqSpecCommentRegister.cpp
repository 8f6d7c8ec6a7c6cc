#include "protocol/CMirelReqSpecCommentRegister.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCommentRegister::CMirelReqSpecCommentRegister()
    : CMirelReqSpecBase(), rating_(0) {}

CMirelReqSpecCommentRegister::CMirelReqSpecCommentRegister(CMirelReqSpecCommentRegister& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      rating_(other.rating_),
      comment_(other.comment_) {}

CMirelReqSpecCommentRegister::~CMirelReqSpecCommentRegister() = default;

HashMap* CMirelReqSpecCommentRegister::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_rating, rating_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    return map;
}

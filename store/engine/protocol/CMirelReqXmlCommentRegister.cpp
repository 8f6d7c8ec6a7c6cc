#include "protocol/CMirelReqXmlCommentRegister.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCommentRegister::CMirelReqXmlCommentRegister()
    : CMirelReqXmlBase(), rating_(0) {}

CMirelReqXmlCommentRegister::CMirelReqXmlCommentRegister(CMirelReqXmlCommentRegister& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      rating_(other.rating_),
      comment_(other.comment_) {}

CMirelReqXmlCommentRegister::~CMirelReqXmlCommentRegister() = default;

HashMap* CMirelReqXmlCommentRegister::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_rating, rating_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    return map;
}

#include "protocol/CMirelReqXmlCommentDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCommentDetail::CMirelReqXmlCommentDetail()
    : CMirelReqXmlBase() {}

CMirelReqXmlCommentDetail::CMirelReqXmlCommentDetail(CMirelReqXmlCommentDetail& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      commentId_(other.commentId_) {}

CMirelReqXmlCommentDetail::~CMirelReqXmlCommentDetail() = default;

HashMap* CMirelReqXmlCommentDetail::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_commentID, commentId_);
    return map;
}

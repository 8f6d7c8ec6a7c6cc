#include "protocol/CMirelReqSpecCommentDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCommentDetail::CMirelReqSpecCommentDetail()
    : CMirelReqSpecBase() {}

CMirelReqSpecCommentDetail::CMirelReqSpecCommentDetail(CMirelReqSpecCommentDetail& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      commentId_(other.commentId_) {}

CMirelReqSpecCommentDetail::~CMirelReqSpecCommentDetail() = default;

HashMap* CMirelReqSpecCommentDetail::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_commentID, commentId_);
    return map;
}

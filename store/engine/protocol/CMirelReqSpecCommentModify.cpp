#include "protocol/CMirelReqSpecCommentModify.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCommentModify::CMirelReqSpecCommentModify()
    : CMirelReqSpecBase() {}

CMirelReqSpecCommentModify::CMirelReqSpecCommentModify(CMirelReqSpecCommentModify& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      commentId_(other.commentId_),
      comment_(other.comment_),
      ratingValue_(other.ratingValue_) {}

CMirelReqSpecCommentModify::~CMirelReqSpecCommentModify() = default;

HashMap* CMirelReqSpecCommentModify::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_commentID, commentId_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    AddValueToMap(*map, EMirelXmlReqAttr_ratingValue, ratingValue_);
    return map;
}

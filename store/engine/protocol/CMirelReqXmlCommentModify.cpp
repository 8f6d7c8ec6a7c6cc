#include "protocol/CMirelReqXmlCommentModify.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCommentModify::CMirelReqXmlCommentModify()
    : CMirelReqXmlBase() {}

CMirelReqXmlCommentModify::CMirelReqXmlCommentModify(CMirelReqXmlCommentModify& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      commentId_(other.commentId_),
      comment_(other.comment_),
      ratingValue_(other.ratingValue_) {}

CMirelReqXmlCommentModify::~CMirelReqXmlCommentModify() = default;

HashMap* CMirelReqXmlCommentModify::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_commentID, commentId_);
    AddValueToMap(*map, EMirelXmlReqAttr_comment, comment_);
    AddValueToMap(*map, EMirelXmlReqAttr_ratingValue, ratingValue_);
    return map;
}

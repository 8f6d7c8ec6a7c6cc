#include "protocol/CMirelReqImgBase.h"

CMirelReqImgBase::CMirelReqImgBase() = default;

CMirelReqImgBase::CMirelReqImgBase(Qel::Base::String& url, int transactionId)
    : CMirelReqBase(transactionId), imgUrl_(url) {}

CMirelReqImgBase::CMirelReqImgBase(CMirelReqImgBase& other) : CMirelReqBase(other), imgUrl_(other.imgUrl_) {}

CMirelReqImgBase::~CMirelReqImgBase() = default;

#pragma once
// The comment list request and the purchase coupon list built on it.
// Passive holders of parameters; the sender owns them. Main thread.

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The comments on a product ("commentList"); base of the purchase coupon list.
class CMirelReqXmlCommentList : public CMirelReqXmlBase {
public:
    CMirelReqXmlCommentList();
    CMirelReqXmlCommentList(CMirelReqXmlCommentList& other);
    ~CMirelReqXmlCommentList() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetEndNum(int value) { endNum_ = value; }
    void SetStartNum(int value) { startNum_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    int endNum_;
    int startNum_;
};

// The coupons usable for buying a product ("purchaseCouponList");
// "allCouponYn" travels as "0" or "1".
class CMirelReqXmlPurchaseCouponList : public CMirelReqXmlCommentList {
public:
    CMirelReqXmlPurchaseCouponList();
    CMirelReqXmlPurchaseCouponList(CMirelReqXmlPurchaseCouponList& other);
    ~CMirelReqXmlPurchaseCouponList() override;


    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    bool allCoupon;
};

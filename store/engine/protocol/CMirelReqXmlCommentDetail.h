#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// One comment ("commentDetail") or its deletion ("commentDelete").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCommentDetail : public CMirelReqXmlBase {
public:
    CMirelReqXmlCommentDetail();
    CMirelReqXmlCommentDetail(CMirelReqXmlCommentDetail& other);
    ~CMirelReqXmlCommentDetail() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetCommentId(Qel::Base::String& value) { commentId_ = value; }
    Qel::Base::String GetCommentId() const { return commentId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    Qel::Base::String commentId_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// An edited comment ("commentModify"); the rating travels as text.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCommentModify : public CMirelReqXmlBase {
public:
    CMirelReqXmlCommentModify();
    CMirelReqXmlCommentModify(CMirelReqXmlCommentModify& other);
    ~CMirelReqXmlCommentModify() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetCommentId(Qel::Base::String& value) { commentId_ = value; }
    Qel::Base::String GetCommentId() const { return commentId_; }
    void SetComment(Qel::Base::String& value) { comment_ = value; }
    Qel::Base::String GetComment() const { return comment_; }
    void SetRatingValue(Qel::Base::String& value) { ratingValue_ = value; }
    Qel::Base::String GetRatingValue() const { return ratingValue_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    Qel::Base::String commentId_;
    Qel::Base::String comment_;
    Qel::Base::String ratingValue_;
};

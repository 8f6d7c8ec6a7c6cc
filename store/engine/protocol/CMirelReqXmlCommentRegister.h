#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A new comment with its rating ("commentRegister").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCommentRegister : public CMirelReqXmlBase {
public:
    CMirelReqXmlCommentRegister();
    CMirelReqXmlCommentRegister(CMirelReqXmlCommentRegister& other);
    ~CMirelReqXmlCommentRegister() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetRating(int value) { rating_ = value; }
    void SetComment(Qel::Base::String& value) { comment_ = value; }
    Qel::Base::String GetComment() const { return comment_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    int rating_;
    Qel::Base::String comment_;
};

#pragma once
// An image fetch handed to the store engine: the address of one picture.
// The engine copies the address during its call; the sender keeps the
// object. Main thread.

#include "protocol/CMirelReqBase.h"

#include "Qel/Base/String.h"

class CMirelReqImgBase : public CMirelReqBase {
public:
    CMirelReqImgBase();
    CMirelReqImgBase(Qel::Base::String& url, int transactionId);
    CMirelReqImgBase(CMirelReqImgBase& other);
    ~CMirelReqImgBase() override;

    void SetImgUrl(Qel::Base::String& url) { imgUrl_ = url; }
    Qel::Base::String GetImgUrl() const { return imgUrl_; }

private:
    Qel::Base::String imgUrl_;
};

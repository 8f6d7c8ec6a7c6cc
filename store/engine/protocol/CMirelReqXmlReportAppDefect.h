#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A problem report on a product ("reportAppDefect").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlReportAppDefect : public CMirelReqXmlBase {
public:
    CMirelReqXmlReportAppDefect();
    CMirelReqXmlReportAppDefect(CMirelReqXmlReportAppDefect& other);
    ~CMirelReqXmlReportAppDefect() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetComment(Qel::Base::String& value) { comment_ = value; }
    Qel::Base::String GetComment() const { return comment_; }
    void SetType(int value) { type_ = value; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    Qel::Base::String comment_;
    int type_;
    Qel::Base::String imei_;
};

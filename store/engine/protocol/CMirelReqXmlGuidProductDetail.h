#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A product detail by GUID ("guidProductDetailEx"); "predeployed" comes from
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGuidProductDetail : public CMirelReqXmlBase {
public:
    CMirelReqXmlGuidProductDetail();
    CMirelReqXmlGuidProductDetail(CMirelReqXmlGuidProductDetail& other);
    ~CMirelReqXmlGuidProductDetail() override;

    void SetGuid(Qel::Base::String& value) { guid_ = value; }
    Qel::Base::String GetGuid() const { return guid_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    int GetPredeployed() const { return predeployed_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int productImgWidth;
    int productImgHeight;
    int screenImgWidth;
    int screenImgHeight;

protected:
    Qel::Base::String guid_;
    Qel::Base::String imei_;
    int predeployed_;
};

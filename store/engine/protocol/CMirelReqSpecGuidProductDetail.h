#pragma once
// A product detail by GUID ("guidProductDetailEx"); "predeployed" comes from
// Passive holder of parameters; the sender owns it. Main thread.

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A product detail by GUID ("guidProductDetailEx"); "predeployed" comes from
// the settings when the object is made.
class CMirelReqSpecGuidProductDetail : public CMirelReqSpecBase {
public:
    CMirelReqSpecGuidProductDetail();
    CMirelReqSpecGuidProductDetail(CMirelReqSpecGuidProductDetail& other);
    ~CMirelReqSpecGuidProductDetail() override;

    void SetGuid(Qel::Base::String& value) { guid_ = value; }
    Qel::Base::String GetGuid() const { return guid_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    int GetPredeployed() const { return predeployed_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String guid_;
    Qel::Base::String imei_;

public:
    int productImgWidth;
    int productImgHeight;
    int screenImgWidth;
    int screenImgHeight;

protected:
    int predeployed_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The store versions of the applications on the device ("getDownloadList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetDownloadList : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetDownloadList();
    CMirelReqXmlGetDownloadList(CMirelReqXmlGetDownloadList& other);
    ~CMirelReqXmlGetDownloadList() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int startNum;
    int endNum;
    int imgWidth;
    int imgHeight;
    EMirelXmlContentTypeAttr contentType;
    EMirelXmlAlignTypeAttr alignOrder;

protected:
    Qel::Base::String imei_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The download address of a product by its id ("downloadEx").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlDownloadUriEx : public CMirelReqXmlBase {
public:
    CMirelReqXmlDownloadUriEx();
    CMirelReqXmlDownloadUriEx(CMirelReqXmlDownloadUriEx& other);
    ~CMirelReqXmlDownloadUriEx() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetDownloadType(Qel::Base::String& value) { downloadType_ = value; }
    Qel::Base::String GetDownloadType() const { return downloadType_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String imei_;
    Qel::Base::String productId_;
    Qel::Base::String downloadType_;
};

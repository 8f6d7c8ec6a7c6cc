#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The bundle of a product ("bundleList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlBundleList : public CMirelReqXmlBase {
public:
    CMirelReqXmlBundleList();
    CMirelReqXmlBundleList(CMirelReqXmlBundleList& other);
    ~CMirelReqXmlBundleList() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int imgWidth;
    int imgHeight;

protected:
    Qel::Base::String productId_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The screenshots of a product ("screenShot").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlScreenShot : public CMirelReqXmlBase {
public:
    CMirelReqXmlScreenShot();
    CMirelReqXmlScreenShot(CMirelReqXmlScreenShot& other);
    ~CMirelReqXmlScreenShot() override;

    Qel::Base::String GetProductId() const { return productId; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String productId;
    int imgWidth;
    int imgHeight;
};

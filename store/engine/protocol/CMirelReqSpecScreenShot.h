#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The screenshots of a product ("screenShot").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecScreenShot : public CMirelReqSpecBase {
public:
    CMirelReqSpecScreenShot();
    CMirelReqSpecScreenShot(CMirelReqSpecScreenShot& other);
    ~CMirelReqSpecScreenShot() override;

    Qel::Base::String GetProductId() const { return productId; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String productId;
    int imgWidth;
    int imgHeight;
};

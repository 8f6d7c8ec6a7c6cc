#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The count of updated items ("getUpdatedCount").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetUpdatedCount : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetUpdatedCount();
    CMirelReqXmlGetUpdatedCount(CMirelReqXmlGetUpdatedCount& other);
    ~CMirelReqXmlGetUpdatedCount() override;

    Qel::Base::String GetImei() const { return imei; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String imei;
};

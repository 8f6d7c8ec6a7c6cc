#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The count of updated items ("getUpdatedCount").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecGetUpdatedCount : public CMirelReqSpecBase {
public:
    CMirelReqSpecGetUpdatedCount();
    CMirelReqSpecGetUpdatedCount(CMirelReqSpecGetUpdatedCount& other);
    ~CMirelReqSpecGetUpdatedCount() override;

    Qel::Base::String GetImei() const { return imei; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String imei;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Recommendation information of the user ("registerRecommendInfo").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlRegisterRecommendInfo : public CMirelReqXmlBase {
public:
    CMirelReqXmlRegisterRecommendInfo();
    CMirelReqXmlRegisterRecommendInfo(CMirelReqXmlRegisterRecommendInfo& other);
    ~CMirelReqXmlRegisterRecommendInfo() override;

    Qel::Base::String GetUserId() const { return userId; }
    Qel::Base::String GetAppIntallInfoArray() const { return appInstallInfoArray; }
    Qel::Base::String GetAppUsageInfoArray() const { return appUsageInfoArray; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int gender;
    int ageGroup;
    Qel::Base::String userId;
    Qel::Base::String appInstallInfoArray;
    Qel::Base::String appUsageInfoArray;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The counts of updates and removals ("getUpgradeNKillCount").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetUpgradeNKillCount : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetUpgradeNKillCount();
    CMirelReqXmlGetUpgradeNKillCount(CMirelReqXmlGetUpgradeNKillCount& other);
    ~CMirelReqXmlGetUpgradeNKillCount() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetPreloadCount(int value) { preloadCount_ = value; }
    void SetPostloadCount(int value) { postloadCount_ = value; }
    void SetPreloadApp(Qel::Base::String& value) { preloadApp_ = value; }
    Qel::Base::String GetPreloadApp() const { return preloadApp_; }
    void SetpostloadApp(Qel::Base::String& value) { postloadApp_ = value; }
    Qel::Base::String GetPostloadApp() const { return postloadApp_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String imei_;
    int preloadCount_;
    int postloadCount_;
    Qel::Base::String preloadApp_;
    Qel::Base::String postloadApp_;
};
